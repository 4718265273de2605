#include "Kestrin/monitors/PowerSourceMonitorModel.h"

#include "Kestrin/monitors/BusCalls.h"

namespace kestrin {

PowerSourceMonitorModel::PowerSourceMonitorModel(platform::NotificationCenter &notifications,
    const QDBusConnection &bus, const QString &root, QObject *parent)
    : QObject(parent), m_notifications(notifications), m_provider(bus, root)
{
    updatePowerSources();
    startChangeSource();
    m_observer = m_notifications.addObserver(QString::fromLatin1(kDidChangeNotification), this,
        [this](const QVariant &) { updatePowerSources(); });
}

PowerSourceMonitorModel::~PowerSourceMonitorModel()
{
    m_notifications.removeObserver(m_observer);
}

void PowerSourceMonitorModel::startChangeSource()
{
    // Without a bus the model still works, refreshed only at creation.
    const QDBusConnection &bus = m_provider.bus();
    if (!bus.isConnected())
        return;
    platform::NotificationCenter *center = &m_notifications;
    m_changeSource = new DBusSignalRelay(
        bus,
        [center](
            const QDBusMessage &) { center->post(QString::fromLatin1(kDidChangeNotification)); },
        this);
    const QString service = QString::fromLatin1(PowerSourceInfoProvider::kService);
    const QString main = QString::fromLatin1(PowerSourceInfoProvider::kInterface);
    m_changeSource->subscribe(service, {}, main, QStringLiteral("DeviceAdded"));
    m_changeSource->subscribe(service, {}, main, QStringLiteral("DeviceRemoved"));
    // The main object's OnBattery and every device's level, state and times.
    m_changeSource->subscribe(service, {}, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
}

void PowerSourceMonitorModel::setPowerSources(const std::vector<SinglePowerSourceInfo> &value)
{
    emit objectWillChange();
    m_powerSources = value;
    emit powerSourcesChanged(m_powerSources);
}

void PowerSourceMonitorModel::setRemainingTimeEstimate(double value)
{
    emit objectWillChange();
    m_remainingTimeEstimate = value;
    emit remainingTimeEstimateChanged(value);
}

SinglePowerSourceInfo PowerSourceMonitorModel::firstPowerSource() const
{
    return m_powerSources.empty() ? SinglePowerSourceInfo() : m_powerSources.front();
}

void PowerSourceMonitorModel::updatePowerSources()
{
    // Published on every refresh: sources are equal by serial, which would hide level changes.
    setPowerSources(m_provider.powerSources());
    setRemainingTimeEstimate(m_provider.remainingTimeEstimate());
    m_log.debug("updatePowerSources");
}

} // namespace kestrin
