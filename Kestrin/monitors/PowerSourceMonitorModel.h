#pragma once

#include "Kestrin/monitors/PowerSourceInfoProvider.h"
#include "Kestrin/monitors/SinglePowerSourceInfo.h"
#include "platform/Logger.h"
#include "platform/NotificationCenter.h"

#include <QDBusConnection>
#include <QObject>

#include <vector>

namespace kestrin {

class DBusSignalRelay;

// The machine's power sources and the remaining battery time, refreshed at creation and on every
// "powerSourcesDidChange": the power daemon's device and property signals post it.
class PowerSourceMonitorModel : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kDidChangeNotification = "powerSourcesDidChange";

    PowerSourceMonitorModel(platform::NotificationCenter &notifications,
        const QDBusConnection &bus = QDBusConnection::systemBus(), const QString &root = {},
        QObject *parent = nullptr);
    ~PowerSourceMonitorModel() override;

    const std::vector<SinglePowerSourceInfo> &powerSources() const { return m_powerSources; }
    void setPowerSources(const std::vector<SinglePowerSourceInfo> &value);
    // Seconds.
    double remainingTimeEstimate() const { return m_remainingTimeEstimate; }
    void setRemainingTimeEstimate(double value);

    // The first source, or one with every field missing.
    SinglePowerSourceInfo firstPowerSource() const;

    // One refresh (what every change notification does).
    void updatePowerSources();

    const PowerSourceInfoProvider &provider() const { return m_provider; }

signals:
    void objectWillChange();
    void powerSourcesChanged(const std::vector<SinglePowerSourceInfo> &value);
    void remainingTimeEstimateChanged(double value);

private:
    void startChangeSource();

    platform::NotificationCenter &m_notifications;
    PowerSourceInfoProvider m_provider;
    DBusSignalRelay *m_changeSource = nullptr;
    platform::NotificationCenter::ObserverId m_observer = 0;
    std::vector<SinglePowerSourceInfo> m_powerSources;
    double m_remainingTimeEstimate = 0;
    platform::Logger m_log {QStringLiteral("PowerSourceInfoProvider")};
};

} // namespace kestrin
