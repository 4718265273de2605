/*
 * Tracks whether a tray manager owns the screen-0 system tray selection, using Qt's own
 * connection. The constructor asks XFixes for selection-owner events on the root, reads the
 * current owner once and installs itself as a native event filter. nativeEventFilter then updates
 * m_hasHost from each matching XFixes event and announces changes. Without X, XFixes, a root or
 * the selection atom, m_selection stays 0 and nothing is watched.
 */
#include "platform/x11/X11TrayHostWatcher.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <cstring>

namespace platform::x11 {

namespace {

xcb_connection_t *connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

X11TrayHostWatcher::X11TrayHostWatcher(QObject *parent) : QObject(parent)
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present)
        return;
    // XFixes needs a version query before its other requests; the reply itself is not used.
    auto *version = xcb_xfixes_query_version_reply(c,
        xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr);
    std::free(version);

    const xcb_setup_t *setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    // Our windows live on the first screen of the display, as Qt's do.
    const xcb_window_t root = it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
    const QByteArray name = "_NET_SYSTEM_TRAY_S0";
    auto *atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr);
    m_selection = atom ? atom->atom : 0;
    std::free(atom);
    // Zeroing m_selection here keeps isWatching false and makes the destructor skip removing a
    // filter that was never installed.
    if (!m_selection || root == XCB_WINDOW_NONE) {
        m_selection = 0;
        return;
    }
    m_firstXfixesEvent = xfixes->first_event;
    xcb_xfixes_select_selection_input(c, root, m_selection,
        XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
            | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
            | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(c);
    // The owner is read after input was selected, so an owner set between the two steps shows up
    // either here or as an event.
    m_hasHost = queryOwner();
    qGuiApp->installNativeEventFilter(this);
}

X11TrayHostWatcher::~X11TrayHostWatcher()
{
    if (qGuiApp && m_selection)
        qGuiApp->removeNativeEventFilter(this);
}

bool X11TrayHostWatcher::queryOwner() const
{
    xcb_connection_t *c = connection();
    if (!c || !m_selection)
        return false;
    auto *owner
        = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_selection), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}

bool X11TrayHostWatcher::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !m_selection)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // Masking the top bit treats events sent by other clients like server events. XFixes numbers
    // its events from the extension's first event code, and selection notify comes at offset zero.
    if ((event->response_type & 0x7f) != m_firstXfixesEvent + XCB_XFIXES_SELECTION_NOTIFY)
        return false;
    const auto *e = reinterpret_cast<const xcb_xfixes_selection_notify_event_t *>(event);
    if (e->selection != m_selection)
        return false;
    // Destruction of the owner's window or its client closing both mean no host; only a new owner
    // with a real window means one.
    const bool hasHost = e->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER
        && e->owner != XCB_WINDOW_NONE;
    if (hasHost != m_hasHost) {
        m_hasHost = hasHost;
        // Not from inside Qt's event dispatch: listeners may create or destroy windows.
        QMetaObject::invokeMethod(
            this, [this, hasHost] { emit hostChanged(hasHost); }, Qt::QueuedConnection);
    }
    // Always false, so Qt and other filters still handle the event.
    return false;
}

} // namespace platform::x11
