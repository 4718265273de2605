#pragma once

#include <QWidget>

#include <functional>

namespace platform {
class Scheduler;
}

namespace kestrin {

// Reports the window that hosts a view, one main-queue turn after the view was made (the view
// is rarely in a window while it is being made) and, if asked, after every update. A zero-size
// child of the view, behind its content.
class HostingWindowFinder final : public QWidget
{
    Q_OBJECT
public:
    // The window, or null when the view has no window by then.
    using Callback = std::function<void(QWidget *window)>;

    HostingWindowFinder(QWidget *view, platform::Scheduler &scheduler, bool updatesOnAppear,
        bool updatesOnUpdate, Callback callback);

    // The view was re-evaluated.
    void viewUpdated();

private:
    void reportLater();

    platform::Scheduler &m_scheduler;
    bool m_updatesOnUpdate;
    Callback m_callback;
};

// Adds a HostingWindowFinder behind `view`.
HostingWindowFinder *onHostingWindow(QWidget *view, platform::Scheduler &scheduler,
    bool updatesOnAppear, bool updatesOnUpdate, HostingWindowFinder::Callback callback);

} // namespace kestrin
