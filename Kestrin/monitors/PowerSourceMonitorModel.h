#pragma once

#include "Kestrin/monitors/PowerSourceInfoProvider.h"
#include "Kestrin/monitors/SinglePowerSourceInfo.h"
#include "platform/Logger.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"

#include <QDBusConnection>
#include <QObject>
#include <QSocketNotifier>

#include <optional>

#include <vector>

namespace kestrin {

class DBusSignalRelay;

// The machine's power sources and the remaining battery time, refreshed at creation and on every
// "powerSourcesDidChange": the power daemon's device and property signals post it, and so do the
// kernel's power-supply events (for the kernel files read without the daemon). Some drivers send
// too few of those: with a scheduler, while a battery reports that it charges or discharges it is
// also read again every kRereadInterval. A battery at rest is not, whatever its level.
class PowerSourceMonitorModel : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kDidChangeNotification = "powerSourcesDidChange";
    static constexpr double kRereadInterval = 60;

    // `ueventSocket` (taken over) stands in for the kernel's device events; by default they
    // are followed on this machine (an empty `root`) and not below a prepared tree.
    PowerSourceMonitorModel(platform::NotificationCenter &notifications,
        const QDBusConnection &bus = QDBusConnection::systemBus(), const QString &root = {},
        platform::Scheduler *scheduler = nullptr, int ueventSocket = -1, QObject *parent = nullptr);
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
    void startKernelEvents(int socket);
    void readKernelEvents();
    void scheduleReread(bool moving);

    platform::NotificationCenter &m_notifications;
    PowerSourceInfoProvider m_provider;
    DBusSignalRelay *m_changeSource = nullptr;
    platform::Scheduler *m_scheduler = nullptr;
    int m_ueventSocket = -1;
    QSocketNotifier *m_ueventNotifier = nullptr;
    std::optional<platform::TaskId> m_reread;
    platform::NotificationCenter::ObserverId m_observer = 0;
    std::vector<SinglePowerSourceInfo> m_powerSources;
    double m_remainingTimeEstimate = 0;
    platform::Logger m_log {QStringLiteral("PowerSourceInfoProvider")};
};

} // namespace kestrin
