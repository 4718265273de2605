#pragma once

#include <QObject>

#include <memory>

namespace platform {

// Keeps pointer motion over the program's own windows to one event per display frame, so that
// hovering them costs what moving elsewhere does. Null where the display needs no such help.
// Made once, after the application object and before the first window shows.
std::unique_ptr<QObject> makePointerMotionThrottle();

} // namespace platform
