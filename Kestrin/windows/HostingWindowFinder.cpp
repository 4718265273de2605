/*
 * Attaches a zero-size child to a view and, on a later scheduler turn, hands the view's hosting
 * window to a callback. This happens once after construction when updatesOnAppear is set, and
 * again after each viewUpdated() when updatesOnUpdate is set. The window is looked up when the
 * queued work runs.
 */
#include "Kestrin/windows/HostingWindowFinder.h"

#include "Kestrin/windows/WindowHelper.h"
#include "platform/Scheduler.h"

#include <QPointer>

namespace kestrin {

HostingWindowFinder::HostingWindowFinder(QWidget *view, platform::Scheduler &scheduler,
    bool updatesOnAppear, bool updatesOnUpdate, Callback callback)
    : QWidget(view), m_scheduler(scheduler), m_updatesOnUpdate(updatesOnUpdate),
      m_callback(std::move(callback))
{
    // With no size and transparent to the mouse, it takes no layout space and never takes presses
    // meant for the view's content; lower() keeps it behind its siblings.
    setFixedSize(0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    lower();
    if (updatesOnAppear)
        reportLater();
}

void HostingWindowFinder::viewUpdated()
{
    if (m_updatesOnUpdate)
        reportLater();
}

void HostingWindowFinder::reportLater()
{
    // The window is read when the work runs, not now.
    m_scheduler.async(this, [this] {
        if (m_callback)
            m_callback(WindowHelper::hostingWindow(this));
    });
}

HostingWindowFinder *onHostingWindow(QWidget *view, platform::Scheduler &scheduler,
    bool updatesOnAppear, bool updatesOnUpdate, HostingWindowFinder::Callback callback)
{
    return new HostingWindowFinder(
        view, scheduler, updatesOnAppear, updatesOnUpdate, std::move(callback));
}

} // namespace kestrin
