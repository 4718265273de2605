#pragma once

#include "platform/Logger.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace lumaro {

class TaskIntents;

// What the running copy answers on the session bus.
struct ApplicationBusHandlers
{
    // org.freedesktop.Application.Activate: a second start, the launcher or the desktop.
    std::function<void()> activate;
    // A desktop-file action; false when the name is unknown.
    std::function<bool(const QString &)> activateAction;
    // URLs handed to Open; only our own scheme means anything.
    std::function<void(const QStringList &)> open;
    TaskIntents *intents = nullptr;
};

// The intents interface ("<application id>.Intents": GetState, TurnOn, TurnOff, each answering
// the response code and the enabled state) and org.freedesktop.Application, both at the
// application id's object path.
class ApplicationBusObject final : public QObject
{
    Q_OBJECT
public:
    explicit ApplicationBusObject(ApplicationBusHandlers handlers, QObject *parent = nullptr);
    const ApplicationBusHandlers &handlers() const { return m_handlers; }

public slots:
    Q_SCRIPTABLE int GetState(bool &isEnabled);
    Q_SCRIPTABLE int TurnOn(bool &isEnabled);
    Q_SCRIPTABLE int TurnOff(bool &isEnabled);

private:
    ApplicationBusHandlers m_handlers;
};

class FreedesktopApplicationAdaptor final : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    explicit FreedesktopApplicationAdaptor(ApplicationBusObject *parent);

public slots:
    void Activate(const QVariantMap &platformData);
    void Open(const QStringList &uris, const QVariantMap &platformData);
    void ActivateAction(
        const QString &actionName, const QVariantList &parameter, const QVariantMap &platformData);

private:
    ApplicationBusObject *m_object;
};

// Claims the application id on the session bus: the objects first, then the name, so nobody
// can call the name before it answers. A copy that finds the name taken asks the running copy
// to activate and reports `secondary`.
class ApplicationBus final : public QObject
{
    Q_OBJECT
public:
    enum class Claim { primary, secondary, noBus };

    ApplicationBus(QDBusConnection connection, QString appId, ApplicationBusHandlers handlers,
        QObject *parent = nullptr);
    ~ApplicationBus() override;

    Claim claim();

    // "/app/lumaro/Lumaro" for "app.lumaro.Lumaro".
    static QString objectPath(const QString &appId);
    static QString intentsInterface(const QString &appId);
    // Calls Activate on the copy that owns the name. False when the call failed.
    static bool activateRunningCopy(QDBusConnection connection, const QString &appId);

private:
    QDBusConnection m_connection;
    QString m_appId;
    ApplicationBusObject *m_object;
    bool m_registered = false;
    bool m_ownsName = false;
    platform::Logger m_log {QStringLiteral("CursorApp")};
};

} // namespace lumaro
