#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace kestrin {

// One wireless device's battery level.
class SingleDeviceBatteryLevelInfo
{
public:
    SingleDeviceBatteryLevelInfo(const QString &product, const QString &address, int percent);

    const QString &product() const { return m_product; }
    // The device's address or serial number, matched against a paired device's address.
    const QString &address() const { return m_address; }
    // A fraction: the integer percent / 100.
    float batteryPercentage() const { return m_batteryPercentage; }
    QString batteryPercentageText() const;

    // The level of one device's property map, or none when it lacks a needed property: a
    // "Product" text; the first text among "DeviceAddress", "SerialNumber", "BD_ADDR"; the first
    // integer among "BatteryPercent", "BatteryPercentCase", "BatteryPercentLeft",
    // "BatteryPercentRight".
    static std::optional<SingleDeviceBatteryLevelInfo> fromProperties(
        const QVariantMap &properties);

    friend bool operator==(
        const SingleDeviceBatteryLevelInfo &, const SingleDeviceBatteryLevelInfo &)
        = default;

private:
    QString m_product;
    QString m_address;
    float m_batteryPercentage;
};

} // namespace kestrin
