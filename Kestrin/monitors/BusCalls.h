#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace kestrin {

// Synchronous calls of the monitors' bus clients. The timeout is short: a hung daemon or player
// must not freeze the main thread for the bus's 25 s default.
struct BusCalls
{
    static constexpr int kTimeoutMs = 1000;

    // The reply's arguments, or none (with the bus's error text in `error`) when the call
    // failed, timed out or the connection is closed.
    static std::optional<QVariantList> call(const QDBusConnection &bus, const QString &service,
        const QString &path, const QString &interface, const QString &method,
        const QVariantList &arguments = {}, QString *error = nullptr);
    // The same call without waiting: `completion` runs later on this thread with the reply's
    // arguments, or none and the error's name ("" when the connection is closed). It never runs
    // once `context` is gone.
    using AsyncCompletion = std::function<void(std::optional<QVariantList>, const QString &)>;
    static void callAsync(const QDBusConnection &bus, const QString &service, const QString &path,
        const QString &interface, const QString &method, const QVariantList &arguments,
        QObject *context, AsyncCompletion completion);
    // Whether an error name says the peer did not answer in time (rather than refusing).
    static bool isTimeout(const QString &errorName);

    // org.freedesktop.DBus.Properties.Get, unwrapped from its variant.
    static std::optional<QVariant> property(const QDBusConnection &bus, const QString &service,
        const QString &path, const QString &interface, const QString &name,
        QString *error = nullptr);
    // org.freedesktop.DBus.Properties.GetAll.
    static std::optional<QVariantMap> allProperties(const QDBusConnection &bus,
        const QString &service, const QString &path, const QString &interface,
        QString *error = nullptr);
    // Whether a bus name has an owner now.
    static bool hasOwner(const QDBusConnection &bus, const QString &name);

    // An a{sv} value as a map: a QVariantMap as it is, a QDBusArgument of that signature
    // demarshalled; none for anything else.
    static std::optional<QVariantMap> toMap(const QVariant &value);
    // An "as" value (QStringList or a QDBusArgument of that signature); none for anything else.
    static std::optional<QStringList> toStringList(const QVariant &value);
};

// Receives bus signals for a monitor: every subscription made through it calls one handler with
// the whole message, and ends with it.
class DBusSignalRelay : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const QDBusMessage &)>;

    DBusSignalRelay(const QDBusConnection &bus, Handler handler, QObject *parent = nullptr);
    ~DBusSignalRelay() override;

    // An empty service matches any sender, an empty path any object. Returns false (the
    // connection is closed, or the arguments are not valid bus names) without subscribing.
    bool subscribe(
        const QString &service, const QString &path, const QString &interface, const QString &name);

public slots:
    void relay(const QDBusMessage &message);

private:
    struct Subscription
    {
        QString service, path, interface, name;
    };
    QDBusConnection m_bus;
    Handler m_handler;
    QList<Subscription> m_subscriptions;
};

} // namespace kestrin
