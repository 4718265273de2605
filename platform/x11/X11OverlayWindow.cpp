/*
 * Specialises the Qt overlay window for X11. It uses the toolkit's XCB connection to shape the
 * window, empty its input region, move it and restack it directly, and falls back to
 * QtOverlayWindow whenever that connection or the Shape and XFixes extensions are missing. A
 * second connection of its own watches the root window for top-level windows being mapped,
 * restacked, circulated or destroyed, and for changes of the compositing-manager selection,
 * reading these on the main thread through a socket notifier. These events lead to restacks,
 * spaced at least kRaiseInterval apart through the scheduler, that keep an AboveAll overlay on top
 * but below the lowest full-screen override-redirect window. Compositor changes switch
 * translucency, which also needs a 32-bit window.
 */
#include "platform/x11/X11OverlayWindow.h"

#include "platform/Clock.h"
#include "platform/desktop/Screens.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <iterator>
#include <set>
#include <vector>

namespace platform {

namespace {

// Every overlay window of this process: overlays never raise themselves over each other, or
// two of them would take turns forever.
std::set<std::uint32_t> &overlayWindows()
{
    // One set shared by every instance in the process, built on first use.
    static std::set<std::uint32_t> windows;
    return windows;
}

// Owns an XCB reply and frees it with free; null when the request failed.
template<typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template<typename T>
Reply<T> reply(T *raw)
{
    return Reply<T>(raw, &std::free);
}

xcb_atom_t internAtom(xcb_connection_t *c, const QByteArray &name)
{
    auto r = reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, std::uint16_t(name.size()), name.constData()), nullptr));
    // A failed request yields XCB_ATOM_NONE, which compositorRunning treats as "no compositor".
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool hasExtension(xcb_connection_t *c, xcb_extension_t *extension)
{
    const xcb_query_extension_reply_t *data = xcb_get_extension_data(c, extension);
    // The data is null when the query failed, and present is false when the server lacks the
    // extension.
    return data && data->present;
}

} // namespace

X11OverlayWindow::X11OverlayWindow(const Screens *screens, Scheduler *scheduler, QObject *parent)
    : QtOverlayWindow(screens, scheduler, parent)
{
    // qGuiApp is null before the application exists, and the native interface is null off X11.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || !hasExtension(connection, &xcb_shape_id)
        || !hasExtension(connection, &xcb_xfixes_id)) {
        m_log.error(
            "X11 overlay unavailable: no X connection with the Shape and XFixes extensions");
        // m_connection stays null here, and every override checks it to fall back to the Qt
        // behaviour.
        return;
    }
    m_connection = connection;
    // XFixes answers only after its version was asked on the connection that uses it.
    auto version = reply(xcb_xfixes_query_version_reply(
        m_connection, xcb_xfixes_query_version(m_connection, 5, 0), nullptr));

    int screenNumber = 0;
    // A connection of its own, so the root events selected below are read here rather than by the
    // toolkit; screenNumber receives the default screen of $DISPLAY.
    m_watch = xcb_connect(nullptr, &screenNumber);
    // xcb_connect does not return null on most failures, but a connection in an error state still
    // has to be closed.
    if (xcb_connection_has_error(m_watch)) {
        xcb_disconnect(m_watch);
        m_watch = nullptr;
    }
    // Without the watch connection, the root and the selection atom come from the toolkit
    // connection and screen 0.
    xcb_connection_t *c = m_watch ? m_watch : m_connection;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps to the default screen, stopping early if the server lists fewer screens.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    m_root = it.data ? it.data->root : 0;
    // For screen 0 this is _NET_WM_CM_S0, the selection that a compositing manager owns under
    // EWMH.
    m_cmSelection = internAtom(c, "_NET_WM_CM_S" + QByteArray::number(screenNumber));
    m_compositor = compositorRunning();

    if (m_watch) {
        // As on the toolkit connection, XFixes has to be told its version here before it sends
        // selection events.
        auto watchVersion = reply(xcb_xfixes_query_version_reply(
            m_watch, xcb_xfixes_query_version(m_watch, 5, 0), nullptr));
        const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(m_watch, &xcb_xfixes_id);
        // XFixes events are numbered from this base; 0 turns off the selection check in
        // readWatchEvents.
        m_xfixesEvent = xfixes ? xfixes->first_event : 0;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // Substructure notify on the root reports the mapping, configuration, circulation and
        // destruction of every top-level window.
        xcb_change_window_attributes(m_watch, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_xfixes_select_selection_input(m_watch, m_root, m_cmSelection,
            XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        xcb_flush(m_watch);
        m_notifier = std::make_unique<QSocketNotifier>(
            xcb_get_file_descriptor(m_watch), QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this,
            &X11OverlayWindow::readWatchEvents);
    }
    // m_hasArgb is still false here, so the overlay starts opaque until nativeWindowCreated checks
    // the depth.
    setTranslucent(m_compositor && m_hasArgb);
}

X11OverlayWindow::~X11OverlayWindow()
{
    // Cancels a pending raise, whose lambda captures this, so it cannot run after destruction.
    if (m_raiseTask && scheduler())
        scheduler()->cancel(m_raiseTask);
    if (const std::uint32_t w = window())
        overlayWindows().erase(w);
    // The notifier goes before the connection whose descriptor it watches is closed.
    m_notifier.reset();
    if (m_watch)
        xcb_disconnect(m_watch);
}

std::uint32_t X11OverlayWindow::window() const
{
    return std::uint32_t(nativeWindow());
}

bool X11OverlayWindow::compositorRunning() const
{
    xcb_connection_t *c = m_watch ? m_watch : m_connection;
    if (!c || m_cmSelection == XCB_ATOM_NONE)
        return false;
    auto owner = reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_cmSelection), nullptr));
    // The selection has an owner exactly while a compositing manager runs.
    return owner && owner->owner != XCB_WINDOW_NONE;
}

void X11OverlayWindow::nativeWindowCreated()
{
    if (!m_connection)
        return;
    // A mask cut before the native window existed went to the toolkit; left there it would clip
    // every later paint to that first shape while the X shape moves on. From now on the shape is
    // set on the window directly.
    if (!hostWidget()->mask().isEmpty())
        hostWidget()->clearMask();
    // Registered before any restack, so other overlays ignore this window and it ignores itself.
    overlayWindows().insert(window());
    markUnmanaged();
    // Blending needs a 32-bit visual; without one the window is always cut to a shape.
    auto geometry = reply(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window()), nullptr));
    // A depth of 32 means the window has an alpha channel; a failed query counts as none.
    m_hasArgb = geometry && geometry->depth == 32;
    setTranslucent(m_compositor && m_hasArgb);
}

void X11OverlayWindow::markUnmanaged()
{
    // Override-redirect already keeps the window out of every window manager's lists; these
    // hints say the same to taskbars, pagers and switchers that read windows themselves. Set
    // before the first map, where the toolkit adds its own states to them.
    const xcb_atom_t state = internAtom(m_connection, "_NET_WM_STATE");
    const xcb_atom_t states[] = {internAtom(m_connection, "_NET_WM_STATE_SKIP_TASKBAR"),
        internAtom(m_connection, "_NET_WM_STATE_SKIP_PAGER"),
        internAtom(m_connection, "_NET_WM_STATE_STICKY")};
    // Append mode keeps any states already on the window.
    xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, window(), state, XCB_ATOM_ATOM, 32,
        std::uint32_t(std::size(states)), states);
    // Under EWMH, 0xFFFFFFFF as the desktop means the window is shown on all desktops.
    const std::uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window(),
        internAtom(m_connection, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    xcb_flush(m_connection);
}

bool X11OverlayWindow::emptyInputRegion()
{
    const std::uint32_t w = window();
    // Setting the input shape to zero rectangles lets every click pass through to the windows
    // below.
    xcb_shape_rectangles(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
        XCB_CLIP_ORDERING_UNSORTED, w, 0, 0, 0, nullptr);
    // Reading the shape back costs a round trip but confirms the server applied the empty region;
    // a failed read counts as failure.
    auto rectangles = reply(xcb_shape_get_rectangles_reply(
        m_connection, xcb_shape_get_rectangles(m_connection, w, XCB_SHAPE_SK_INPUT), nullptr));
    return rectangles && rectangles->rectangles_len == 0;
}

bool X11OverlayWindow::afterMap()
{
    if (!m_connection)
        return QtOverlayWindow::afterMap();
    if (!emptyInputRegion()) {
        m_log.error("Refusing to show the overlay window: its input region could not be emptied");
        // Returning false keeps the overlay from being shown.
        return false;
    }
    return true;
}

void X11OverlayWindow::moveNative(QPoint rootPixel)
{
    if (!m_connection) {
        QtOverlayWindow::moveNative(rootPixel);
        return;
    }
    // Coordinates pass through int32 so that negative positions keep their bit pattern in the
    // unsigned value list; for example, −10 becomes 0xFFFFFFF6.
    const std::uint32_t values[]
        = {std::uint32_t(std::int32_t(rootPixel.x())), std::uint32_t(std::int32_t(rootPixel.y()))};
    xcb_configure_window(m_connection, window(), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(m_connection);
}

void X11OverlayWindow::applyMask(const QRegion &mask, const QRegion &pixels)
{
    if (!m_connection || !window()) {
        QtOverlayWindow::applyMask(mask, pixels);
        return;
    }
    // The drawn pixels themselves: a trip through points widens the shape at a fractional scale,
    // and every pixel it adds that was not drawn shows black.
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(std::size_t(pixels.rectCount()));
    for (const QRect &r : pixels) {
        rects.push_back({std::int16_t(r.x()), std::int16_t(r.y()), std::uint16_t(r.width()),
            std::uint16_t(r.height())});
    }
    // An empty list is an empty shape: nothing of the window shows.
    xcb_shape_rectangles(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
        XCB_CLIP_ORDERING_UNSORTED, window(), 0, 0, std::uint32_t(rects.size()), rects.data());
    xcb_flush(m_connection);
}

void X11OverlayWindow::clearMask()
{
    if (!m_connection || !window()) {
        QtOverlayWindow::clearMask();
        return;
    }
    // A bounding mask of None removes the shape, so the whole window shows again.
    xcb_shape_mask(
        m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window(), 0, 0, XCB_PIXMAP_NONE);
    xcb_flush(m_connection);
}

void X11OverlayWindow::raise()
{
    if (isShown())
        raiseNow();
}

void X11OverlayWindow::raiseNow()
{
    if (!m_connection) {
        QtOverlayWindow::raiseNow();
        return;
    }
    // Raises that arrive while a task is pending merge into that one task.
    if (m_raiseTask)
        return; // one already waits for the next frame
    Scheduler *queue = scheduler();
    const double now = queue ? queue->clock().monotonic() : 0;
    // The first raise goes at once; later ones wait out the rest of kRaiseInterval since the last
    // restack. If the interval were 0.1 s, the last raise at 5.00 and now 5.04, the wait would be
    // 0.06 s.
    const double wait = m_lastRaise < 0 ? 0 : m_lastRaise + kRaiseInterval - now;
    // Without a scheduler there is no clock, so every raise restacks immediately.
    if (!queue || wait <= 0) {
        restack();
        return;
    }
    m_raiseTask = queue->after(wait, this, [this] {
        // Cleared first so that raises during or after this restack can schedule a new task.
        m_raiseTask = 0;
        restack();
    });
}

void X11OverlayWindow::restack()
{
    const std::uint32_t self = window();
    if (!isShown() || !self)
        return;
    // The time is taken when the restack runs, not when it was asked for.
    if (scheduler())
        m_lastRaise = scheduler()->clock().monotonic();

    // Below everything needs no look at the other windows.
    if (stacking() == Stacking::BelowAll) {
        const std::uint32_t mode = XCB_STACK_MODE_BELOW;
        xcb_configure_window(m_connection, self, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
        xcb_flush(m_connection);
        ++m_restacks;
        return;
    }

    // The root's children come bottom to top in stacking order, so a higher index is higher on
    // screen.
    auto tree
        = reply(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());

    // Every attribute request is sent before any reply is read, so the whole tree costs one round
    // trip.
    std::vector<xcb_get_window_attributes_cookie_t> attributeCookies;
    attributeCookies.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        attributeCookies.push_back(xcb_get_window_attributes(m_connection, children[i]));
    std::vector<bool> viewable(std::size_t(count), false);
    std::vector<std::pair<int, xcb_get_geometry_cookie_t>> candidates;
    for (int i = 0; i < count; ++i) {
        auto a = reply(xcb_get_window_attributes_reply(
            m_connection, attributeCookies[std::size_t(i)], nullptr));
        // Unmapped windows, failed replies and overlays of this process neither count as covering
        // nor as lockers.
        if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE || overlayWindows().count(children[i]))
            continue;
        viewable[std::size_t(i)] = true;
        // Only override-redirect windows can be lockers; their geometry replies are read after the
        // loop.
        if (a->override_redirect)
            candidates.emplace_back(i, xcb_get_geometry(m_connection, children[i]));
    }

    // A full-screen override-redirect window covers the whole root or a whole screen.
    std::vector<QRect> fullAreas;
    if (screens()) {
        for (const Screen &s : screens()->screens())
            fullAreas.push_back(s.pixelGeometry);
    }
    if (auto rootGeometry = reply(xcb_get_geometry_reply(
            m_connection, xcb_get_geometry(m_connection, m_root), nullptr))) {
        // The root's own size counts too, so a window covering the whole root locks even without a
        // screen list.
        fullAreas.emplace_back(0, 0, rootGeometry->width, rootGeometry->height);
    }
    int lowestLocker = -1;
    for (auto &[index, cookie] : candidates) {
        auto g = reply(xcb_get_geometry_reply(m_connection, cookie, nullptr));
        if (!g)
            continue;
        const QRect area(g->x, g->y, g->width, g->height);
        bool full = false;
        for (const QRect &screen : fullAreas)
            full = full || (!screen.isEmpty() && area.contains(screen));
        // The lowest locker in the stack sets the ceiling for the overlay.
        if (full && (lowestLocker < 0 || index < lowestLocker))
            lowestLocker = index;
    }

    int selfIndex = -1;
    for (int i = 0; i < count; ++i) {
        if (children[i] == self)
            selfIndex = i;
    }
    // When the overlay is not among the root's children, nothing is done.
    if (selfIndex < 0)
        return;

    // Where we belong: right under the lowest locker, else on top. Nothing to do when every
    // window between there and us is unmapped or one of ours.
    const int ceiling = lowestLocker >= 0 ? lowestLocker : count;
    bool inPlace = selfIndex < ceiling;
    for (int i = selfIndex + 1; inPlace && i < ceiling; ++i)
        inPlace = !viewable[std::size_t(i)];
    if (inPlace)
        return;

    if (lowestLocker >= 0) {
        // The sibling together with Below puts the overlay directly under the locker.
        const std::uint32_t values[] = {children[lowestLocker], XCB_STACK_MODE_BELOW};
        xcb_configure_window(
            m_connection, self, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    } else {
        const std::uint32_t mode = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(m_connection, self, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
    }
    xcb_flush(m_connection);
    // Counts only restack requests actually sent to the server.
    ++m_restacks;
}

void X11OverlayWindow::readWatchEvents()
{
    bool restackWanted = false;
    bool selectionChanged = false;
    // Drains everything queued, since the notifier fires only when the socket has new data.
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_watch)) {
        const std::uint8_t type = event->response_type & 0x7F;
        const std::uint32_t self = window();
        switch (type) {
        case XCB_MAP_NOTIFY: {
            auto *e = reinterpret_cast<xcb_map_notify_event_t *>(event);
            // A newly mapped window other than an overlay may cover this one.
            if (e->window != self && !overlayWindows().count(e->window))
                restackWanted = true;
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            auto *e = reinterpret_cast<xcb_configure_notify_event_t *>(event);
            // Only direct children of the root count. A window's first event, or a change in the
            // sibling it sits above, means the stacking order changed; moves and resizes alone do
            // not trigger a restack.
            if (e->event != m_root || overlayWindows().count(e->window))
                break;
            auto [it, inserted] = m_aboveSibling.try_emplace(e->window, e->above_sibling);
            if (inserted || it->second != e->above_sibling) {
                it->second = e->above_sibling;
                restackWanted = true;
            }
            break;
        }
        case XCB_CIRCULATE_NOTIFY: {
            auto *e = reinterpret_cast<xcb_circulate_notify_event_t *>(event);
            // Only a window circulated to the top can cover the overlay.
            if (!overlayWindows().count(e->window) && e->place == XCB_PLACE_ON_TOP)
                restackWanted = true;
            break;
        }
        case XCB_DESTROY_NOTIFY:
            // Forgets destroyed windows so the sibling map does not keep growing.
            m_aboveSibling.erase(reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window);
            break;
        default:
            // Selection notify arrives at the XFixes event base plus its offset.
            if (m_xfixesEvent && type == m_xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY)
                selectionChanged = true;
            break;
        }
        std::free(event);
    }
    // After a connection error no more events arrive, so the notifier is switched off and the
    // overlay keeps its last state.
    if (xcb_connection_has_error(m_watch)) {
        m_notifier->setEnabled(false);
        return;
    }
    if (selectionChanged)
        compositorMayHaveChanged();
    // Only an overlay that stays above everything reacts to other windows' changes.
    if (restackWanted && isShown() && stacking() == Stacking::AboveAll)
        raiseNow();
}

void X11OverlayWindow::compositorMayHaveChanged()
{
    m_compositor = compositorRunning();
    setTranslucent(m_compositor && m_hasArgb);
}

std::unique_ptr<OverlayWindow> createX11OverlayWindow(
    const Screens *screens, Scheduler *scheduler, QObject *parent)
{
    auto overlay = std::make_unique<X11OverlayWindow>(screens, scheduler, parent);
    // Null when the overlay cannot be used, so callers never receive an unusable window.
    if (!overlay->isAvailable())
        return nullptr;
    return overlay;
}

} // namespace platform
