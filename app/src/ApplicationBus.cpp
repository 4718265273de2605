/*
 * Puts the running copy on the session bus. ApplicationBusObject answers the intents slots, and
 * the adaptor it creates answers org.freedesktop.Application, both through the handlers given at
 * construction. ApplicationBus registers that object before asking for the name. When the name is
 * taken, it withdraws the object and asks the owner to activate. m_registered and m_ownsName
 * record what succeeded, so the destructor undoes only that.
 */
#include "app/src/ApplicationBus.h"

#include "app/src/TaskIntents.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace lumaro {

namespace {

// QtDBus sends a non-const reference parameter as an output argument, so the reply carries the raw
// response code followed by the enabled state.
int answer(const TaskIntentResponse &response, bool &isEnabled)
{
    isEnabled = response.isEnabled;
    return rawValue(response.code);
}

} // namespace

ApplicationBusObject::ApplicationBusObject(ApplicationBusHandlers handlers, QObject *parent)
    : QObject(parent), m_handlers(std::move(handlers))
{
    // Parented to this object, the adaptor lives as long as it does; ExportAdaptors at
    // registration publishes its interface at the same path.
    new FreedesktopApplicationAdaptor(this);
}

int ApplicationBusObject::GetState(bool &isEnabled)
{
    // intents is dereferenced without a check, so it must be set before any intents call can
    // arrive.
    return answer(m_handlers.intents->handleGetStateTask(), isEnabled);
}

int ApplicationBusObject::TurnOn(bool &isEnabled)
{
    return answer(m_handlers.intents->handleTurnOnTask(), isEnabled);
}

int ApplicationBusObject::TurnOff(bool &isEnabled)
{
    return answer(m_handlers.intents->handleTurnOffTask(), isEnabled);
}

FreedesktopApplicationAdaptor::FreedesktopApplicationAdaptor(ApplicationBusObject *parent)
    : QDBusAbstractAdaptor(parent), m_object(parent)
{
}

void FreedesktopApplicationAdaptor::Activate(const QVariantMap &)
{
    // Each freedesktop method runs its handler only when one is set; with none, the caller still
    // gets an empty reply.
    if (m_object->handlers().activate)
        m_object->handlers().activate();
}

void FreedesktopApplicationAdaptor::Open(const QStringList &uris, const QVariantMap &)
{
    if (m_object->handlers().open)
        m_object->handlers().open(uris);
}

// The parameter and platform data are ignored, and the handler's false for an unknown name is not
// reported back.
void FreedesktopApplicationAdaptor::ActivateAction(
    const QString &actionName, const QVariantList &, const QVariantMap &)
{
    if (m_object->handlers().activateAction)
        m_object->handlers().activateAction(actionName);
}

ApplicationBus::ApplicationBus(
    QDBusConnection connection, QString appId, ApplicationBusHandlers handlers, QObject *parent)
    : QObject(parent), m_connection(std::move(connection)), m_appId(std::move(appId)),
      m_object(new ApplicationBusObject(std::move(handlers), this))
{
}

ApplicationBus::~ApplicationBus()
{
    // Releases the name before the object, the reverse of the order claim() used.
    if (m_ownsName)
        m_connection.unregisterService(m_appId);
    if (m_registered)
        m_connection.unregisterObject(objectPath(m_appId));
}

QString ApplicationBus::objectPath(const QString &appId)
{
    // Example: "app.lumaro.Lumaro" becomes "/app.lumaro.Lumaro", then "/app/lumaro/Lumaro";
    // hyphens become underscores because path elements allow only letters, digits and underscores.
    QString path = QLatin1Char('/') + appId;
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    path.replace(QLatin1Char('-'), QLatin1Char('_'));
    return path;
}

QString ApplicationBus::intentsInterface(const QString &appId)
{
    return appId + QStringLiteral(".Intents");
}

ApplicationBus::Claim ApplicationBus::claim()
{
    if (!m_connection.isConnected()) {
        m_log.error("No session bus: intents and the single running copy are not available.");
        return Claim::noBus;
    }
    // ExportScriptableSlots publishes GetState, TurnOn and TurnOff under "<id>.Intents".
    m_registered = m_connection.registerObject(objectPath(m_appId), intentsInterface(m_appId),
        m_object, QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportAdaptors);
    // A failed registration is only logged; the name is still requested, so this copy can become
    // primary without intents.
    if (!m_registered)
        m_log.error("Unable to register '%s' on the session bus.", objectPath(m_appId));
    // DontQueueService fails at once instead of waiting for the name; DontAllowReplacement keeps a
    // later start from taking it.
    const auto reply = m_connection.interface()->registerService(m_appId,
        QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_ownsName = true;
        return Claim::primary;
    }
    // Another copy answers for the name: ours would only ever duplicate its overlay.
    if (m_registered) {
        m_connection.unregisterObject(objectPath(m_appId));
        m_registered = false;
    }
    // An invalid reply means the request itself failed, so no running copy is contacted.
    if (!reply.isValid()) {
        m_log.error("Unable to request the bus name '%s': %s", m_appId, reply.error().message());
        return Claim::noBus;
    }
    // The activation result is ignored: secondary is reported even when the call fails.
    activateRunningCopy(m_connection, m_appId);
    return Claim::secondary;
}

bool ApplicationBus::activateRunningCopy(QDBusConnection connection, const QString &appId)
{
    QDBusMessage call = QDBusMessage::createMethodCall(appId, objectPath(appId),
        QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
    // Activate takes one map of platform data; an empty map is sent.
    call << QVariantMap();
    // With a local loop, so a caller in the same process as the running copy cannot deadlock.
    const QDBusMessage reply = connection.call(call, QDBus::BlockWithGui, 5000);
    // An error reply or the 5000 ms timeout yields an error message, hence false.
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace lumaro
