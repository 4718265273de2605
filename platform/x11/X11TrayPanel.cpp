/*
 * Learns the colours of the tray panel that holds our icon. It interns the tray selection, the
 * tray colours property and the root pixmap property, then watches X events through a native
 * filter. A colours change rereads the foreground at once. Embedding, mapping, moving or exposing
 * the icon, or a new root background, restart one single-shot timer whose timeout grabs the screen
 * around the icon and takes the median-grey pixel as the background. changed is emitted only when
 * either optional differs from its last value.
 */
#include "platform/x11/X11TrayPanel.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace platform::x11 {

namespace {

// Long enough for a panel to draw itself after mapping or moving our icon.
constexpr int kSampleDelayMs = 150;
// How far around the icon the panel is read, in pixels.
constexpr int kMargin = 4;
// Fewer pixels than this outside the icon do not tell the panel's colour on their own.
constexpr int kFewestSurrounding = 16;

xcb_connection_t *connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *c, const QByteArray &name)
{
    auto *reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

// The window's rectangle in root coordinates; empty when it is gone.
QRect rootRect(xcb_connection_t *c, xcb_window_t window, xcb_window_t root)
{
    auto *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    auto *origin = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr);
    // An empty QRect is returned when either reply is missing, for example after the window was
    // destroyed. The size comes from the geometry, and the position from translating the window's
    // origin to the root.
    QRect rect;
    if (geometry && origin)
        rect = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    std::free(geometry);
    std::free(origin);
    return rect;
}

// The child of the root that holds `window`: the panel, or its frame.
xcb_window_t topLevel(xcb_connection_t *c, xcb_window_t window, xcb_window_t root)
{
    // Walks up the parents until the parent is the root. A failed query, or a chain 32 levels
    // deep, returns None.
    for (int depth = 0; window != XCB_WINDOW_NONE && depth < 32; ++depth) {
        auto *tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (!tree)
            return XCB_WINDOW_NONE;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == root)
            return window;
        window = parent;
    }
    return XCB_WINDOW_NONE;
}

} // namespace

X11TrayPanel::X11TrayPanel(std::function<quint32()> findIconWindow, QObject *parent)
    : QObject(parent), m_findIconWindow(std::move(findIconWindow))
{
    // The timer is set up before the connection check, so scheduleSample is harmless without X:
    // sample then returns at once.
    m_sampleDelay.setSingleShot(true);
    m_sampleDelay.setInterval(kSampleDelayMs);
    connect(&m_sampleDelay, &QTimer::timeout, this, &X11TrayPanel::sample);
    xcb_connection_t *c = connection();
    if (!c)
        return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    if (!it.rem)
        return;
    m_root = it.data->root;
    m_selection = atom(c, "_NET_SYSTEM_TRAY_S0");
    m_colorsAtom = atom(c, "_NET_SYSTEM_TRAY_COLORS");
    m_rootPixmapAtom = atom(c, "_XROOTPMAP_ID");
    qGuiApp->installNativeEventFilter(this);
    refresh();
}

X11TrayPanel::~X11TrayPanel()
{
    if (qGuiApp && m_root)
        qGuiApp->removeNativeEventFilter(this);
}

void X11TrayPanel::refresh()
{
    if (!m_root)
        return;
    // The owner is read first, since readColours reads the property from the m_owner that
    // watchOwner sets.
    watchOwner();
    readColours();
    scheduleSample();
}

void X11TrayPanel::watchOwner()
{
    xcb_connection_t *c = connection();
    if (!c || !m_selection)
        return;
    auto *owner
        = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_selection), nullptr);
    m_owner = owner ? owner->owner : 0;
    std::free(owner);
    if (m_owner) {
        // Qt's own tray tracker selects structure events on this window from the same
        // connection; asking for both keeps its selection alive.
        const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, m_owner, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
    }
}

void X11TrayPanel::readColours()
{
    xcb_connection_t *c = connection();
    std::optional<QColor> foreground;
    if (c && m_owner && m_colorsAtom) {
        auto *reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, m_owner, m_colorsAtom, XCB_ATOM_CARDINAL, 0, 12), nullptr);
        // Foreground, error, warning and success, each red, green and blue in 16 bits.
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 12) {
            const auto *v = static_cast<const quint32 *>(xcb_get_property_value(reply));
            // The CARDINAL items are 32-bit. Each is capped at 0xffff before narrowing to a 16-bit
            // channel, so 0x10000 gives 0xffff instead of wrapping to 0.
            foreground = QColor::fromRgba64(quint16(std::min<quint32>(v[0], 0xffff)),
                quint16(std::min<quint32>(v[1], 0xffff)), quint16(std::min<quint32>(v[2], 0xffff)));
        }
        std::free(reply);
    }
    // The optionals are compared, so losing the tray's colours (a value becoming nullopt) also
    // emits changed.
    if (foreground != m_foreground) {
        m_foreground = foreground;
        emit changed();
    }
}

void X11TrayPanel::scheduleSample()
{
    // Restarting a running timer pushes the sample back, so calls less than 150 ms apart lead to
    // one sample.
    m_sampleDelay.start();
}

std::optional<QColor> X11TrayPanel::surroundingColour(const QImage &image, const QRect &icon)
{
    std::vector<QRgb> outside;
    std::vector<QRgb> all;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            all.push_back(pixel);
            if (!icon.contains(x, y))
                outside.push_back(pixel);
        }
    }
    // Example: a 24×24 icon grown by 4 pixels gives a 32×32 area with 1024 − 576 = 448 pixels
    // outside, well above 16. When clipping leaves the area no larger than the icon, nothing lies
    // outside and every pixel is used.
    std::vector<QRgb> &pixels = int(outside.size()) >= kFewestSurrounding ? outside : all;
    if (pixels.empty())
        return std::nullopt;
    const auto middle = pixels.begin() + std::ptrdiff_t(pixels.size() / 2);
    // nth_element orders only partly by grey level, but puts at middle the pixel a full sort would
    // put there; for an even count this is the upper of the two middle ones. Alpha is dropped from
    // the result.
    std::nth_element(
        pixels.begin(), middle, pixels.end(), [](QRgb a, QRgb b) { return qGray(a) < qGray(b); });
    return QColor::fromRgb(qRed(*middle), qGreen(*middle), qBlue(*middle));
}

void X11TrayPanel::sample()
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    // Qt may have located the tray after us and set its own event mask on it.
    watchOwner();
    // Asked afresh each time because the window holding the icon may change; m_icon keeps the
    // answer for the event filter.
    m_icon = m_findIconWindow ? m_findIconWindow() : 0;
    std::optional<QColor> background;
    auto *attributes = m_icon
        ? xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, m_icon), nullptr)
        : nullptr;
    // An unmapped or unknown icon gives no panel, and so a cleared background.
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    const xcb_window_t panel
        = viewable ? topLevel(c, m_icon, m_root) : xcb_window_t(XCB_WINDOW_NONE);
    if (panel != XCB_WINDOW_NONE) {
        const QRect icon = rootRect(c, m_icon, m_root);
        const QRect screen = rootRect(c, m_root, m_root);
        // Example: a 24×24 icon at (1896, 2) on a 1920×1080 screen grows to 32×32 at (1892, −2),
        // and the screen cuts it to 28×30 at (1892, 0). Keeping the area inside the root matters
        // because GetImage fails for a rectangle outside the drawable.
        const QRect area = icon.adjusted(-kMargin, -kMargin, kMargin, kMargin)
            & rootRect(c, panel, m_root) & screen;
        // The screen as shown, panel and icon together; only 24-bit true colour is read.
        auto *reply = area.isEmpty()
            ? nullptr
            : xcb_get_image_reply(c,
                xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, int16_t(area.x()),
                    int16_t(area.y()), uint16_t(area.width()), uint16_t(area.height()), ~0u),
                nullptr);
        const xcb_setup_t *setup = xcb_get_setup(c);
        // Only 24- and 32-deep replies in LSB-first order are read, at four bytes per pixel. The
        // length check keeps the image from reading past the reply's data.
        if (reply && (reply->depth == 24 || reply->depth == 32)
            && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST
            && xcb_get_image_data_length(reply) >= area.width() * area.height() * 4) {
            // The QImage wraps the reply's buffer without copying, so it is used up before the
            // reply is freed below.
            const QImage image(xcb_get_image_data(reply), area.width(), area.height(),
                area.width() * 4, QImage::Format_RGB32);
            // The icon rectangle is moved into image coordinates: with the area at (1892, 0), an
            // icon at (1896, 2) sits at (4, 2).
            background = surroundingColour(image, icon.translated(-area.topLeft()));
        }
        std::free(reply);
    }
    if (background != m_background) {
        m_background = background;
        emit changed();
    }
}

bool X11TrayPanel::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !m_root)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (m_owner && e->window == m_owner && e->atom == m_colorsAtom)
            readColours();
        else if (e->window == m_root && e->atom == m_rootPixmapAtom)
            scheduleSample();
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        // Our icon being embedded into a tray (Qt's own window; which one it is may change).
        const auto *e = reinterpret_cast<const xcb_reparent_notify_event_t *>(event);
        if (m_findIconWindow && e->window == m_findIconWindow())
            scheduleSample();
        break;
    }
    case XCB_MAP_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_map_notify_event_t *>(event);
        // Before the first sample m_icon is 0, so the current icon window is asked for directly.
        if (m_icon ? e->window == m_icon : (m_findIconWindow && e->window == m_findIconWindow()))
            scheduleSample();
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
        if (m_icon && e->window == m_icon)
            scheduleSample();
        break;
    }
    case XCB_EXPOSE: {
        // The panel draws again (a new theme or tint) and exposes the icons in it.
        const auto *e = reinterpret_cast<const xcb_expose_event_t *>(event);
        if (m_icon && e->window == m_icon && e->count == 0)
            scheduleSample();
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace platform::x11
