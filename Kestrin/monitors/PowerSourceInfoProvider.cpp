/*
 * Collects the machine's batteries and UPSes, and the remaining-time estimate, from the power
 * daemon over D-Bus, with the kernel's power-supply files as the fallback. To build descriptions
 * it asks the daemon to enumerate its devices and then fetches each device's properties, which
 * describeDevice filters and converts. Only a failed or unparseable enumeration falls back to
 * kernelDescriptions, so a daemon that answers but lists no batteries gives an empty list. The
 * estimate follows the same pattern and falls back only when OnBattery cannot be read. Nothing is
 * cached: each public call queries again.
 */
#include "Kestrin/monitors/PowerSourceInfoProvider.h"

#include "Kestrin/monitors/BusCalls.h"
#include "Kestrin/monitors/PowerSupplyFiles.h"

#include <QDBusArgument>
#include <QDBusObjectPath>

#include <cmath>
#include <limits>

namespace kestrin {

namespace {

// Wraps the ASCII key and name constants for Qt calls that take a QString.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// The daemon's device kinds that are the machine's own power: battery and UPS.
constexpr quint32 kBattery = 2;
constexpr quint32 kUps = 3;
// Values of the daemon's State property. Any other state sets both the charging and the
// discharging flag to false.
constexpr quint32 kCharging = 1;
constexpr quint32 kDischarging = 2;

// Accepts only a finite value of double type. An integer-typed value or a NaN gives none instead
// of being converted.
std::optional<double> real(const QVariant &v)
{
    if (v.typeId() != QMetaType::Double || !std::isfinite(v.toDouble()))
        return std::nullopt;
    return v.toDouble();
}

// A double from the bus as an integer in [low, high], rounded; none otherwise.
std::optional<qint64> checkedRound(std::optional<double> v, double low, double high)
{
    if (!v)
        return std::nullopt;
    const double r = std::round(*v);
    // The range test is negated so that a NaN, which compares false, is also rejected. For
    // example, a Percentage of 99.6 rounds to 100 and is kept, while 100.6 rounds to 101 and is
    // dropped.
    if (!(r >= low && r <= high))
        return std::nullopt;
    return qint64(r);
}

// Seconds as whole minutes, rounded; negative seconds are impossible.
std::optional<qint64> minutes(const QVariant &v)
{
    const auto seconds = SinglePowerSourceInfo::integerValue(v);
    // The upper guard stops the +30 from overflowing. Adding 30 rounds to the nearest minute: 89 s
    // gives 119 / 60 = 1, and 90 s gives 120 / 60 = 2.
    if (!seconds || *seconds < 0 || *seconds > std::numeric_limits<std::int64_t>::max() - 30)
        return std::nullopt;
    return (*seconds + 30) / 60;
}

} // namespace

PowerSourceInfoProvider::PowerSourceInfoProvider(const QDBusConnection &bus, const QString &root)
    : m_bus(bus), m_root(root)
{
}

std::optional<QVariantMap> PowerSourceInfoProvider::describeDevice(const QVariantMap &p)
{
    using Info = SinglePowerSourceInfo;
    const QVariant type = p.value(QStringLiteral("Type"));
    // A property of the wrong type rejects the device just as a wrong value does.
    if (type.typeId() != QMetaType::UInt || (type.toUInt() != kBattery && type.toUInt() != kUps))
        return std::nullopt;
    const QVariant supply = p.value(QStringLiteral("PowerSupply"));
    if (supply.typeId() != QMetaType::Bool || !supply.toBool())
        return std::nullopt;

    QVariantMap d;
    auto text = [&p](const char *key) {
        const QVariant v = p.value(s(key));
        return v.typeId() == QMetaType::QString ? v.toString() : QString();
    };
    // Model is preferred, with NativePath as the fallback. If neither is a non-empty string, the
    // name key is omitted.
    const QString name = text("Model").isEmpty() ? text("NativePath") : text("Model");
    if (!name.isEmpty())
        d.insert(s(Info::kName), name);
    if (const QString serial = text("Serial"); !serial.isEmpty())
        d.insert(s(Info::kHardwareSerialNumber), serial);
    if (const QVariant v = p.value(QStringLiteral("IsPresent")); v.typeId() == QMetaType::Bool)
        d.insert(s(Info::kIsPresent), v.toBool());
    if (const QVariant v = p.value(QStringLiteral("State")); v.typeId() == QMetaType::UInt) {
        d.insert(s(Info::kIsCharging), v.toUInt() == kCharging);
        d.insert(s(kIsDischarging), v.toUInt() == kDischarging);
    }
    if (const auto m = minutes(p.value(QStringLiteral("TimeToEmpty"))))
        d.insert(s(Info::kTimeToEmpty), *m);
    if (const auto m = minutes(p.value(QStringLiteral("TimeToFull"))))
        d.insert(s(Info::kTimeToFullCharge), *m);
    // Volts on the bus, millivolts in the description.
    const auto volts = real(p.value(QStringLiteral("Voltage")));
    // Volts are scaled before rounding: 12.3456 V becomes 12345.6, which rounds to 12346 mV. A
    // value outside [0, INT32_MAX] after scaling is dropped.
    if (const auto mv = checkedRound(volts ? std::optional(*volts * 1000) : std::nullopt, 0,
            double(std::numeric_limits<std::int32_t>::max())))
        d.insert(s(Info::kVoltage), *mv);
    d.insert(s(Info::kMaxCapacity), qint64(100));
    if (const auto c = checkedRound(real(p.value(QStringLiteral("Percentage"))), 0, 100))
        d.insert(s(Info::kCurrentCapacity), *c);
    return d;
}

bool PowerSourceInfoProvider::isChargingOrDischarging(const QVariantMap &description)
{
    // Either flag being true is enough. A missing or non-boolean key counts as false, so a
    // description with no State counts as at rest.
    for (const char *key : {SinglePowerSourceInfo::kIsCharging, kIsDischarging}) {
        const QVariant v = description.value(s(key));
        if (v.typeId() == QMetaType::Bool && v.toBool())
            return true;
    }
    return false;
}

std::optional<std::vector<QVariantMap>> PowerSourceInfoProvider::daemonDescriptions() const
{
    const auto reply = BusCalls::call(
        m_bus, s(kService), s(kPath), s(kInterface), QStringLiteral("EnumerateDevices"));
    // A failed call or an empty reply is what makes powerSourceDescriptions fall back to the
    // kernel files.
    if (!reply || reply->isEmpty())
        return std::nullopt;
    QList<QDBusObjectPath> paths;
    const QVariant first = reply->first();
    // The object-path array may arrive already demarshalled or as a raw D-Bus argument. The raw
    // form is accepted only if its signature is an object-path array.
    if (first.userType() == qMetaTypeId<QList<QDBusObjectPath>>()) {
        paths = first.value<QList<QDBusObjectPath>>();
    } else if (first.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument argument = first.value<QDBusArgument>();
        if (argument.currentSignature() != QLatin1String("ao"))
            return std::nullopt;
        argument >> paths;
    } else {
        return std::nullopt;
    }
    std::vector<QVariantMap> descriptions;
    for (const QDBusObjectPath &path : std::as_const(paths)) {
        // A device that went away between the two calls is skipped.
        const auto properties
            = BusCalls::allProperties(m_bus, s(kService), path.path(), s(kDeviceInterface));
        if (!properties)
            continue;
        // Rejected devices are dropped. The result may therefore be empty and still count as the
        // daemon's answer.
        if (auto d = describeDevice(*properties))
            descriptions.push_back(std::move(*d));
    }
    return descriptions;
}

std::vector<QVariantMap> PowerSourceInfoProvider::kernelDescriptions() const
{
    std::vector<QVariantMap> descriptions;
    for (const auto &supply : PowerSupplyFiles::read(m_root)) {
        if (PowerSupplyFiles::isSystemBattery(supply.fields))
            descriptions.push_back(PowerSupplyFiles::describe(supply));
    }
    return descriptions;
}

std::vector<QVariantMap> PowerSourceInfoProvider::powerSourceDescriptions() const
{
    if (auto d = daemonDescriptions())
        return std::move(*d);
    return kernelDescriptions();
}

std::vector<SinglePowerSourceInfo> PowerSourceInfoProvider::powerSources() const
{
    return sources(powerSourceDescriptions());
}

std::vector<SinglePowerSourceInfo> PowerSourceInfoProvider::sources(
    const std::vector<QVariantMap> &descriptions)
{
    std::vector<SinglePowerSourceInfo> result;
    result.reserve(descriptions.size());
    for (const QVariantMap &d : descriptions)
        result.emplace_back(d);
    return result;
}

std::optional<double> PowerSourceInfoProvider::daemonEstimate() const
{
    const auto onBattery = BusCalls::property(
        m_bus, s(kService), s(kPath), s(kInterface), QStringLiteral("OnBattery"));
    // Only an unreadable or non-boolean OnBattery defers to the kernel files. Every outcome after
    // this point comes from the daemon.
    if (!onBattery || onBattery->typeId() != QMetaType::Bool)
        return std::nullopt;
    if (!onBattery->toBool())
        return kUnlimited;
    const auto display = BusCalls::call(
        m_bus, s(kService), s(kPath), s(kInterface), QStringLiteral("GetDisplayDevice"));
    // If the display device cannot be found, or its TimeToEmpty is missing or not positive, the
    // result is unknown rather than a fallback.
    if (!display || display->isEmpty() || !display->first().canConvert<QDBusObjectPath>())
        return kUnknown;
    const auto seconds
        = BusCalls::property(m_bus, s(kService), display->first().value<QDBusObjectPath>().path(),
            s(kDeviceInterface), QStringLiteral("TimeToEmpty"));
    const auto value = seconds ? SinglePowerSourceInfo::integerValue(*seconds) : std::nullopt;
    if (!value || *value <= 0)
        return kUnknown;
    return double(*value);
}

double PowerSourceInfoProvider::kernelEstimate() const
{
    bool battery = false;
    for (const auto &supply : PowerSupplyFiles::read(m_root)) {
        // Any online external supply returns at once, whatever position it has in the list.
        if (PowerSupplyFiles::isOnlineMains(supply.fields))
            return kUnlimited;
        battery = battery || PowerSupplyFiles::isSystemBattery(supply.fields);
    }
    // If there is no external power and no system battery either, power counts as unlimited.
    return battery ? kUnknown : kUnlimited;
}

double PowerSourceInfoProvider::timeRemainingEstimate() const
{
    if (const auto estimate = daemonEstimate())
        return *estimate;
    return kernelEstimate();
}

double PowerSourceInfoProvider::remainingTimeEstimate() const
{
    const double estimate = timeRemainingEstimate();
    // Both special values become 0, so callers of this method cannot tell external power from an
    // unfinished estimate. timeRemainingEstimate keeps that distinction.
    if (estimate == kUnlimited) {
        m_log.debug("plugged");
        return 0;
    }
    if (estimate == kUnknown) {
        m_log.debug("unplugged");
        return 0;
    }
    return estimate;
}

bool PowerSourceInfoProvider::isOnUnlimitedPower() const
{
    return timeRemainingEstimate() == kUnlimited;
}

} // namespace kestrin
