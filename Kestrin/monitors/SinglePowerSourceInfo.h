#pragma once

#include <QHashFunctions>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>

namespace kestrin {

// One power source (a battery, a UPS) as its description map gives it, with a few ready-made
// texts. A value of another kind than a key's counts as missing. Equal by serial number alone:
// two sources without one are equal.
class SinglePowerSourceInfo
{
public:
    // The description keys.
    static constexpr const char *kName = "Name";
    static constexpr const char *kHardwareSerialNumber = "Hardware Serial Number";
    static constexpr const char *kPowerSourceID = "Power Source ID";
    static constexpr const char *kTransportType = "Transport Type";
    static constexpr const char *kIsPresent = "Is Present";
    static constexpr const char *kIsCharging = "Is Charging";
    static constexpr const char *kTimeToEmpty = "Time to Empty";
    static constexpr const char *kTimeToFullCharge = "Time to Full Charge";
    static constexpr const char *kVoltage = "Voltage";
    static constexpr const char *kMaxCapacity = "Max Capacity";
    static constexpr const char *kCurrentCapacity = "Current Capacity";

    // Every field missing.
    SinglePowerSourceInfo() = default;
    explicit SinglePowerSourceInfo(const QVariantMap &description);

    const std::optional<QString> &name() const { return m_name; }
    const std::optional<QString> &hardwareSerialNumber() const { return m_hardwareSerialNumber; }
    std::optional<std::int64_t> powerSourceID() const { return m_powerSourceID; }
    const std::optional<QString> &transportType() const { return m_transportType; }
    std::optional<bool> isPresent() const { return m_isPresent; }
    std::optional<bool> isCharging() const { return m_isCharging; }
    // Minutes.
    std::optional<std::int64_t> timeToEmpty() const { return m_timeToEmpty; }
    std::optional<std::int64_t> timeToFullCharge() const { return m_timeToFullCharge; }
    std::optional<std::int64_t> voltage() const { return m_voltage; }
    std::optional<std::int64_t> maxCapacity() const { return m_maxCapacity; }
    std::optional<std::int64_t> currentCapacity() const { return m_currentCapacity; }

    // current / max as a fraction (max missing or 0 counts as 100, current missing as 1).
    float batteryLevel() const;
    QString batteryLevelText() const;
    // "2h 5m" for at least one minute; none otherwise.
    std::optional<QString> timeToEmptyText() const;
    std::optional<QString> timeToFullChargeText() const;

    friend bool operator==(const SinglePowerSourceInfo &a, const SinglePowerSourceInfo &b)
    {
        return a.m_hardwareSerialNumber == b.m_hardwareSerialNumber;
    }

    // An integer of a description: any integral kind whose value fits in 64 bits signed.
    static std::optional<std::int64_t> integerValue(const QVariant &value);

private:
    std::optional<QString> m_name;
    std::optional<QString> m_hardwareSerialNumber;
    std::optional<std::int64_t> m_powerSourceID;
    std::optional<QString> m_transportType;
    std::optional<bool> m_isPresent;
    std::optional<bool> m_isCharging;
    std::optional<std::int64_t> m_timeToEmpty;
    std::optional<std::int64_t> m_timeToFullCharge;
    std::optional<std::int64_t> m_voltage;
    std::optional<std::int64_t> m_maxCapacity;
    std::optional<std::int64_t> m_currentCapacity;
};

inline size_t qHash(const SinglePowerSourceInfo &info, size_t seed = 0)
{
    return info.hardwareSerialNumber() ? ::qHash(*info.hardwareSerialNumber(), seed)
                                       : ::qHash(0, seed);
}

} // namespace kestrin
