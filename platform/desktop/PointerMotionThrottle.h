#pragma once

#include <QObject>

#include <memory>

namespace platform {

class EventMonitor;

// Keeps pointer motion over the program's own windows to one event per display frame, so that
// hovering them costs what moving elsewhere does. Null where the display needs no such help.
// Made once, after the application object. Given the event monitor (which must outlive it),
// hover rides on the monitor's own frame ticks.
std::unique_ptr<QObject> makePointerMotionThrottle(EventMonitor *monitor = nullptr);

} // namespace platform
