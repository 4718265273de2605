/*
 * Reads one power source's description map into optional fields, one helper per value kind. Each
 * helper checks the QVariant type exactly, so a missing key and a value of the wrong kind both
 * leave the field empty. The level and time texts are derived from the stored fields when asked
 * for.
 */
#include "Kestrin/monitors/SinglePowerSourceInfo.h"

#include "Kestrin/monitors/MonitorTexts.h"

#include <limits>

namespace kestrin {

namespace {

// Only a real QString counts; a number stored under a text key is not converted.
std::optional<QString> text(const QVariantMap &d, const char *key)
{
    const QVariant v = d.value(QLatin1String(key));
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

// Only a QVariant of type Bool counts; an integer 0 or 1 leaves the field empty.
std::optional<bool> boolean(const QVariantMap &d, const char *key)
{
    const QVariant v = d.value(QLatin1String(key));
    if (v.typeId() != QMetaType::Bool)
        return std::nullopt;
    return v.toBool();
}

std::optional<std::int64_t> integer(const QVariantMap &d, const char *key)
{
    return SinglePowerSourceInfo::integerValue(d.value(QLatin1String(key)));
}

// Minutes as the time text; none below one minute and where minutes × 60 would overflow.
std::optional<QString> minutesText(std::optional<std::int64_t> minutes)
{
    if (!minutes || *minutes < 1 || *minutes > std::numeric_limits<std::int64_t>::max() / 60)
        return std::nullopt;
    // hoursMinutes is given seconds; for example, 125 minutes become 7500 seconds.
    return MonitorTexts::hoursMinutes(*minutes * 60);
}

} // namespace

std::optional<std::int64_t> SinglePowerSourceInfo::integerValue(const QVariant &v)
{
    // Signed kinds always fit in 64 bits signed and pass through toLongLong unchecked. Unsigned
    // kinds are checked against the int64 maximum, so a ULongLong of 2^63 gives none.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
        return std::int64_t(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar: {
        const qulonglong u = v.toULongLong();
        if (u > qulonglong(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return std::int64_t(u);
    }
    default:
        return std::nullopt;
    }
}

// Each field is read on its own, so one bad value empties only that field and not the whole
// source.
SinglePowerSourceInfo::SinglePowerSourceInfo(const QVariantMap &d)
    : m_name(text(d, kName)), m_hardwareSerialNumber(text(d, kHardwareSerialNumber)),
      m_powerSourceID(integer(d, kPowerSourceID)), m_transportType(text(d, kTransportType)),
      m_isPresent(boolean(d, kIsPresent)), m_isCharging(boolean(d, kIsCharging)),
      m_timeToEmpty(integer(d, kTimeToEmpty)), m_timeToFullCharge(integer(d, kTimeToFullCharge)),
      m_voltage(integer(d, kVoltage)), m_maxCapacity(integer(d, kMaxCapacity)),
      m_currentCapacity(integer(d, kCurrentCapacity))
{
}

float SinglePowerSourceInfo::batteryLevel() const
{
    // A capacity of 0 would divide by zero: it counts as missing.
    const float a = m_maxCapacity && *m_maxCapacity != 0 ? 100.0f / float(*m_maxCapacity) : 100.0f;
    const float b = m_currentCapacity ? float(*m_currentCapacity) : 1.0f;
    // Continuing that example, a current capacity of 4000 gives 0.02 × 4000 / 100 = 0.8.
    return a * b / 100.0f;
}

QString SinglePowerSourceInfo::batteryLevelText() const
{
    return MonitorTexts::percent(batteryLevel());
}

std::optional<QString> SinglePowerSourceInfo::timeToEmptyText() const
{
    return minutesText(m_timeToEmpty);
}

std::optional<QString> SinglePowerSourceInfo::timeToFullChargeText() const
{
    return minutesText(m_timeToFullCharge);
}

} // namespace kestrin
