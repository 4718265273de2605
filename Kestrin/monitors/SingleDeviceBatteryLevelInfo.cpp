/*
 * Builds one device's battery level from a loosely typed property map. The product and address are
 * taken only from string-typed values, and the percent only from integer-typed values. Each key
 * list is tried in its order, and the first value of the right kind wins. The stored level is the
 * percent divided by 100.
 */
#include "Kestrin/monitors/SingleDeviceBatteryLevelInfo.h"

#include "Kestrin/monitors/MonitorTexts.h"

#include <array>
#include <limits>

namespace kestrin {

namespace {

constexpr std::array kAddressKeys {"DeviceAddress", "SerialNumber", "BD_ADDR"};
constexpr std::array kPercentKeys {
    "BatteryPercent", "BatteryPercentCase", "BatteryPercentLeft", "BatteryPercentRight"};

// Accepts only integral QVariant types. Bool, double and string values give none even when they
// hold a number. Narrow kinds fit int as they are; wider ones are range-checked, so a LongLong of
// 3000000000 gives none and a ULongLong of 42 gives 42.
std::optional<int> integer(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return v.toInt();
    case QMetaType::Long:
    case QMetaType::LongLong: {
        const qlonglong n = v.toLongLong();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(n);
    }
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong n = v.toULongLong();
        if (n > qulonglong(std::numeric_limits<int>::max()))
            return std::nullopt;
        return int(n);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

// For example, a percent of 85 is stored as 0.85.
SingleDeviceBatteryLevelInfo::SingleDeviceBatteryLevelInfo(
    const QString &product, const QString &address, int percent)
    : m_product(product), m_address(address), m_batteryPercentage(float(percent) / 100.0f)
{
}

QString SingleDeviceBatteryLevelInfo::batteryPercentageText() const
{
    return MonitorTexts::percent(m_batteryPercentage);
}

std::optional<SingleDeviceBatteryLevelInfo> SingleDeviceBatteryLevelInfo::fromProperties(
    const QVariantMap &properties)
{
    const QVariant product = properties.value(QStringLiteral("Product"));
    // A missing key yields an invalid QVariant whose type is not QString, so an absent "Product"
    // also gives none.
    if (product.typeId() != QMetaType::QString)
        return std::nullopt;
    std::optional<QString> address;
    for (const char *key : kAddressKeys) {
        const QVariant v = properties.value(QLatin1String(key));
        // A key that holds a value of another kind is passed over, and the next key in the list is
        // tried.
        if (v.typeId() == QMetaType::QString) {
            address = v.toString();
            break;
        }
    }
    if (!address)
        return std::nullopt;
    for (const char *key : kPercentKeys) {
        // For example, with no "BatteryPercent" but "BatteryPercentLeft" holding the int 60, the
        // level is 0.6.
        if (const auto percent = integer(properties.value(QLatin1String(key))))
            return SingleDeviceBatteryLevelInfo(product.toString(), *address, *percent);
    }
    return std::nullopt;
}

} // namespace kestrin
