#pragma once

#include "platform/Clock.h"

#include <QMutex>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace platform {

using TaskId = std::uint64_t;

// The main queue: work runs later on the main thread, never inline. Every task may name a
// context object; a task whose context is gone by then does not run. Delays are in seconds.
class Scheduler
{
public:
    virtual ~Scheduler() = default;

    virtual const Clock &clock() const = 0;

    // Runs on a later turn of the main loop.
    virtual TaskId async(QObject *context, std::function<void()> work) = 0;
    // Runs once, `seconds` from now (monotonic).
    virtual TaskId after(double seconds, QObject *context, std::function<void()> work) = 0;
    // Runs every `seconds` until cancelled or the context is gone.
    virtual TaskId every(double seconds, QObject *context, std::function<void()> work) = 0;
    // Cancelling a task that already ran, or 0, does nothing.
    virtual void cancel(TaskId id) = 0;
    virtual bool isPending(TaskId id) const = 0;
};

// A queue over precise QTimers, running its work on the thread the scheduler lives in (the main
// thread for the main queue). Scheduling and cancelling are safe from any thread: calls from
// another thread are handed to the scheduler's own thread, and a delay counts from the call.
class QtScheduler final : public QObject, public Scheduler
{
public:
    explicit QtScheduler(QObject *parent = nullptr);
    ~QtScheduler() override;

    const Clock &clock() const override { return m_clock; }
    TaskId async(QObject *context, std::function<void()> work) override;
    TaskId after(double seconds, QObject *context, std::function<void()> work) override;
    TaskId every(double seconds, QObject *context, std::function<void()> work) override;
    void cancel(TaskId id) override;
    bool isPending(TaskId id) const override;

    // Timer interval for a delay: whole milliseconds, rounded up so that work never runs before
    // its deadline; repeating timers get at least 1 ms so they cannot spin.
    static int intervalMilliseconds(double seconds, bool repeating);

private:
    TaskId start(double seconds, bool repeating, QObject *context, std::function<void()> work);
    void arm(TaskId id, double deadline);
    void fire(TaskId id);

    SystemClock m_clock;
    mutable QMutex m_mutex;
    TaskId m_nextId = 1;
    struct Entry;
    std::unordered_map<TaskId, Entry *> m_tasks;
    // Cancelled from another thread, waiting to be deleted on the scheduler's own.
    std::vector<Entry *> m_retired;
};

} // namespace platform
