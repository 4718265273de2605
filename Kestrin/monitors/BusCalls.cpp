/*
 * Wraps blocking and non-blocking bus method calls with a one-second timeout, turning failures
 * into an empty optional plus error text. Property reads and the name-owner check are built on top
 * of call. toMap and toStringList unpack values that Qt may hand over either already converted or
 * as a raw QDBusArgument. DBusSignalRelay routes every signal match it makes into one handler and,
 * in its destructor, removes the matches it recorded.
 */
#include "Kestrin/monitors/BusCalls.h"

#include <QDBusArgument>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace kestrin {

std::optional<QVariantList> BusCalls::call(const QDBusConnection &bus, const QString &service,
    const QString &path, const QString &interface, const QString &method,
    const QVariantList &arguments, QString *error)
{
    // Checked first, so a closed connection fails at once with its own text instead of a generic
    // bus error.
    if (!bus.isConnected()) {
        if (error)
            *error = QStringLiteral("not connected to the bus");
        return std::nullopt;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // Blocks the calling thread for up to kTimeoutMs (1000 ms); an error reply or a timeout comes
    // back as a message that is not a ReplyMessage.
    const QDBusMessage reply = bus.call(message, QDBus::Block, kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        // An error without a name becomes "no reply"; otherwise the text is the name, ": " and the
        // message.
        if (error)
            *error = reply.errorName().isEmpty()
                ? QStringLiteral("no reply")
                : reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
        return std::nullopt;
    }
    return reply.arguments();
}

void BusCalls::callAsync(const QDBusConnection &bus, const QString &service, const QString &path,
    const QString &interface, const QString &method, const QVariantList &arguments,
    QObject *context, AsyncCompletion completion)
{
    if (!bus.isConnected()) {
        // Still later, as a caller of an asynchronous call expects.
        QMetaObject::invokeMethod(
            context, [completion = std::move(completion)] { completion(std::nullopt, QString()); },
            Qt::QueuedConnection);
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // The watcher is a child of context, so it is deleted with it if the call is still pending.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, kTimeoutMs), context);
    // With context as the receiver, the connection ends when context is destroyed, so completion
    // never runs afterwards.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
        [completion = std::move(completion)](QDBusPendingCallWatcher *finished) {
            // deleteLater rather than delete, because the watcher is still emitting finished.
            finished->deleteLater();
            const QDBusMessage reply = finished->reply();
            if (reply.type() != QDBusMessage::ReplyMessage) {
                // Only the error's name is passed here, while call also appends the message.
                completion(std::nullopt,
                    reply.errorName().isEmpty() ? QStringLiteral("no reply") : reply.errorName());
                return;
            }
            completion(reply.arguments(), QString());
        });
}

bool BusCalls::isTimeout(const QString &errorName)
{
    // Exact matches only; any other name, including the empty string of a closed connection, is
    // not a timeout.
    return errorName == QLatin1String("org.freedesktop.DBus.Error.NoReply")
        || errorName == QLatin1String("org.freedesktop.DBus.Error.Timeout")
        || errorName == QLatin1String("org.freedesktop.DBus.Error.TimedOut");
}

std::optional<QVariant> BusCalls::property(const QDBusConnection &bus, const QString &service,
    const QString &path, const QString &interface, const QString &name, QString *error)
{
    const auto reply = call(bus, service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"), {interface, name}, error);
    // Get answers with one variant argument; a missing or non-variant one is malformed.
    if (!reply || reply->isEmpty() || !reply->first().canConvert<QDBusVariant>()) {
        // "malformed reply" overwrites `error` only when the call itself succeeded; a failed call
        // keeps the bus's error text.
        if (reply && error)
            *error = QStringLiteral("malformed reply");
        return std::nullopt;
    }
    return reply->first().value<QDBusVariant>().variant();
}

std::optional<QVariantMap> BusCalls::allProperties(const QDBusConnection &bus,
    const QString &service, const QString &path, const QString &interface, QString *error)
{
    const auto reply = call(bus, service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("GetAll"), {interface}, error);
    if (!reply)
        return std::nullopt;
    // An empty reply, or one that is not an a{sv} map, gives none and "malformed reply".
    auto map = reply->isEmpty() ? std::nullopt : toMap(reply->first());
    if (!map && error)
        *error = QStringLiteral("malformed reply");
    return map;
}

bool BusCalls::hasOwner(const QDBusConnection &bus, const QString &name)
{
    const auto reply
        = call(bus, QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"), {name});
    // Any failure or a non-bool reply counts as no owner; the call's error text is discarded.
    return reply && !reply->isEmpty() && reply->first().typeId() == QMetaType::Bool
        && reply->first().toBool();
}

std::optional<QVariantMap> BusCalls::toMap(const QVariant &value)
{
    // Qt may already have converted the value; then it is returned as it is.
    if (value.typeId() == QMetaType::QVariantMap)
        return value.toMap();
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    // The signature is checked before demarshalling, so a value of another type is rejected rather
    // than misread.
    if (argument.currentSignature() != QLatin1String("a{sv}"))
        return std::nullopt;
    QVariantMap map;
    argument >> map;
    return map;
}

std::optional<QStringList> BusCalls::toStringList(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("as"))
        return std::nullopt;
    QStringList list;
    argument >> list;
    return list;
}

DBusSignalRelay::DBusSignalRelay(const QDBusConnection &bus, Handler handler, QObject *parent)
    : QObject(parent), m_bus(bus), m_handler(std::move(handler))
{
}

DBusSignalRelay::~DBusSignalRelay()
{
    // Each recorded match is removed with the same arguments and slot it was added with; only
    // successful subscriptions were recorded, so each disconnect pairs with one connect.
    for (const Subscription &s : std::as_const(m_subscriptions))
        m_bus.disconnect(s.service, s.path, s.interface, s.name, this, SLOT(relay(QDBusMessage)));
}

bool DBusSignalRelay::subscribe(
    const QString &service, const QString &path, const QString &interface, const QString &name)
{
    if (!m_bus.isConnected())
        return false;
    // The match is recorded only after connect succeeds.
    if (!m_bus.connect(service, path, interface, name, this, SLOT(relay(QDBusMessage))))
        return false;
    m_subscriptions.append({service, path, interface, name});
    return true;
}

void DBusSignalRelay::relay(const QDBusMessage &message)
{
    // With an empty handler every signal is dropped.
    if (m_handler)
        m_handler(message);
}

} // namespace kestrin
