#pragma once

#include <QtGlobal>

namespace platform::x11 {

// The EWMH taskbar and pager hints of one of our top-level windows.
class X11TaskbarState
{
public:
    // Sets or clears _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER: in the property
    // (read by the window manager when it maps the window) and as a request to the window
    // manager (for a window it already manages). False without an X connection.
    static bool setSkipTaskbar(quintptr windowId, bool skip);
    // Whether the property currently holds both hints.
    static bool skipsTaskbar(quintptr windowId);
};

} // namespace platform::x11
