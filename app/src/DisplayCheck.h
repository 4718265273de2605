#pragma once

#include "platform/x11/X11DisplayCheck.h"

#include <QProcessEnvironment>

namespace lumaro {

// Run before the toolkit starts, in the environment it will start in. When X11 is its only way
// to start and the display cannot serve, logs one line that names the display and returns
// false: the toolkit would abort there instead.
bool x11DisplayAvailable(
    const QProcessEnvironment &environment, const platform::x11::PlatformPluginProbe &hasPlugin);

} // namespace lumaro
