#pragma once

#include "platform/Scheduler.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace kestrin {

// Runs only the most recently enqueued closure, `delay` seconds after it was enqueued, on the
// main queue; enqueueing again drops the pending one. Rapid changes of a setting thus end in one
// run with the last value.
//
// A pending run outlives the queuer itself (the queue holds it) but never its context: the owner
// whose state the closures touch. Main thread only.
class Queuer
{
public:
    Queuer(platform::Scheduler *scheduler, double delay, QObject *context = nullptr);
    Queuer(double delay, platform::Scheduler *scheduler, QObject *context = nullptr)
        : Queuer(scheduler, delay, context)
    {
    }
    Queuer(const Queuer &) = delete;
    Queuer &operator=(const Queuer &) = delete;

    double delay() const { return m_delay; }
    void enqueue(std::function<void()> work);
    // True while the last enqueued closure has neither run nor been replaced.
    bool isPending() const;

private:
    platform::Scheduler *m_scheduler;
    double m_delay;
    QPointer<QObject> m_context;
    bool m_hasContext;
    platform::TaskId m_workItem = 0;
};

} // namespace kestrin
