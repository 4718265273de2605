/*
 * Asks the X server, over Qt's own xcb connection, whether any client owns the compositing manager
 * selection for screen 0. A missing application, connection, atom or reply counts as no
 * compositor.
 */
#include "platform/x11/X11Compositing.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace platform::x11 {

bool compositingManagerRunning()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return false;
    // Our windows live on the display's first screen, as Qt's do.
    static constexpr char kName[] = "_NET_WM_CM_S0";
    // This is a blocking round trip; errors are discarded by passing null, so a null reply is the
    // only sign of failure.
    auto *atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(sizeof kName - 1), kName), nullptr);
    if (!atom)
        return false;
    auto *owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
    const bool running = owner && owner->owner != XCB_WINDOW_NONE;
    // xcb replies are malloc'ed and must be freed by the caller; free(nullptr) does nothing, so a
    // null owner reply needs no separate check.
    std::free(owner);
    std::free(atom);
    return running;
}

} // namespace platform::x11
