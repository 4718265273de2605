#pragma once

namespace platform {

class Clock;
class Scheduler;
class NotificationCenter;
class UserDefaults;
class Workspace;
class UrlRouter;
class Animator;

// The core services a module may be handed. Made once in the application's composition root
// (or by a test fixture with fakes); modules take what they need from it and never reach for
// globals. Desktop services (screens, overlay, event monitors, …) are handed to the modules that
// use them as constructor arguments; the application composes them.
struct Services
{
    const Clock *clock = nullptr;
    Scheduler *scheduler = nullptr;
    NotificationCenter *notifications = nullptr;
    UserDefaults *defaults = nullptr;
    Workspace *workspace = nullptr;
    UrlRouter *router = nullptr;
    Animator *animator = nullptr;
};

} // namespace platform
