#pragma once

#include "platform/Clock.h"
#include "platform/Scheduler.h"

#include <QDateTime>

#include <map>

namespace platform::testing {

// A fake clock and main queue: time stands still until the test advances it. Tasks run in
// deadline order (then in the order they were scheduled), with now() set to each task's deadline
// while it runs. async() work runs on the next advance, even advance(0). Monotonic time starts
// at 0.
class VirtualTime final : public Clock, public Scheduler
{
public:
    explicit VirtualTime(QDateTime wallStart = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC));

    // Clock
    QDateTime now() const override;
    double monotonic() const override { return double(m_nanos) / 1e9; }

    // Scheduler
    const Clock &clock() const override { return *this; }
    TaskId async(QObject *context, std::function<void()> work) override;
    TaskId after(double seconds, QObject *context, std::function<void()> work) override;
    TaskId every(double seconds, QObject *context, std::function<void()> work) override;
    void cancel(TaskId id) override;
    bool isPending(TaskId id) const override;

    // Runs everything due within `seconds`, then leaves time at now + seconds.
    void advance(double seconds);
    // Runs what is due now (async work included).
    void runPending() { advance(0); }
    // Moves the wall clock only (monotonic time and deadlines are unaffected).
    void setWallTime(const QDateTime &wall);

    std::size_t pendingCount() const { return m_tasks.size(); }
    // Deadline (monotonic seconds) of the next task, if any.
    std::optional<double> nextDeadline() const;

private:
    struct Task
    {
        qint64 deadline; // nanoseconds
        TaskId order;
        qint64 interval; // nanoseconds; 0 for one-shot
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> work;
    };
    TaskId schedule(double seconds, double interval, QObject *context, std::function<void()> work);

    // Integer nanoseconds from 0, so sums of delays compare exactly.
    qint64 m_nanos = 0;
    QDateTime m_wallAtZero; // wall time when m_monotonic was 0
    TaskId m_nextId = 1;
    std::map<TaskId, Task> m_tasks;
};

} // namespace platform::testing
