/*
 * Keeps observers in one mutex-guarded vector, each entry holding an increasing id, a name, an
 * optional guarded context and a callback. post() first collects the ids that match under the
 * lock, then looks each one up again and calls a copy of its callback with the lock released. This
 * is what lets callbacks add, remove or post. Entries whose context object was destroyed are
 * purged at each post and left out of the count.
 */
#include "platform/NotificationCenter.h"

#include <algorithm>

namespace platform {

NotificationCenter::ObserverId NotificationCenter::addObserver(
    const QString &name, QObject *context, Observer observer)
{
    QMutexLocker lock(&m_mutex);
    const ObserverId id = m_nextId++;
    // hasContext tells an observer registered without a context apart from one whose QPointer has
    // since gone null. Only the second kind is dropped.
    m_entries.push_back({id, name, context, context != nullptr, std::move(observer)});
    return id;
}

void NotificationCenter::removeObserver(ObserverId id)
{
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_entries, [id](const Entry &e) { return e.id == id; });
}

void NotificationCenter::post(const QString &name, const QVariant &object)
{
    // Observers may add or remove observers while being called: deliver to a snapshot of ids,
    // and skip one removed before its turn.
    std::vector<ObserverId> ids;
    {
        QMutexLocker lock(&m_mutex);
        std::erase_if(m_entries, [](const Entry &e) { return e.hasContext && !e.context; });
        for (const Entry &e : m_entries)
            if (e.name == name)
                ids.push_back(e.id);
    }
    for (ObserverId id : ids) {
        Observer observer;
        {
            QMutexLocker lock(&m_mutex);
            auto it = std::find_if(
                m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; });
            // The entry may have been removed, or its context destroyed, by an earlier callback in
            // this same post.
            if (it == m_entries.end() || (it->hasContext && !it->context))
                continue;
            observer = it->observer;
        }
        if (observer)
            observer(object);
    }
}

std::size_t NotificationCenter::observerCount(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    return std::count_if(m_entries.begin(), m_entries.end(),
        [&](const Entry &e) { return e.name == name && (!e.hasContext || e.context); });
}

} // namespace platform
