#pragma once

#include "Kestrin/monitors/SinglePowerSourceInfo.h"
#include "platform/Logger.h"

#include <QDBusConnection>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace kestrin {

// The machine's power sources and the remaining-time estimate, from the power daemon on the
// system bus, or from the kernel's power-supply files when the daemon does not answer.
class PowerSourceInfoProvider
{
public:
    // The estimate's special values, in seconds.
    static constexpr double kUnlimited = -2; // on external power
    static constexpr double kUnknown = -1; // on battery, still being estimated

    static constexpr const char *kService = "org.freedesktop.UPower";
    static constexpr const char *kPath = "/org/freedesktop/UPower";
    static constexpr const char *kInterface = "org.freedesktop.UPower";
    static constexpr const char *kDeviceInterface = "org.freedesktop.UPower.Device";

    // A description key of ours beside the power-source keys, the counterpart of "Is Charging":
    // whether the battery reports that it discharges. Sources do not read it; the monitor does.
    static constexpr const char *kIsDischarging = "Is Discharging";
    // Whether a description's battery reports that it charges or discharges. A full battery, one
    // that a charge limit holds ("Not charging") and one of unknown state are at rest.
    static bool isChargingOrDischarging(const QVariantMap &description);

    // `root` is the file-system root of the fallback (empty: this machine).
    explicit PowerSourceInfoProvider(
        const QDBusConnection &bus = QDBusConnection::systemBus(), const QString &root = {});

    // One description per battery or UPS, in the order the daemon (or the kernel) lists them.
    std::vector<QVariantMap> powerSourceDescriptions() const;
    std::vector<SinglePowerSourceInfo> powerSources() const;
    static std::vector<SinglePowerSourceInfo> sources(const std::vector<QVariantMap> &descriptions);
    // Seconds left on battery; 0 on external power ("plugged") or while unknown ("unplugged").
    double remainingTimeEstimate() const;
    // The estimate with its special values: −2 on external power, −1 unknown.
    double timeRemainingEstimate() const;
    bool isOnUnlimitedPower() const;

    // A daemon device's properties as a description, or none when it is not a battery or UPS
    // that powers the machine. Every number is checked: a non-finite, impossible negative or
    // out-of-range value is left out.
    static std::optional<QVariantMap> describeDevice(const QVariantMap &properties);

    const QDBusConnection &bus() const { return m_bus; }

private:
    std::optional<std::vector<QVariantMap>> daemonDescriptions() const;
    std::optional<double> daemonEstimate() const;
    std::vector<QVariantMap> kernelDescriptions() const;
    double kernelEstimate() const;

    QDBusConnection m_bus;
    QString m_root;
    platform::Logger m_log {QStringLiteral("PowerSourceInfoProvider")};
};

} // namespace kestrin
