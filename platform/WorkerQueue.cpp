/*
 * Forwards each scheduling call to a QtScheduler that lives on the queue's own QThread, so the
 * work runs on that thread. Teardown deletes the scheduler on that thread before stopping it.
 */
#include "platform/WorkerQueue.h"

namespace platform {

WorkerQueue::WorkerQueue(const QString &name)
    : m_thread(std::make_unique<QThread>()), m_scheduler(new QtScheduler)
{
    m_thread->setObjectName(name);
    // The scheduler is moved before start(), so its timers and queued work belong to the worker
    // thread from the first task on.
    m_scheduler->moveToThread(m_thread.get());
    m_thread->start();
}

WorkerQueue::~WorkerQueue()
{
    // The scheduler and its timers belong to the worker thread: delete them there.
    QMetaObject::invokeMethod(
        m_scheduler, [s = m_scheduler] { delete s; }, Qt::BlockingQueuedConnection);
    // The blocking invoke returns only once the scheduler is gone, so quitting the loop afterwards
    // strands nothing, and wait() joins the thread. Run from the worker thread itself, that
    // blocking invoke would never return.
    m_thread->quit();
    m_thread->wait();
}

TaskId WorkerQueue::async(QObject *context, std::function<void()> work)
{
    return m_scheduler->async(context, std::move(work));
}

TaskId WorkerQueue::after(double seconds, QObject *context, std::function<void()> work)
{
    return m_scheduler->after(seconds, context, std::move(work));
}

TaskId WorkerQueue::every(double seconds, QObject *context, std::function<void()> work)
{
    return m_scheduler->every(seconds, context, std::move(work));
}

void WorkerQueue::cancel(TaskId id)
{
    m_scheduler->cancel(id);
}

bool WorkerQueue::isPending(TaskId id) const
{
    return m_scheduler->isPending(id);
}

} // namespace platform
