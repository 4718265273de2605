#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// The process's default notification centre: post by name with an optional object; observers
// are called synchronously, in the order they were added, with no object filter. An observer
// whose context object is gone is dropped. Safe to use from several threads: observers run on
// the posting thread, outside the centre's lock, so they may add, remove and post themselves.
class NotificationCenter
{
public:
    using ObserverId = std::uint64_t;
    using Observer = std::function<void(const QVariant &object)>;

    ObserverId addObserver(const QString &name, QObject *context, Observer observer);
    void removeObserver(ObserverId id);
    void post(const QString &name, const QVariant &object = {});

    std::size_t observerCount(const QString &name) const;

private:
    struct Entry
    {
        ObserverId id;
        QString name;
        QPointer<QObject> context;
        bool hasContext;
        Observer observer;
    };
    mutable QMutex m_mutex;
    std::vector<Entry> m_entries;
    ObserverId m_nextId = 1;
};

} // namespace platform
