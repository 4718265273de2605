#pragma once

#include "Kestrin/monitors/BluetoothDevice.h"
#include "Kestrin/monitors/SingleDeviceBatteryLevelInfo.h"
#include "platform/Logger.h"
#include "platform/Scheduler.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMap>
#include <QObject>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace kestrin {

class DBusSignalRelay;

// The paired Bluetooth devices and the battery levels of the devices that report one, read from
// the Bluetooth daemon every 60 seconds and whenever a device connects, disconnects, appears or
// goes away.
class BluetoothDeviceMonitor : public QObject
{
    Q_OBJECT

public:
    static constexpr double kUpdateInterval = 60.0;
    static constexpr const char *kService = "org.bluez";
    static constexpr const char *kDeviceInterface = "org.bluez.Device1";
    static constexpr const char *kBatteryInterface = "org.bluez.Battery1";

    explicit BluetoothDeviceMonitor(platform::Scheduler &scheduler,
        const QDBusConnection &bus = QDBusConnection::systemBus(), QObject *parent = nullptr);
    ~BluetoothDeviceMonitor() override;

    const std::vector<BluetoothDevice> &pairedBluetoothDevices() const { return m_paired; }
    void setPairedBluetoothDevices(const std::vector<BluetoothDevice> &value);
    const std::vector<SingleDeviceBatteryLevelInfo> &batteryLevels() const { return m_levels; }
    void setBatteryLevels(const std::vector<SingleDeviceBatteryLevelInfo> &value);
    // The repeating timer (0: none).
    platform::TaskId batteryLevelUpdateTimer() const { return m_timer; }

    // Devices and levels again, and the 60-second period restarts (a connect or disconnect).
    void update();
    // Levels only (the timer's work).
    void updateBatteryLevels();

    // The first level whose address is the device's; none for a device without address.
    std::optional<SingleDeviceBatteryLevelInfo> batteryLevelInfo(
        const BluetoothDevice &device) const;

    // What one object-tree reply of the daemon holds, as pure functions of the tree.
    struct ObjectTree
    {
        // Object path → interface → properties.
        QMap<QString, QMap<QString, QVariantMap>> objects;
    };
    static std::vector<BluetoothDevice> pairedDevices(const ObjectTree &tree);
    static std::vector<SingleDeviceBatteryLevelInfo> levels(const ObjectTree &tree);
    // The registry-style properties of one object (Alias → "Product", Address →
    // "DeviceAddress", Percentage → "BatteryPercent").
    static QVariantMap levelProperties(const QMap<QString, QVariantMap> &interfaces);

signals:
    void objectWillChange();
    void pairedBluetoothDevicesChanged(const std::vector<BluetoothDevice> &value);
    void batteryLevelsChanged(const std::vector<SingleDeviceBatteryLevelInfo> &value);

private:
    std::optional<ObjectTree> readObjects() const;
    void refreshPaired(const ObjectTree *tree);
    void refreshLevels(const ObjectTree *tree);
    void restartTimer();
    void handleSignal(const QDBusMessage &message);

    platform::Scheduler &m_scheduler;
    QDBusConnection m_bus;
    DBusSignalRelay *m_signals = nullptr;
    std::vector<BluetoothDevice> m_paired;
    std::vector<SingleDeviceBatteryLevelInfo> m_levels;
    platform::TaskId m_timer = 0;
    platform::Logger m_log {QStringLiteral("BluetoothDeviceMonitor")};
};

} // namespace kestrin
