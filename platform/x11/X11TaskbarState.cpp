/*
 * Reads and rewrites the EWMH skip-taskbar and skip-pager hints of a window through Qt's own xcb
 * connection. setSkipTaskbar interns the three atoms and rewrites _NET_WM_STATE from its current
 * contents. It then sends the same change to the window manager as a client message on the first
 * root. skipsTaskbar only reads the property back.
 */
#include "platform/x11/X11TaskbarState.h"

#include <QGuiApplication>
#include <QVector>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace platform::x11 {

namespace {

xcb_connection_t *connection()
{
    // Null when no application exists or Qt runs on a platform other than X11, which makes both
    // public methods return false.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    auto *reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return a;
}

QVector<xcb_atom_t> currentState(xcb_connection_t *c, xcb_window_t window, xcb_atom_t netWmState)
{
    // Reads up to 1024 32-bit items of _NET_WM_STATE. A missing property, or one of another
    // format, gives an empty list. The value length is in bytes, so dividing by 4 gives the atom
    // count.
    QVector<xcb_atom_t> atoms;
    auto *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, netWmState, XCB_ATOM_ATOM, 0, 1024), nullptr);
    if (reply && reply->format == 32) {
        const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count; ++i)
            atoms << values[i];
    }
    std::free(reply);
    return atoms;
}

} // namespace

bool X11TaskbarState::setSkipTaskbar(quintptr windowId, bool skip)
{
    xcb_connection_t *c = connection();
    if (!c || windowId == 0)
        return false;
    const auto window = xcb_window_t(windowId);
    const xcb_atom_t netWmState = atom(c, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t skipPager = atom(c, "_NET_WM_STATE_SKIP_PAGER");
    if (netWmState == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE || skipPager == XCB_ATOM_NONE)
        return false;

    // Both hints are removed first and added back only when skipping, so the list never holds
    // either twice. For example, [ABOVE, SKIP_TASKBAR] becomes [ABOVE] with skip false, or [ABOVE,
    // SKIP_TASKBAR, SKIP_PAGER] with skip true; other states are kept.
    QVector<xcb_atom_t> atoms = currentState(c, window, netWmState);
    atoms.removeAll(skipTaskbar);
    atoms.removeAll(skipPager);
    if (skip)
        atoms << skipTaskbar << skipPager;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netWmState, XCB_ATOM_ATOM, 32,
        uint32_t(atoms.size()), atoms.constData());

    const xcb_setup_t *setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    if (it.rem) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = netWmState;
        event.data.data32[0] = skip ? 1 : 0; // _NET_WM_STATE_ADD / _REMOVE
        event.data.data32[1] = skipTaskbar;
        event.data.data32[2] = skipPager;
        event.data.data32[3] = 1; // from a normal application
        // Sent to the root with the substructure masks, the form EWMH requires for the window
        // manager to receive a state request.
        xcb_send_event(c, 0, it.data->root,
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
            reinterpret_cast<const char *>(&event));
    }
    // Both the property change and the message stay queued on the connection until this flush.
    xcb_flush(c);
    return true;
}

bool X11TaskbarState::skipsTaskbar(quintptr windowId)
{
    xcb_connection_t *c = connection();
    if (!c || windowId == 0)
        return false;
    const xcb_atom_t netWmState = atom(c, "_NET_WM_STATE");
    const auto atoms = currentState(c, xcb_window_t(windowId), netWmState);
    // True only when both hints are present; either one alone counts as not skipping.
    return atoms.contains(atom(c, "_NET_WM_STATE_SKIP_TASKBAR"))
        && atoms.contains(atom(c, "_NET_WM_STATE_SKIP_PAGER"));
}

} // namespace platform::x11
