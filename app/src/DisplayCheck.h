#pragma once

namespace lumaro {

// Run before the toolkit starts. When it is to use X11 and the display cannot be opened, logs
// one line that names the display and returns false: the toolkit would abort there instead.
bool x11DisplayAvailable();

} // namespace lumaro
