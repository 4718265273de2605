/*
 * Tests how battery levels and paired devices are picked from BlueZ-style data.
 * SingleDeviceBatteryLevelInfo::fromProperties chooses product, address and level from a property
 * map by key precedence, while BluetoothDeviceMonitor's static pairedDevices() and levels() read
 * an ObjectTree. A monitor on a bus that does not exist shows the 60 s update timer under
 * VirtualTime and what a failed read leaves behind.
 */
#include "Kestrin/monitors/BluetoothDeviceMonitor.h"
#include "platform/testing/VirtualTime.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using kestrin::BluetoothDevice;
using kestrin::BluetoothDeviceMonitor;
using kestrin::SingleDeviceBatteryLevelInfo;

// Address keys: DeviceAddress wins over SerialNumber and BD_ADDR, and SerialNumber is used without
// it. Among levels, Case beats Left and Left beats Right, and a level that is not an integer is
// skipped for the next key. A level outside the int range, a missing field or a product that is
// not a string yields nothing.
TEST(BluetoothBatteryLevel, FieldPickOfOneDevice)
{
    struct Case
    {
        const char *what;
        QVariantMap properties;
        std::optional<SingleDeviceBatteryLevelInfo> level;
    };
    const QString mouse = QStringLiteral("Mouse");
    const Case cases[] = {
        {"serial number without device address",
            {{"Product", mouse}, {"SerialNumber", QStringLiteral("SN1")}, {"BatteryPercent", 57}},
            SingleDeviceBatteryLevelInfo(mouse, QStringLiteral("SN1"), 57)},
        {"device address first",
            {{"Product", mouse}, {"BD_ADDR", QStringLiteral("b")},
                {"SerialNumber", QStringLiteral("s")}, {"DeviceAddress", QStringLiteral("d")},
                {"BatteryPercent", uchar(9)}},
            SingleDeviceBatteryLevelInfo(mouse, QStringLiteral("d"), 9)},
        {"left and right only: left",
            {{"Product", mouse}, {"DeviceAddress", QStringLiteral("a")}, {"BatteryPercentLeft", 80},
                {"BatteryPercentRight", 60}},
            SingleDeviceBatteryLevelInfo(mouse, QStringLiteral("a"), 80)},
        {"case before left",
            {{"Product", mouse}, {"DeviceAddress", QStringLiteral("a")}, {"BatteryPercentLeft", 80},
                {"BatteryPercentCase", 30}},
            SingleDeviceBatteryLevelInfo(mouse, QStringLiteral("a"), 30)},
        {"a text level is no integer: the next key counts",
            {{"Product", mouse}, {"DeviceAddress", QStringLiteral("a")},
                {"BatteryPercent", QStringLiteral("57")}, {"BatteryPercentRight", 60}},
            SingleDeviceBatteryLevelInfo(mouse, QStringLiteral("a"), 60)},
        {"no product", {{"DeviceAddress", QStringLiteral("a")}, {"BatteryPercent", 5}},
            std::nullopt},
        {"product of another kind",
            {{"Product", 5}, {"DeviceAddress", QStringLiteral("a")}, {"BatteryPercent", 5}},
            std::nullopt},
        {"no address", {{"Product", mouse}, {"BatteryPercent", 5}}, std::nullopt},
        {"no level", {{"Product", mouse}, {"DeviceAddress", QStringLiteral("a")}}, std::nullopt},
        {"level past the integer range",
            {{"Product", mouse}, {"DeviceAddress", QStringLiteral("a")},
                {"BatteryPercent", qint64(1) << 40}},
            std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SingleDeviceBatteryLevelInfo::fromProperties(c.properties), c.level) << c.what;

    const SingleDeviceBatteryLevelInfo level(mouse, QStringLiteral("a"), 57);
    // The level is stored as a whole percent: 57 gives 0.57 and the text "57".
    EXPECT_FLOAT_EQ(level.batteryPercentage(), 0.57f);
    EXPECT_EQ(level.batteryPercentageText(), QStringLiteral("57"));
}

TEST(BluetoothBatteryLevel, ObjectTreeGivesPairedDevicesAndLevels)
{
    // Maps each object path to its interfaces, and each interface to its properties.
    BluetoothDeviceMonitor::ObjectTree tree;
    const QString device = QStringLiteral("org.bluez.Device1");
    const QString battery = QStringLiteral("org.bluez.Battery1");
    tree.objects[QStringLiteral("/org/bluez/hci0")][QStringLiteral("org.bluez.Adapter1")] = {};
    tree.objects[QStringLiteral("/org/bluez/hci0/dev_A")]
        = {{device,
               {{"Address", QStringLiteral("AA")}, {"Alias", QStringLiteral("Keyboard")},
                   {"Paired", true}, {"Connected", true}}},
            {battery, {{"Percentage", uchar(57)}}}};
    // Not paired, but reporting a level (a device in range).
    tree.objects[QStringLiteral("/org/bluez/hci0/dev_B")]
        = {{device,
               {{"Address", QStringLiteral("BB")}, {"Alias", QStringLiteral("Headset")},
                   {"Paired", false}}},
            {battery, {{"Percentage", uchar(12)}}}};
    // Paired without a battery.
    tree.objects[QStringLiteral("/org/bluez/hci0/dev_C")] = {{device,
        {{"Address", QStringLiteral("CC")}, {"Alias", QStringLiteral("Speaker")},
            {"Paired", true}}}};

    // Only devices with Paired true are listed, in path order; dev_B is left out. A missing
    // Connected reads as false, as dev_C shows.
    const auto paired = BluetoothDeviceMonitor::pairedDevices(tree);
    ASSERT_EQ(paired.size(), 2u);
    EXPECT_EQ(paired[0],
        (BluetoothDevice {QStringLiteral("/org/bluez/hci0/dev_A"), QStringLiteral("AA"),
            QStringLiteral("Keyboard"), true}));
    EXPECT_EQ(paired[1].addressString, QStringLiteral("CC"));
    EXPECT_FALSE(paired[1].isConnected);

    // Any device with a Battery1 interface counts, paired or not. The product comes from Alias and
    // the address from Address.
    const auto levels = BluetoothDeviceMonitor::levels(tree);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0],
        SingleDeviceBatteryLevelInfo(QStringLiteral("Keyboard"), QStringLiteral("AA"), 57));
    EXPECT_EQ(levels[1].product(), QStringLiteral("Headset"));
}

TEST(BluetoothBatteryLevel, WithoutTheDaemonLevelsAreEmptyAndTheTimerRuns)
{
    platform::testing::VirtualTime time;
    // The named connection reaches no bus, so every read fails, yet the constructor still
    // schedules the first update 60 s ahead.
    BluetoothDeviceMonitor monitor(time, QDBusConnection(QStringLiteral("lumaro-test-no-bus")));
    EXPECT_TRUE(monitor.pairedBluetoothDevices().empty());
    EXPECT_TRUE(monitor.batteryLevels().empty());
    ASSERT_NE(monitor.batteryLevelUpdateTimer(), 0u);
    EXPECT_EQ(time.nextDeadline(), 60.0);

    // A failed read keeps the paired list and publishes an empty level list.
    const std::vector<BluetoothDevice> known {
        {QStringLiteral("/d"), QStringLiteral("AA"), QStringLiteral("K"), false}};
    monitor.setPairedBluetoothDevices(known);
    monitor.setBatteryLevels(
        {SingleDeviceBatteryLevelInfo(QStringLiteral("K"), QStringLiteral("AA"), 50)});
    EXPECT_EQ(monitor.batteryLevelInfo(known[0])->batteryPercentageText(), QStringLiteral("50"));
    // A default-constructed device matches no level.
    EXPECT_FALSE(monitor.batteryLevelInfo(BluetoothDevice {}));

    QSignalSpy levels(&monitor, &BluetoothDeviceMonitor::batteryLevelsChanged);
    // The 60 s update fails to read: it emits once with an empty level list and leaves the paired
    // list alone.
    time.advance(60);
    EXPECT_EQ(levels.count(), 1);
    EXPECT_TRUE(monitor.batteryLevels().empty());
    EXPECT_EQ(monitor.pairedBluetoothDevices(), known);

    // An update restarts the period.
    time.advance(30);
    // At t = 90 an explicit update moves the next deadline to 90 + 60 = 150.
    monitor.update();
    EXPECT_EQ(time.nextDeadline(), 150.0);
    EXPECT_EQ(monitor.pairedBluetoothDevices(), known);
}
