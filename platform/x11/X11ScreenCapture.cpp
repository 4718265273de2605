/*
 * Captures what the screen shows beneath a given window, as a QImage, over an X connection of its
 * own. It keeps a copy of the root window's children in stacking order, bottom first, built under
 * a server grab on the first capture and kept current from structure, property, shape and XFixes
 * selection events, which are read whenever the socket is readable and again before each capture.
 * A capture finds the root child that holds the window and fills an off-screen 24-bit pixmap with
 * the root background. It then composites with Render every mapped, visible child stacked below
 * that root child, clipped to bounding shapes, and reads the pixmap back, through shared memory
 * when it can. When no compositing manager runs, the root's children are redirected automatically
 * so that each window's picture holds its own contents rather than the screen.
 */
#include "platform/x11/X11ScreenCapture.h"

#include <xcb/composite.h>
#include <xcb/render.h>
#include <xcb/shape.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcb_renderutil.h>
#include <xcb/xfixes.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// xcb hands out replies allocated with malloc, so the owning pointer releases them with std::free.
template<typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template<typename T>
Reply<T> reply(T *raw)
{
    return Reply<T>(raw, &std::free);
}

// Reads the cached extension data; the constructor prefetches it, so the five lookups share their
// round trips.
bool hasExtension(xcb_connection_t *c, xcb_extension_t *extension)
{
    const xcb_query_extension_reply_t *data = xcb_get_extension_data(c, extension);
    return data && data->present;
}

// only_if_exists is 0, so the atom is created when missing; a failed reply yields None, which
// callers test before using the atom.
xcb_atom_t internAtom(xcb_connection_t *c, const QByteArray &name)
{
    auto r = reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, std::uint16_t(name.size()), name.constData()), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Depth-24 pixels leave their top byte undefined; the image format wants it opaque.
void copyOpaque(QImage &image, const uchar *source, int width, int height)
{
    // Source rows are taken as exactly width * 4 bytes with no padding; for example, the pixel
    // 0x00336699 is stored as 0xff336699.
    for (int y = 0; y < height; ++y) {
        const auto *from
            = reinterpret_cast<const quint32 *>(source + std::size_t(y) * std::size_t(width) * 4);
        auto *to = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            to[x] = from[x] | 0xff000000u;
    }
}

} // namespace

// On any failure m_connection stays null and every extension flag stays false, so the factory
// below gives up.
X11ScreenCapture::X11ScreenCapture()
{
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns a connection object even when it fails, and that object must still be
    // disconnected.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    m_connection = c;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // screenNumber comes from DISPLAY; for ":0.1" it is 1 and the second screen's root is used.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.data) {
        xcb_disconnect(c);
        m_connection = nullptr;
        return;
    }
    m_root = it.data->root;
    m_rootVisual = it.data->root_visual;
    m_rootDepth = it.data->root_depth;
    m_rootRect = QRect(0, 0, it.data->width_in_pixels, it.data->height_in_pixels);
    // For screen 0 this names _NET_WM_CM_S0; whoever owns that selection is the running
    // compositing manager.
    m_cmSelection = internAtom(c, "_NET_WM_CM_S" + QByteArray::number(screenNumber));
    m_rootPixmapAtom = internAtom(c, "_XROOTPMAP_ID");

    // All five extension queries go out together, so the hasExtension calls below wait at most
    // once.
    xcb_prefetch_extension_data(c, &xcb_composite_id);
    xcb_prefetch_extension_data(c, &xcb_render_id);
    xcb_prefetch_extension_data(c, &xcb_shm_id);
    xcb_prefetch_extension_data(c, &xcb_xfixes_id);
    xcb_prefetch_extension_data(c, &xcb_shape_id);
    if (hasExtension(c, &xcb_composite_id)) {
        // Naming and redirecting need 0.2; the server answers only after the version was asked.
        auto version = reply(
            xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr));
        m_composite = version && (version->major_version > 0 || version->minor_version >= 2);
    }
    if (hasExtension(c, &xcb_render_id)) {
        auto version
            = reply(xcb_render_query_version_reply(c, xcb_render_query_version(c, 0, 11), nullptr));
        m_render = version != nullptr;
    }
    // Version 5 is asked, but 2 suffices: it brings the regions used to clip shaped windows; the
    // event base identifies selection notifications in handleEvent.
    if (hasExtension(c, &xcb_xfixes_id)) {
        auto version
            = reply(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
        m_xfixes = version && version->major_version >= 2;
        m_xfixesEvent = xcb_get_extension_data(c, &xcb_xfixes_id)->first_event;
    }
    if (hasExtension(c, &xcb_shape_id)) {
        m_shape = true;
        m_shapeEvent = xcb_get_extension_data(c, &xcb_shape_id)->first_event;
    }
    if (hasExtension(c, &xcb_shm_id)) {
        auto version = reply(xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr));
        m_shm = version != nullptr;
    }
    // The format list stays cached for this connection until xcb_render_util_disconnect in the
    // destructor.
    if (m_render)
        m_formats = xcb_render_util_query_formats(c);
}

// The notifier goes first so that readEvents cannot run on a connection being closed; shared
// memory is detached on the server before it is unmapped here.
X11ScreenCapture::~X11ScreenCapture()
{
    m_notifier.reset();
    if (!m_connection)
        return;
    if (m_shmSegment)
        xcb_shm_detach(m_connection, m_shmSegment);
    if (m_shmAddress)
        shmdt(m_shmAddress);
    if (m_redirected)
        xcb_composite_unredirect_subwindows(m_connection, m_root, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    xcb_flush(m_connection);
    // Closing the connection frees every picture, pixmap and region made on it.
    xcb_render_util_disconnect(m_connection);
    xcb_disconnect(m_connection);
}

void X11ScreenCapture::requestAccess()
{
    m_log.debug("Screen capture needs no permission here.");
}

// A round trip each call; any owner window at all counts as a running compositor.
bool X11ScreenCapture::compositorRunning()
{
    if (m_cmSelection == XCB_ATOM_NONE)
        return false;
    auto owner = reply(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_cmSelection), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

// Idempotent. The redirection lasts until unredirected in the destructor or until this connection
// closes.
void X11ScreenCapture::redirectAutomatically()
{
    if (m_redirected)
        return;
    xcb_composite_redirect_subwindows(m_connection, m_root, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    m_redirected = true;
}

// Runs once, from the first capture. The grab keeps any window from being created, moved or
// restacked between selecting root events and querying the tree, so the snapshot and the events
// that follow it fit together without gaps or duplicates.
void X11ScreenCapture::startTracking()
{
    m_tracking = true;
    xcb_connection_t *c = m_connection;
    xcb_grab_server(c);
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY
        | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, m_root, XCB_CW_EVENT_MASK, &mask);
    // A compositing manager keeps every window's contents off screen already; without one the
    // windows must be redirected, or their pictures would read the screen, overlay included.
    // One that quits later leaves them on screen again: its selection is watched for that.
    if (m_xfixes && m_cmSelection != XCB_ATOM_NONE)
        xcb_xfixes_select_selection_input(c, m_root, m_cmSelection,
            XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    // Redirection is never undone while tracking, even when a compositor starts later.
    if (!compositorRunning())
        redirectAutomatically();
    // The query returns the root's children in bottom-to-top order, the order m_stack keeps. All
    // geometry requests are sent before the first reply is read.
    auto tree = reply(xcb_query_tree_reply(c, xcb_query_tree(c, m_root), nullptr));
    if (tree) {
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        std::vector<xcb_get_geometry_cookie_t> geometry(std::size_t(std::max(count, 0)));
        for (int i = 0; i < count; ++i)
            geometry[std::size_t(i)] = xcb_get_geometry(c, children[i]);
        m_stack.reserve(std::size_t(count) + 16);
        for (int i = 0; i < count; ++i) {
            Tracked t;
            t.id = children[i];
            if (auto g = reply(xcb_get_geometry_reply(c, geometry[std::size_t(i)], nullptr))) {
                t.x = g->x;
                t.y = g->y;
                t.width = g->width;
                t.height = g->height;
                t.border = g->border_width;
            }
            m_stack.push_back(t);
        }
        // The pointers stay valid because m_stack is not resized before learnAttributes returns.
        std::vector<Tracked *> all;
        for (Tracked &t : m_stack)
            all.push_back(&t);
        learnAttributes(all);
    }
    xcb_ungrab_server(c);
    xcb_flush(c);
    // From here on, events are read as soon as they arrive rather than piling up until the next
    // capture.
    m_notifier
        = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11ScreenCapture::readEvents);
}

// Sends every request before reading any reply. Each window is marked known, so it is never asked
// about again; map state afterwards follows Map and Unmap events.
void X11ScreenCapture::learnAttributes(std::vector<Tracked *> &windows)
{
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (Tracked *t : windows)
        cookies.push_back(xcb_get_window_attributes(m_connection, t->id));
    for (std::size_t i = 0; i < windows.size(); ++i) {
        auto a = reply(xcb_get_window_attributes_reply(m_connection, cookies[i], nullptr));
        Tracked &t = *windows[i];
        t.attributesKnown = true;
        if (!a) {
            // Gone already; its DestroyNotify follows.
            t.inputOnly = true;
            continue;
        }
        t.mapped = a->map_state == XCB_MAP_STATE_VIEWABLE;
        t.inputOnly = a->_class == XCB_WINDOW_CLASS_INPUT_ONLY;
        t.visual = a->visual;
    }
}

// Drains only what is already queued and never blocks; called from the notifier and at the start
// of each capture.
void X11ScreenCapture::readEvents()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        handleEvent(event);
        std::free(event);
    }
}

X11ScreenCapture::Tracked *X11ScreenCapture::find(std::uint32_t window)
{
    for (Tracked &t : m_stack)
        if (t.id == window)
            return &t;
    return nullptr;
}

// Frees the window's picture first, since erasing would lose its id.
void X11ScreenCapture::removeAt(std::size_t index)
{
    dropPicture(m_stack[index]);
    m_stack.erase(m_stack.begin() + std::ptrdiff_t(index));
}

// The next capture makes a new picture and, because shaped is -1, asks for the shape again.
void X11ScreenCapture::dropPicture(Tracked &t)
{
    if (t.picture)
        xcb_render_free_picture(m_connection, t.picture);
    t.picture = 0;
    t.shaped = -1;
}

// Applies a restack to the bottom-first copy: a None sibling means the very bottom. For example,
// [A, B, C] with A raised above C becomes [B, C, A], and C over None becomes [C, A, B]; an unknown
// sibling puts the window on top.
void X11ScreenCapture::raiseAbove(std::uint32_t window, std::uint32_t sibling)
{
    auto from = std::find_if(
        m_stack.begin(), m_stack.end(), [window](const Tracked &t) { return t.id == window; });
    if (from == m_stack.end())
        return;
    Tracked moved = *from;
    m_stack.erase(from);
    auto to = m_stack.begin();
    if (sibling != XCB_WINDOW_NONE) {
        to = std::find_if(m_stack.begin(), m_stack.end(),
            [sibling](const Tracked &t) { return t.id == sibling; });
        to = to == m_stack.end() ? m_stack.end() : to + 1;
    }
    m_stack.insert(to, moved);
}

void X11ScreenCapture::handleEvent(const void *raw)
{
    const auto *event = static_cast<const xcb_generic_event_t *>(raw);
    // Masking with 0x7f removes the flag that marks events sent by clients, so those are handled
    // like server events.
    switch (event->response_type & 0x7f) {
    case XCB_CREATE_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_create_notify_event_t *>(event);
        // Only the root's own children are tracked, and a window already in the copy is not added
        // twice; a new window starts on top.
        if (e->parent != m_root || find(e->window))
            break;
        Tracked t;
        t.id = e->window;
        t.x = e->x;
        t.y = e->y;
        t.width = e->width;
        t.height = e->height;
        t.border = e->border_width;
        m_stack.push_back(t);
        break;
    }
    // Clearing the id first keeps removeAt from freeing a picture that no longer exists.
    case XCB_DESTROY_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_destroy_notify_event_t *>(event);
        for (std::size_t i = 0; i < m_stack.size(); ++i)
            if (m_stack[i].id == e->window) {
                // The server freed its pictures with the window.
                m_stack[i].picture = 0;
                removeAt(i);
                break;
            }
        break;
    }
    // Mapping or unmapping discards the picture and the known shape, which are made again on the
    // next capture.
    case XCB_MAP_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_map_notify_event_t *>(event);
        if (Tracked *t = find(e->window)) {
            t->mapped = true;
            dropPicture(*t);
        }
        break;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_unmap_notify_event_t *>(event);
        if (Tracked *t = find(e->window)) {
            t->mapped = false;
            dropPicture(*t);
        }
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
        // The root's size bounds the background in drawBackground.
        if (e->window == m_root) {
            m_rootRect = QRect(0, 0, e->width, e->height);
            break;
        }
        Tracked *t = find(e->window);
        if (!t)
            break;
        // A move alone keeps the picture; a change of size or border discards it.
        const bool resized
            = t->width != e->width || t->height != e->height || t->border != e->border_width;
        t->x = e->x;
        t->y = e->y;
        t->width = e->width;
        t->height = e->height;
        t->border = e->border_width;
        if (resized)
            dropPicture(*t);
        raiseAbove(e->window, e->above_sibling);
        break;
    }
    // The window was moved by its gravity when its parent changed size: only the position changes.
    case XCB_GRAVITY_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_gravity_notify_event_t *>(event);
        if (Tracked *t = find(e->window)) {
            t->x = e->x;
            t->y = e->y;
        }
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_reparent_notify_event_t *>(event);
        // A window moved onto the root is tracked on top at once; its visual and map state remain
        // unknown until learnAttributes runs during a capture.
        if (e->parent == m_root) {
            if (!find(e->window)) {
                Tracked t;
                t.id = e->window;
                t.x = e->x;
                t.y = e->y;
                m_stack.push_back(t);
                // Size and visual are asked when it is next captured.
                auto g = reply(xcb_get_geometry_reply(
                    m_connection, xcb_get_geometry(m_connection, e->window), nullptr));
                if (g) {
                    m_stack.back().width = g->width;
                    m_stack.back().height = g->height;
                    m_stack.back().border = g->border_width;
                }
            }
        } else {
            for (std::size_t i = 0; i < m_stack.size(); ++i)
                if (m_stack[i].id == e->window) {
                    removeAt(i);
                    break;
                }
        }
        break;
    }
    case XCB_CIRCULATE_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_circulate_notify_event_t *>(event);
        auto it = std::find_if(
            m_stack.begin(), m_stack.end(), [e](const Tracked &t) { return t.id == e->window; });
        if (it == m_stack.end())
            break;
        Tracked moved = *it;
        m_stack.erase(it);
        // Circulation moves the window to the very top or the very bottom.
        if (e->place == XCB_PLACE_ON_TOP)
            m_stack.push_back(moved);
        else
            m_stack.insert(m_stack.begin(), moved);
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        // A new root pixmap is read again at the next drawBackground.
        if (e->window == m_root && e->atom == m_rootPixmapAtom) {
            if (m_background)
                xcb_render_free_picture(m_connection, m_background);
            m_background = 0;
            m_backgroundKnown = false;
        }
        break;
    }
    default:
        if (m_xfixes
            && (event->response_type & 0x7f) == m_xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
            const auto *e = reinterpret_cast<const xcb_xfixes_selection_notify_event_t *>(event);
            // A subtype other than a set owner means the window or client holding the selection
            // went away; a set owner of None means the compositor gave it up too.
            const bool gone = e->subtype != XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER
                || e->owner == XCB_WINDOW_NONE;
            if (e->selection == m_cmSelection && gone)
                redirectAutomatically();
            break;
        }
        // A changed shape is queried again before the next capture that composites this window.
        if (m_shape && (event->response_type & 0x7f) == m_shapeEvent + XCB_SHAPE_NOTIFY) {
            const auto *e = reinterpret_cast<const xcb_shape_notify_event_t *>(event);
            if (Tracked *t = find(e->affected_window))
                t->shaped = -1;
        }
        break;
    }
}

// Returns the tracked window itself, or the ancestor whose parent is the root, walking at most 16
// levels; a failed query or a deeper chain gives None.
std::uint32_t X11ScreenCapture::rootChildOf(std::uint32_t window)
{
    // A window manager may have put the window into a frame: follow its parents to the root.
    for (int depth = 0; depth < 16 && window != XCB_WINDOW_NONE; ++depth) {
        if (find(window))
            return window;
        auto tree = reply(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
        if (!tree)
            return XCB_WINDOW_NONE;
        if (tree->parent == m_root)
            return window;
        window = tree->parent;
    }
    return XCB_WINDOW_NONE;
}

// Requires the visual learned from the window's attributes; a visual with no Render format leaves
// the window out of captures. The alpha mask of the matching format decides whether the window is
// blended.
bool X11ScreenCapture::ensurePicture(Tracked &t)
{
    if (t.picture)
        return true;
    const xcb_render_pictvisual_t *format = xcb_render_util_find_visual_format(m_formats, t.visual);
    if (!format)
        return false;
    t.hasAlpha = false;
    for (auto it = xcb_render_query_pict_formats_formats_iterator(m_formats); it.rem;
         xcb_render_pictforminfo_next(&it))
        if (it.data->id == format->format)
            t.hasAlpha = it.data->direct.alpha_mask != 0;
    t.picture = xcb_generate_id(m_connection);
    // Child windows are part of what a root child shows.
    const std::uint32_t values[] = {XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS};
    xcb_render_create_picture(
        m_connection, t.picture, t.id, format->format, XCB_RENDER_CP_SUBWINDOW_MODE, values);
    ++m_picturesMade;
    return true;
}

// Without the Shape extension every window counts as unshaped. Otherwise only windows whose shape
// is unknown are asked, all requests before any reply.
void X11ScreenCapture::ensureShapes(std::vector<Tracked *> &windows)
{
    if (!m_shape) {
        for (Tracked *t : windows)
            t->shaped = 0;
        return;
    }
    std::vector<std::pair<Tracked *, xcb_shape_query_extents_cookie_t>> asks;
    for (Tracked *t : windows)
        if (t->shaped < 0) {
            // Later shape changes arrive as events.
            xcb_shape_select_input(m_connection, t->id, 1);
            asks.emplace_back(t, xcb_shape_query_extents(m_connection, t->id));
        }
    for (auto &[t, cookie] : asks) {
        auto r = reply(xcb_shape_query_extents_reply(m_connection, cookie, nullptr));
        t->shaped = r && r->bounding_shaped ? 1 : 0;
    }
}

// The pixmap is kept while the size stays the same; the caller has already checked that both sides
// fit in 16 bits.
bool X11ScreenCapture::prepareTarget(int width, int height)
{
    if (m_targetPicture && m_targetWidth == width && m_targetHeight == height)
        return true;
    if (m_targetPicture) {
        xcb_render_free_picture(m_connection, m_targetPicture);
        xcb_free_pixmap(m_connection, m_targetPixmap);
        m_targetPicture = 0;
    }
    const xcb_render_pictforminfo_t *format
        = xcb_render_util_find_standard_format(m_formats, XCB_PICT_STANDARD_RGB_24);
    if (!format)
        return false;
    m_targetFormat = format->id;
    m_targetPixmap = xcb_generate_id(m_connection);
    xcb_create_pixmap(
        m_connection, 24, m_targetPixmap, m_root, std::uint16_t(width), std::uint16_t(height));
    m_targetPicture = xcb_generate_id(m_connection);
    xcb_render_create_picture(
        m_connection, m_targetPicture, m_targetPixmap, m_targetFormat, 0, nullptr);
    m_targetWidth = width;
    m_targetHeight = height;
    return true;
}

// The target is first filled with opaque black, which shows wherever there is no root pixmap or
// the area reaches past the screen.
void X11ScreenCapture::drawBackground(const QRect &area)
{
    const xcb_render_color_t black {0, 0, 0, 0xffff};
    const xcb_rectangle_t all {0, 0, std::uint16_t(area.width()), std::uint16_t(area.height())};
    xcb_render_fill_rectangles(
        m_connection, XCB_RENDER_PICT_OP_SRC, m_targetPicture, black, 1, &all);
    if (!m_backgroundKnown) {
        m_backgroundKnown = true;
        auto property = reply(xcb_get_property_reply(m_connection,
            xcb_get_property(m_connection, 0, m_root, m_rootPixmapAtom, XCB_ATOM_PIXMAP, 0, 1),
            nullptr));
        // The property must hold at least one 32-bit pixmap id.
        if (property && xcb_get_property_value_length(property.get()) >= 4) {
            const xcb_pixmap_t pixmap
                = *static_cast<const xcb_pixmap_t *>(xcb_get_property_value(property.get()));
            auto geometry = reply(xcb_get_geometry_reply(
                m_connection, xcb_get_geometry(m_connection, pixmap), nullptr));
            const xcb_render_pictvisual_t *format
                = xcb_render_util_find_visual_format(m_formats, m_rootVisual);
            // A stale property names a pixmap that is gone; then the background stays black.
            if (geometry && format && geometry->depth == m_rootDepth) {
                m_background = xcb_generate_id(m_connection);
                const std::uint32_t repeat[] = {XCB_RENDER_REPEAT_NORMAL};
                xcb_render_create_picture(m_connection, m_background, pixmap, format->format,
                    XCB_RENDER_CP_REPEAT, repeat);
            }
        }
    }
    // The background repeats for tiles smaller than the screen, but not past the screen's edge.
    const QRect onScreen = area.intersected(m_rootRect);
    // For an area at (-100, 0) of 300 by 200 on a 1920 by 1080 screen, onScreen is (0, 0, 200,
    // 200); it is drawn at (100, 0) in the target, and the leftmost 100 columns stay black.
    if (m_background && !onScreen.isEmpty())
        xcb_render_composite(m_connection, XCB_RENDER_PICT_OP_SRC, m_background, XCB_NONE,
            m_targetPicture, std::int16_t(onScreen.x()), std::int16_t(onScreen.y()), 0, 0,
            std::int16_t(onScreen.x() - area.x()), std::int16_t(onScreen.y() - area.y()),
            std::uint16_t(onScreen.width()), std::uint16_t(onScreen.height()));
}

QImage X11ScreenCapture::readBack(int width, int height)
{
    // The two stored images are filled in turn, and each returned QImage shares its data with one
    // of them.
    QImage &image = m_images[m_nextImage];
    m_nextImage = 1 - m_nextImage;
    if (image.size() != QSize(width, height) || image.format() != QImage::Format_RGB32)
        image = QImage(width, height, QImage::Format_RGB32);
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;

    // The segment only grows: a 1920 by 1080 capture needs 8,294,400 bytes, and smaller captures
    // reuse it.
    if (m_shm && bytes > m_shmSize) {
        if (m_shmSegment) {
            xcb_shm_detach(m_connection, m_shmSegment);
            shmdt(m_shmAddress);
            m_shmSegment = 0;
            m_shmAddress = nullptr;
        }
        // Mode 0600 limits the segment to this user.
        m_shmId = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        void *address = m_shmId >= 0 ? shmat(m_shmId, nullptr, 0) : reinterpret_cast<void *>(-1);
        if (address == reinterpret_cast<void *>(-1)) {
            if (m_shmId >= 0)
                shmctl(m_shmId, IPC_RMID, nullptr);
            // Any failure to set up shared memory turns it off for good, and every later capture
            // uses the plain image request.
            m_shm = false;
        } else {
            m_shmAddress = address;
            m_shmSize = bytes;
            m_shmSegment = xcb_generate_id(m_connection);
            auto attached
                = xcb_shm_attach_checked(m_connection, m_shmSegment, std::uint32_t(m_shmId), 0);
            xcb_generic_error_t *error = xcb_request_check(m_connection, attached);
            // Removed now, so the segment goes away with the last user whatever happens.
            shmctl(m_shmId, IPC_RMID, nullptr);
            if (error) {
                // A server on another machine cannot share memory with us.
                std::free(error);
                shmdt(m_shmAddress);
                m_shmAddress = nullptr;
                m_shmSegment = 0;
                m_shmSize = 0;
                m_shm = false;
            }
        }
    }

    if (m_shm) {
        // The plane mask ~0u takes all planes; the server writes the pixels at offset 0 of the
        // segment, and a failed reply yields an empty image.
        auto r = reply(xcb_shm_get_image_reply(m_connection,
            xcb_shm_get_image(m_connection, m_targetPixmap, 0, 0, std::uint16_t(width),
                std::uint16_t(height), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, m_shmSegment, 0),
            nullptr));
        if (!r)
            return {};
        copyOpaque(image, static_cast<const uchar *>(m_shmAddress), width, height);
    } else {
        auto r = reply(xcb_get_image_reply(m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_targetPixmap, 0, 0,
                std::uint16_t(width), std::uint16_t(height), ~0u),
            nullptr));
        // A reply shorter than expected yields an empty image rather than a partial read.
        if (!r || std::size_t(xcb_get_image_data_length(r.get())) < bytes)
            return {};
        copyOpaque(image, xcb_get_image_data(r.get()), width, height);
    }
    return image;
}

QImage X11ScreenCapture::captureBelow(WId window, const QRect &rootPixels)
{
    // Protocol sizes are 16-bit signed where they are used as offsets, hence the limit of 0x7fff
    // on each side.
    if (!m_connection || !preflightAccess() || !m_formats || rootPixels.isEmpty()
        || rootPixels.width() > 0x7fff || rootPixels.height() > 0x7fff)
        return {};
    if (!m_tracking)
        startTracking();
    // Pending events are applied first so that the stacking order is current.
    readEvents();

    const std::uint32_t reference = rootChildOf(std::uint32_t(window));
    auto limit = std::find_if(m_stack.begin(), m_stack.end(),
        [reference](const Tracked &t) { return t.id == reference; });
    // A window we cannot place in the stack could be anywhere: capturing might show it.
    if (limit == m_stack.end())
        return {};

    // Only windows stacked below the reference are considered, and only these have their
    // attributes learned.
    std::vector<Tracked *> below;
    std::vector<Tracked *> unknown;
    for (auto it = m_stack.begin(); it != limit; ++it) {
        if (!it->attributesKnown)
            unknown.push_back(&*it);
    }
    if (!unknown.empty())
        learnAttributes(unknown);
    for (auto it = m_stack.begin(); it != limit; ++it) {
        Tracked &t = *it;
        if (!t.mapped || t.inputOnly)
            continue;
        // The outer rectangle includes the border; a window at (10, 10), 100 by 50 with a 2-pixel
        // border, covers (10, 10) to (114, 64), while its contents start at (12, 12).
        const QRect outer(t.x, t.y, t.width + 2 * t.border, t.height + 2 * t.border);
        if (outer.intersects(rootPixels))
            below.push_back(&t);
    }
    ensureShapes(below);

    if (!prepareTarget(rootPixels.width(), rootPixels.height()))
        return {};
    drawBackground(rootPixels);
    for (Tracked *t : below) {
        if (!ensurePicture(*t))
            continue;
        const int originX = t->x + t->border;
        const int originY = t->y + t->border;
        const QRect inside = QRect(originX, originY, t->width, t->height).intersected(rootPixels);
        if (inside.isEmpty())
            continue;
        // The bounding region is relative to the window's contents origin, so it is moved by that
        // origin minus the capture's corner into target coordinates; one region id is reused by
        // destroying and recreating the region.
        const bool clip = t->shaped == 1 && m_xfixes;
        if (clip) {
            if (!m_clipRegion)
                m_clipRegion = xcb_generate_id(m_connection);
            else
                xcb_xfixes_destroy_region(m_connection, m_clipRegion);
            xcb_xfixes_create_region_from_window(
                m_connection, m_clipRegion, t->id, XCB_SHAPE_SK_BOUNDING);
            xcb_xfixes_translate_region(m_connection, m_clipRegion,
                std::int16_t(originX - rootPixels.x()), std::int16_t(originY - rootPixels.y()));
            xcb_xfixes_set_picture_clip_region(m_connection, m_targetPicture, m_clipRegion, 0, 0);
        }
        // Windows with alpha are blended over what lies beneath them; all others are copied as
        // they are. The source offset is the visible part's distance from the window's contents
        // origin.
        xcb_render_composite(m_connection,
            t->hasAlpha ? XCB_RENDER_PICT_OP_OVER : XCB_RENDER_PICT_OP_SRC, t->picture, XCB_NONE,
            m_targetPicture, std::int16_t(inside.x() - originX), std::int16_t(inside.y() - originY),
            0, 0, std::int16_t(inside.x() - rootPixels.x()),
            std::int16_t(inside.y() - rootPixels.y()), std::uint16_t(inside.width()),
            std::uint16_t(inside.height()));
        // The clip is removed so that it does not restrict the next window.
        if (clip)
            xcb_xfixes_set_picture_clip_region(m_connection, m_targetPicture, XCB_NONE, 0, 0);
    }
    return readBack(rootPixels.width(), rootPixels.height());
}

// Returns null when the X connection could not be made, so callers never get a capture that cannot
// work.
std::unique_ptr<ScreenCapture> createX11ScreenCapture()
{
    auto capture = std::make_unique<X11ScreenCapture>();
    if (!capture->isAvailable())
        return nullptr;
    return capture;
}

} // namespace platform
