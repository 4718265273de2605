/*
 * Checks BluetoothDeviceMonitor against a python3-dbusmock bluez5 template on a private bus. The
 * adapter, a paired device and its Battery1 properties are all set up before the monitor is built,
 * so the monitor's first read has to find them by asking, not by signals. A VirtualTime clock
 * drives the monitor's periodic update, so its next deadline can be read without real waiting. The
 * test then checks the monitor's reaction to a connect signal, and what an explicit update leaves
 * behind once the daemon is gone.
 */
#include "Kestrin/monitors/BluetoothDeviceMonitor.h"
#include "platform/testing/VirtualTime.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/XTestInput.h"

#include <gtest/gtest.h>

using kestrin::BluetoothDeviceMonitor;
using testsupport::PrivateBus;
using testsupport::waitUntil;

namespace {

const QString kService = QStringLiteral("org.bluez");
// The template's own control interface (adapters, devices, pairing, connections).
const QString kBluezMock = QStringLiteral("org.bluez.Mock");
const QString kAddress = QStringLiteral("11:22:33:44:55:66");

} // namespace

TEST(DBusBluetoothDeviceMonitor, PairedDeviceWithBatteryAndConnectEvents)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    // Starts the mock daemon that owns org.bluez on the private bus and returns its process id, or
    // 0 when it could not be started.
    const qint64 daemon
        = bus.startMock({QStringLiteral("--template"), QStringLiteral("bluez5")}, kService);
    ASSERT_NE(daemon, 0) << "python3-dbusmock could not start";
    const QString root = QStringLiteral("/");
    bus.call(kService, root, kBluezMock, QStringLiteral("AddAdapter"),
        {QStringLiteral("hci0"), QStringLiteral("host")});
    // The fake names the device's object; its Battery1 properties are added there.
    const QString devicePath = bus.call(kService, root, kBluezMock, QStringLiteral("AddDevice"),
                                      {QStringLiteral("hci0"), kAddress, QStringLiteral("Mouse")})
                                   .arguments()
                                   .value(0)
                                   .toString();
    ASSERT_FALSE(devicePath.isEmpty());
    // The device is paired before the monitor exists, because the monitor's first list is checked
    // at once and must already hold it as paired.
    bus.call(kService, root, kBluezMock, QStringLiteral("PairDevice"),
        {QStringLiteral("hci0"), kAddress, 0x2580});
    // Added before the monitor exists: the fake emits nothing for it.
    const QDBusMessage added = bus.mock(kService, devicePath, QStringLiteral("AddProperties"),
        {QStringLiteral("org.bluez.Battery1"),
            QVariantMap {{QStringLiteral("Percentage"), QVariant::fromValue(uchar(57))}}});
    ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << added.errorMessage().toStdString();

    platform::testing::VirtualTime time;
    BluetoothDeviceMonitor monitor(time, bus.connection());
    ASSERT_EQ(monitor.pairedBluetoothDevices().size(), 1u);
    const auto device = monitor.pairedBluetoothDevices().front();
    EXPECT_EQ(device.addressString, kAddress);
    EXPECT_EQ(device.name, QStringLiteral("Mouse"));
    EXPECT_FALSE(device.isConnected);
    ASSERT_EQ(monitor.batteryLevels().size(), 1u);
    // The byte 57 from Battery1 comes out as the fraction 0.57 and as the text "57".
    EXPECT_FLOAT_EQ(monitor.batteryLevels().front().batteryPercentage(), 0.57f);
    EXPECT_EQ(monitor.batteryLevels().front().batteryPercentageText(), QStringLiteral("57"));
    EXPECT_EQ(monitor.batteryLevelInfo(device)->product(), QStringLiteral("Mouse"));

    // A connect updates the devices and restarts the 60-second period.
    time.advance(40);
    bus.call(kService, root, kBluezMock, QStringLiteral("ConnectDevice"),
        {QStringLiteral("hci0"), kAddress});
    // The connect reaches the monitor as a bus signal, so the check is repeated for up to 5000 ms
    // instead of being read once.
    EXPECT_TRUE(waitUntil(
        [&] {
            return !monitor.pairedBluetoothDevices().empty()
                && monitor.pairedBluetoothDevices().front().isConnected;
        },
        5000));
    // The connect came at virtual time 40, and the period of 60 seconds restarts from there: 40 +
    // 60 = 100.
    EXPECT_EQ(time.nextDeadline(), 100.0);

    // Without the daemon the paired list stays and the levels empty.
    bus.stopMock(daemon);
    // The daemon has stopped, so an explicit update finds no battery to read, while the paired
    // devices already known stay listed.
    monitor.update();
    EXPECT_EQ(monitor.pairedBluetoothDevices().size(), 1u);
    EXPECT_TRUE(monitor.batteryLevels().empty());
}
