#pragma once

#include "platform/Scheduler.h"

#include <QPointer>

#include <algorithm>
#include <map>
#include <vector>

namespace lumaro::testing {

// The main queue of a busy machine: time runs on while nothing runs, and a turn of the loop then
// runs what had fallen due by the turn's start, oldest first, at the time it finally runs. A
// repeating task that fell behind runs once and is due again an interval later, as a late timer.
class BusyMainQueue final : public platform::Scheduler
{
public:
    explicit BusyMainQueue(const platform::Clock &clock) : m_clock(clock) { }

    const platform::Clock &clock() const override { return m_clock; }
    platform::TaskId async(QObject *context, std::function<void()> work) override
    {
        return add(0, 0, context, std::move(work));
    }
    platform::TaskId after(double seconds, QObject *context, std::function<void()> work) override
    {
        return add(seconds, 0, context, std::move(work));
    }
    platform::TaskId every(double seconds, QObject *context, std::function<void()> work) override
    {
        return add(seconds, seconds, context, std::move(work));
    }
    void cancel(platform::TaskId id) override { m_tasks.erase(id); }
    bool isPending(platform::TaskId id) const override { return m_tasks.count(id) != 0; }

    void turn()
    {
        const double now = m_clock.monotonic();
        std::vector<std::pair<double, platform::TaskId>> due;
        for (const auto &[id, task] : m_tasks) {
            if (task.deadline <= now)
                due.emplace_back(task.deadline, id);
        }
        std::sort(due.begin(), due.end());
        for (const auto &[deadline, id] : due) {
            auto it = m_tasks.find(id);
            if (it == m_tasks.end())
                continue; // cancelled by an earlier task
            Task &task = it->second;
            if (task.hasContext && !task.context) {
                m_tasks.erase(it);
                continue;
            }
            std::function<void()> work;
            if (task.interval > 0) {
                work = task.work;
                task.deadline = now + task.interval;
            } else {
                work = std::move(task.work);
                m_tasks.erase(it);
            }
            work();
        }
    }

private:
    struct Task
    {
        double deadline;
        double interval;
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> work;
    };

    platform::TaskId add(
        double seconds, double interval, QObject *context, std::function<void()> work)
    {
        const platform::TaskId id = m_next++;
        m_tasks.emplace(id,
            Task {m_clock.monotonic() + std::max(seconds, 0.0), interval, context,
                context != nullptr, std::move(work)});
        return id;
    }

    const platform::Clock &m_clock;
    platform::TaskId m_next = 1;
    std::map<platform::TaskId, Task> m_tasks;
};

} // namespace lumaro::testing
