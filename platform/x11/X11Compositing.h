#pragma once

namespace platform::x11 {

// Whether a compositing manager runs on the display (it owns _NET_WM_CM_S<screen>). Without one,
// the transparent parts of a translucent window show as black. False without an X connection.
bool compositingManagerRunning();

} // namespace platform::x11
