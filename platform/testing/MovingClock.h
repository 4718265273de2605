#pragma once

#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "platform/testing/VirtualTime.h"

namespace platform::testing {

// A VirtualTime whose monotonic reading moves forward by a step at every read, as a real clock
// does between two reads in one turn of the main loop; its queue is the VirtualTime's own.
// Code that takes two readings of "now" for one moment sees them differ here, as it would on
// screen, and not on the VirtualTime, where time stands still until the test advances it.
class MovingClock final : public Clock, public Scheduler
{
public:
    explicit MovingClock(VirtualTime &time, double stepPerRead = 1e-6)
        : m_time(time), m_step(stepPerRead)
    {
    }

    void setStepPerRead(double seconds) { m_step = seconds; }

    // Clock
    QDateTime now() const override { return m_time.now(); }
    double monotonic() const override { return m_time.monotonic() + (m_ahead += m_step); }

    // Scheduler
    const Clock &clock() const override { return *this; }
    TaskId async(QObject *context, std::function<void()> work) override
    {
        return m_time.async(context, std::move(work));
    }
    TaskId after(double seconds, QObject *context, std::function<void()> work) override
    {
        return m_time.after(seconds, context, std::move(work));
    }
    TaskId every(double seconds, QObject *context, std::function<void()> work) override
    {
        return m_time.every(seconds, context, std::move(work));
    }
    void cancel(TaskId id) override { m_time.cancel(id); }
    bool isPending(TaskId id) const override { return m_time.isPending(id); }

private:
    VirtualTime &m_time;
    double m_step;
    // How far the reads have moved it past the VirtualTime.
    mutable double m_ahead = 0;
};

} // namespace platform::testing
