#pragma once

#include "platform/Scheduler.h"

#include <QThread>

#include <memory>

namespace platform {

// A serial queue of its own: a QThread with a QtScheduler living in it. Work runs on that thread
// in order of deadline; scheduling and cancelling are safe from any thread. Destroying the queue
// drops what has not started and waits for what runs, so destroy it from another thread than its
// own. Keep model state on the main thread: work here hands its results back through the main
// Scheduler.
class WorkerQueue final : public Scheduler
{
public:
    explicit WorkerQueue(const QString &name = QStringLiteral("WorkerQueue"));
    ~WorkerQueue() override;
    WorkerQueue(const WorkerQueue &) = delete;
    WorkerQueue &operator=(const WorkerQueue &) = delete;

    const Clock &clock() const override { return m_scheduler->clock(); }
    TaskId async(QObject *context, std::function<void()> work) override;
    TaskId after(double seconds, QObject *context, std::function<void()> work) override;
    TaskId every(double seconds, QObject *context, std::function<void()> work) override;
    void cancel(TaskId id) override;
    bool isPending(TaskId id) const override;

    QThread *thread() const { return m_thread.get(); }

private:
    std::unique_ptr<QThread> m_thread;
    QtScheduler *m_scheduler;
};

} // namespace platform
