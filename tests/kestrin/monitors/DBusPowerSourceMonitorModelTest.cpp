/*
 * Runs PowerSourceMonitorModel against the python3-dbusmock upower template on a private bus. A
 * discharging battery and an AC adapter are added before the model is built. The test checks the
 * initial source list, the remaining-time estimate and the provider's power state. It then changes
 * device properties, adds a device, sets OnBattery and reconfigures the display device through the
 * mock, and waits for the model to pick up each change. LogCapture records the model's log output,
 * so that the plugged and unplugged messages can be checked.
 */
#include "Kestrin/monitors/PowerSourceMonitorModel.h"
#include "platform/testing/LogCapture.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/XTestInput.h"

#include <QDBusObjectPath>
#include <QDBusVariant>

#include <gtest/gtest.h>

using kestrin::PowerSourceMonitorModel;
using testsupport::PrivateBus;
using testsupport::waitUntil;

namespace {

const QString kService = QStringLiteral("org.freedesktop.UPower");
const QString kPath = QStringLiteral("/org/freedesktop/UPower");

struct UPowerFixture
{
    PrivateBus bus;
    // Started as the fixture is built, after the bus it uses; 0 means the daemon could not be
    // started and is checked by the test.
    qint64 daemon
        = bus.startMock({QStringLiteral("--template"), QStringLiteral("upower")}, kService);

    // Returns the new device's object path from the reply, or an empty string when the call
    // failed.
    QString addBattery(const QString &name, double percentage, qint64 secondsToEmpty)
    {
        const QDBusMessage reply
            = bus.mock(kService, kPath, QStringLiteral("AddDischargingBattery"),
                {name, QStringLiteral("Battery ") + name, percentage, secondsToEmpty});
        return reply.arguments().value(0).toString();
    }
    // Writes a property through the standard Properties interface, which needs the value wrapped
    // in a variant.
    QDBusMessage set(
        const QString &path, const QString &interface, const QString &name, const QVariant &value)
    {
        return bus.call(kService, path, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Set"), {interface, name, QVariant::fromValue(QDBusVariant(value))});
    }
};

} // namespace

TEST(DBusPowerSourceMonitorModel, BatteriesOfTheDaemonAndItsChanges)
{
    UPowerFixture f;
    ASSERT_TRUE(f.bus.isValid());
    ASSERT_NE(f.daemon, 0) << "python3-dbusmock could not start";
    const QString battery = f.addBattery(QStringLiteral("mock_BAT"), 73.0, 7500);
    ASSERT_FALSE(battery.isEmpty());
    f.bus.mock(kService, kPath, QStringLiteral("AddAC"),
        {QStringLiteral("mock_AC"), QStringLiteral("AC")});

    // Capture begins before the model exists, so that the model's first log line, "plugged", is
    // recorded.
    platform::testing::LogCapture log;
    platform::NotificationCenter center;
    PowerSourceMonitorModel model(center, f.bus.connection());
    // The adapter is not a source.
    ASSERT_EQ(model.powerSources().size(), 1u);
    const auto &first = model.powerSources().front();
    EXPECT_EQ(first.name(), QStringLiteral("Battery mock_BAT"));
    // A percentage of 73.0 becomes the level 0.73 and the text "73".
    EXPECT_FLOAT_EQ(first.batteryLevel(), 0.73f);
    EXPECT_EQ(first.batteryLevelText(), QStringLiteral("73"));
    // 7500 s is 2 h (7200 s) plus 300 s, which gives "2h 5m".
    EXPECT_EQ(first.timeToEmptyText(), QStringLiteral("2h 5m"));
    EXPECT_EQ(first.isCharging(), false);
    // The template starts on external power.
    EXPECT_EQ(model.remainingTimeEstimate(), 0);
    EXPECT_TRUE(model.provider().isOnUnlimitedPower());
    EXPECT_TRUE(log.contains(QStringLiteral("plugged")));

    // A property change of a device refreshes.
    f.bus.mock(kService, kPath, QStringLiteral("SetDeviceProperties"),
        {QVariant::fromValue(QDBusObjectPath(battery)),
            QVariantMap {{QStringLiteral("Percentage"), 41.0}}});
    EXPECT_TRUE(waitUntil(
        [&] {
            return !model.powerSources().empty()
                && model.powerSources().front().currentCapacity() == 41;
        },
        5000));

    // A new device refreshes.
    f.addBattery(QStringLiteral("mock_BAT2"), 20.0, 600);
    EXPECT_TRUE(waitUntil([&] { return model.powerSources().size() == 2; }, 5000));

    // On battery, the display device's time is the estimate.
    ASSERT_EQ(f.set(kPath, kService, QStringLiteral("OnBattery"), true).type(),
        QDBusMessage::ReplyMessage);
    // The time to empty of 3600 s given here becomes the estimate once OnBattery is true.
    f.bus.mock(kService, kPath, QStringLiteral("SetupDisplayDevice"),
        {2u, 2u, 50.0, 50.0, 100.0, 10.0, qint64(3600), qint64(0), true, QString(), 1u});
    EXPECT_TRUE(waitUntil([&] { return model.remainingTimeEstimate() == 3600; }, 5000));
    EXPECT_FALSE(model.provider().isOnUnlimitedPower());

    // Still being estimated: 0, "unplugged".
    log.clear();
    // A time to empty of 0 on the display device brings the estimate back to 0 and logs
    // "unplugged".
    f.set(QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice"),
        QStringLiteral("org.freedesktop.UPower.Device"), QStringLiteral("TimeToEmpty"),
        QVariant(qint64(0)));
    EXPECT_TRUE(waitUntil([&] { return model.remainingTimeEstimate() == 0; }, 5000));
    EXPECT_TRUE(log.contains(QStringLiteral("unplugged")));
}
