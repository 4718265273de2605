#include "platform/Scheduler.h"

#include <QTimer>

#include <cmath>

namespace platform {

// The timer is deleted later, never inside its own timeout signal.
struct QtScheduler::Entry
{
    ~Entry()
    {
        timer->stop();
        timer->deleteLater();
    }
    QTimer *timer = new QTimer;
    QPointer<QObject> context;
    bool hasContext = false;
    bool repeating = false;
    std::function<void()> work;
};

QtScheduler::QtScheduler(QObject *parent) : QObject(parent) {}

QtScheduler::~QtScheduler()
{
    for (auto &[id, entry] : m_tasks)
        delete entry;
}

TaskId QtScheduler::async(QObject *context, std::function<void()> work)
{
    return start(0, false, context, std::move(work));
}

TaskId QtScheduler::after(double seconds, QObject *context, std::function<void()> work)
{
    return start(seconds, false, context, std::move(work));
}

TaskId QtScheduler::every(double seconds, QObject *context, std::function<void()> work)
{
    return start(seconds, true, context, std::move(work));
}

TaskId QtScheduler::start(double seconds, bool repeating, QObject *context, std::function<void()> work)
{
    const TaskId id = m_nextId++;
    auto *entry = new Entry;
    entry->context = context;
    entry->hasContext = context != nullptr;
    entry->repeating = repeating;
    entry->work = std::move(work);
    entry->timer->setTimerType(Qt::PreciseTimer);
    entry->timer->setSingleShot(!repeating);
    double ms = std::isfinite(seconds) ? std::max(0.0, seconds * 1000.0) : 0.0;
    entry->timer->setInterval(int(std::min(ms, double(std::numeric_limits<int>::max()))));
    QObject::connect(entry->timer, &QTimer::timeout, this, [this, id] {
        auto it = m_tasks.find(id);
        if (it == m_tasks.end())
            return;
        Entry *e = it->second;
        if (e->hasContext && !e->context) {
            m_tasks.erase(it);
            delete e;
            return;
        }
        if (!e->repeating)
            m_tasks.erase(it);
        auto work = e->repeating ? e->work : std::move(e->work);
        if (!e->repeating)
            delete e;
        work();
    });
    m_tasks.emplace(id, entry);
    entry->timer->start();
    return id;
}

void QtScheduler::cancel(TaskId id)
{
    auto it = m_tasks.find(id);
    if (it == m_tasks.end())
        return;
    delete it->second;
    m_tasks.erase(it);
}

bool QtScheduler::isPending(TaskId id) const
{
    return m_tasks.count(id) != 0;
}

} // namespace platform
