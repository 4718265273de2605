#include "platform/Scheduler.h"

#include <QThread>
#include <QTimer>

#include <cmath>
#include <limits>

namespace platform {

// The timer belongs to the scheduler's thread: it is created, stopped and deleted there only,
// and deleted later, never inside its own timeout signal.
struct QtScheduler::Entry
{
    ~Entry()
    {
        if (timer) {
            timer->stop();
            timer->deleteLater();
        }
    }
    QTimer *timer = nullptr;
    QPointer<QObject> context;
    bool hasContext = false;
    bool repeating = false;
    int interval = 0;
    std::function<void()> work;
};

QtScheduler::QtScheduler(QObject *parent) : QObject(parent)
{
}

QtScheduler::~QtScheduler()
{
    // Deleted outside the lock: what the work captured may cancel tasks as it goes.
    std::unordered_map<TaskId, Entry *> tasks;
    std::vector<Entry *> retired;
    {
        QMutexLocker lock(&m_mutex);
        tasks.swap(m_tasks);
        retired.swap(m_retired);
    }
    for (auto &[id, entry] : tasks)
        delete entry;
    for (Entry *entry : retired)
        delete entry;
}

int QtScheduler::intervalMilliseconds(double seconds, bool repeating)
{
    double ms = std::isfinite(seconds) ? std::max(0.0, std::ceil(seconds * 1000.0 - 1e-6)) : 0.0;
    if (std::isinf(seconds) && seconds > 0)
        ms = std::numeric_limits<int>::max();
    if (repeating)
        ms = std::max(ms, 1.0);
    return int(std::min(ms, double(std::numeric_limits<int>::max())));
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

TaskId QtScheduler::start(
    double seconds, bool repeating, QObject *context, std::function<void()> work)
{
    const int interval = intervalMilliseconds(seconds, repeating);
    auto *entry = new Entry;
    entry->context = context;
    entry->hasContext = context != nullptr;
    entry->repeating = repeating;
    entry->interval = interval;
    entry->work = std::move(work);
    TaskId id;
    {
        QMutexLocker lock(&m_mutex);
        id = m_nextId++;
        m_tasks.emplace(id, entry);
    }
    // Once published, the entry belongs to the scheduler's thread: it may already be gone.
    if (QThread::currentThread() == thread()) {
        arm(id, -1);
    } else {
        const double deadline = m_clock.monotonic() + interval / 1000.0;
        QMetaObject::invokeMethod(
            this, [this, id, deadline] { arm(id, deadline); }, Qt::QueuedConnection);
    }
    return id;
}

// On the scheduler's thread. `deadline` < 0: the full interval from now.
void QtScheduler::arm(TaskId id, double deadline)
{
    QMutexLocker lock(&m_mutex);
    auto it = m_tasks.find(id);
    if (it == m_tasks.end())
        return;
    Entry *entry = it->second;
    entry->timer = new QTimer;
    entry->timer->setTimerType(Qt::PreciseTimer);
    entry->timer->setSingleShot(!entry->repeating);
    QObject::connect(entry->timer, &QTimer::timeout, this, [this, id] { fire(id); });
    int first = entry->interval;
    if (deadline >= 0)
        first = intervalMilliseconds(deadline - m_clock.monotonic(), false);
    if (entry->repeating && first != entry->interval) {
        // The first run comes after what is left of the delay, then the timer repeats.
        entry->timer->setInterval(first);
        QObject::connect(
            entry->timer, &QTimer::timeout, entry->timer,
            [timer = entry->timer, interval = entry->interval] { timer->setInterval(interval); },
            Qt::SingleShotConnection);
    } else {
        entry->timer->setInterval(first);
    }
    entry->timer->start();
}

void QtScheduler::fire(TaskId id)
{
    std::function<void()> work;
    Entry *finished = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        auto it = m_tasks.find(id);
        if (it == m_tasks.end())
            return;
        Entry *e = it->second;
        if (e->hasContext && !e->context) {
            m_tasks.erase(it);
            finished = e;
        } else if (e->repeating) {
            work = e->work;
        } else {
            m_tasks.erase(it);
            work = std::move(e->work);
            finished = e;
        }
    }
    delete finished;
    if (work)
        work();
}

void QtScheduler::cancel(TaskId id)
{
    Entry *entry = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        auto it = m_tasks.find(id);
        if (it == m_tasks.end())
            return;
        entry = it->second;
        m_tasks.erase(it);
    }
    if (!entry->timer || QThread::currentThread() == thread()) {
        delete entry;
        return;
    }
    // Its timer must be deleted on the scheduler's thread. Kept in m_retired until then, so the
    // destructor still finds it if the scheduler goes first.
    {
        QMutexLocker lock(&m_mutex);
        m_retired.push_back(entry);
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            std::vector<Entry *> retired;
            {
                QMutexLocker lock(&m_mutex);
                retired.swap(m_retired);
            }
            for (Entry *e : retired)
                delete e;
        },
        Qt::QueuedConnection);
}

bool QtScheduler::isPending(TaskId id) const
{
    QMutexLocker lock(&m_mutex);
    return m_tasks.count(id) != 0;
}

} // namespace platform
