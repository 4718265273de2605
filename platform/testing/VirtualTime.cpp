/*
 * Implements a test clock and task queue on integer nanoseconds. All scheduling goes through
 * schedule(), which converts the delays and stamps each task with a rising id that serves both as
 * its map key and as its tie-break order. advance() repeatedly picks the earliest due task, moves
 * time to its deadline and runs it, then settles time at the requested end. Wall time is monotonic
 * time plus a base that setWallTime() shifts.
 */
#include "platform/testing/VirtualTime.h"

#include <cmath>

namespace platform::testing {

namespace {
qint64 toNanos(double seconds)
{
    // Negative, zero, NaN and infinite delays all become 0, meaning due now; delays are capped at
    // 1e9 seconds so the product, at most 1e18, fits in qint64.
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    return qint64(std::llround(std::min(seconds, 1e9) * 1e9));
}
} // namespace

VirtualTime::VirtualTime(QDateTime wallStart) : m_wallAtZero(wallStart) {}

QDateTime VirtualTime::now() const
{
    // Truncates to whole milliseconds: at 1.9999 ms of monotonic time the wall clock reads the
    // start plus 1 ms.
    return m_wallAtZero.addMSecs(m_nanos / 1000000);
}

void VirtualTime::setWallTime(const QDateTime &wall)
{
    // Picks the base so that now() returns `wall` at the current monotonic time.
    m_wallAtZero = wall.addMSecs(-(m_nanos / 1000000));
}

TaskId VirtualTime::schedule(double seconds, double interval, QObject *context,
                             std::function<void()> work)
{
    const TaskId id = m_nextId++;
    // hasContext is stored apart from the QPointer because a null QPointer cannot tell a destroyed
    // context from one that was never given.
    m_tasks.emplace(id, Task{m_nanos + toNanos(seconds), id, toNanos(interval), context,
                             context != nullptr, std::move(work)});
    return id;
}

TaskId VirtualTime::async(QObject *context, std::function<void()> work)
{
    return schedule(0, 0, context, std::move(work));
}

TaskId VirtualTime::after(double seconds, QObject *context, std::function<void()> work)
{
    return schedule(seconds, 0, context, std::move(work));
}

TaskId VirtualTime::every(double seconds, QObject *context, std::function<void()> work)
{
    // A zero interval would spin forever in advance(); a millisecond is the floor.
    const double interval = std::isfinite(seconds) ? std::max(0.001, seconds) : 1.0;
    // The first run comes one interval after scheduling, not at once; a non-finite interval
    // becomes 1 s.
    return schedule(interval, interval, context, std::move(work));
}

void VirtualTime::cancel(TaskId id)
{
    m_tasks.erase(id);
}

bool VirtualTime::isPending(TaskId id) const
{
    return m_tasks.count(id) != 0;
}

std::optional<double> VirtualTime::nextDeadline() const
{
    std::optional<qint64> best;
    for (const auto &[id, t] : m_tasks)
        if (!best || t.deadline < *best)
            best = t.deadline;
    if (!best)
        return std::nullopt;
    return double(*best) / 1e9;
}

void VirtualTime::advance(double seconds)
{
    // The end is fixed before any task runs, so a task scheduled during the loop runs in this call
    // only if its deadline is at or before that end.
    const qint64 end = m_nanos + toNanos(seconds);
    for (;;) {
        auto next = m_tasks.end();
        // A linear scan for the smallest (deadline, order) pair at or before the end, since the
        // map is keyed by id rather than by deadline.
        for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it) {
            if (it->second.deadline > end)
                continue;
            if (next == m_tasks.end() || it->second.deadline < next->second.deadline
                || (it->second.deadline == next->second.deadline
                    && it->second.order < next->second.order))
                next = it;
        }
        if (next == m_tasks.end())
            break;
        Task &task = next->second;
        // Time does not move backwards here, even for a deadline already behind it.
        m_nanos = std::max(m_nanos, task.deadline);
        // A task whose context has been destroyed is dropped without running.
        if (task.hasContext && !task.context) {
            m_tasks.erase(next);
            continue;
        }
        std::function<void()> work;
        if (task.interval > 0) {
            // Repeating work is copied, not moved, because the task stays in the map; the fresh
            // order puts it behind tasks already waiting with the same new deadline.
            work = task.work;
            task.deadline += task.interval;
            task.order = m_nextId++;
        } else {
            // One-shot work is moved out and its entry erased before it runs, so cancel() or
            // isPending() on its own id from inside the work already sees it gone.
            work = std::move(task.work);
            m_tasks.erase(next);
        }
        // The task reference is not used after this call, so the work may schedule or cancel tasks
        // freely.
        work();
    }
    // Time ends at the requested end even when the last task ran earlier.
    m_nanos = end;
}

} // namespace platform::testing
