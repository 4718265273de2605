/*
 * Tests power-source reporting at three levels. SinglePowerSourceInfo reads typed fields from a
 * QVariantMap description, and PowerSourceInfoProvider::describeDevice turns a daemon device's
 * properties into such a description. PowerSupplyFiles and PowerSourceMonitorModel read kernel
 * uevent files under a FakeRoot. Every model here gets a bus connection that reaches no daemon, so
 * it falls back to the files. It then rereads them on a posted change notification, on
 * power_supply events arriving on a socket it is handed, and on a periodic timer driven by
 * VirtualTime while a battery charges or discharges.
 */
#include "Kestrin/monitors/PowerSourceMonitorModel.h"
#include "FakeRoot.h"
#include "Kestrin/monitors/PowerSupplyFiles.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/VirtualTime.h"
#include "tests/support/XTestInput.h"

#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>

using kestrin::PowerSourceInfoProvider;
using kestrin::PowerSourceMonitorModel;
using kestrin::SinglePowerSourceInfo;

namespace {

using Info = SinglePowerSourceInfo;

// The map keys are C-string constants on Info, so each is converted to a QString before it goes
// into a QVariantMap.
QString key(const char *k)
{
    return QString::fromLatin1(k);
}

// A connection that never reaches a bus: the daemon is "not there".
QDBusConnection noBus()
{
    // A named connection that was never connected, so the model finds no daemon and reads the
    // kernel files instead.
    return QDBusConnection(QStringLiteral("lumaro-test-no-bus"));
}

// The kernel's uevent file of a battery; no status line for a null `status`.
QByteArray batteryUevent(const char *status, int capacity)
{
    // Only the type line, an optional status line and the capacity line are written. That is
    // enough for the tests below to list a battery, check its level and see whether it is read
    // again.
    QByteArray uevent = "POWER_SUPPLY_TYPE=Battery\n";
    if (status)
        uevent += QByteArray("POWER_SUPPLY_STATUS=") + status + '\n';
    return uevent + "POWER_SUPPLY_CAPACITY=" + QByteArray::number(capacity) + '\n';
}

// Always writes under BAT0, so a later call replaces the same source's file rather than adding a
// second battery.
void writeBattery(FakeRoot &root, const char *status, int capacity)
{
    root.write(
        QStringLiteral("sys/class/power_supply/BAT0/uevent"), batteryUevent(status, capacity));
}

// Pins the default locale to US English for tests whose texts are formatted numbers, and restores
// the saved locale afterwards.
class EnglishLocale : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

using SinglePowerSourceInfoTest = EnglishLocale;
using PowerSourceKernelFilesTest = EnglishLocale;

} // namespace

TEST_F(SinglePowerSourceInfoTest, LevelAndTextsFollowTheCapacities)
{
    struct Case
    {
        const char *what;
        QVariantMap description;
        float level;
        const char *text;
    };
    // By the expected numbers, the level is current / max when both are usable integers: 73/100
    // gives 0.73, shown as "73". Without a usable max the level is the raw current: 73 gives 73.0,
    // and the text 7300 is level × 100. An empty map gives 1.0. A max of 0 or a real 100.0 is not
    // usable, while int and unsigned variants are.
    const Case cases[] = {
        {"max 100, current 73",
            {{key(Info::kMaxCapacity), qint64(100)}, {key(Info::kCurrentCapacity), qint64(73)}},
            0.73f, "73"},
        {"no max: A is 100", {{key(Info::kCurrentCapacity), qint64(73)}}, 73.0f, "7300"},
        {"max 0 counts as missing",
            {{key(Info::kMaxCapacity), qint64(0)}, {key(Info::kCurrentCapacity), qint64(50)}},
            50.0f, "5000"},
        {"max 4000, current 1000",
            {{key(Info::kMaxCapacity), 4000}, {key(Info::kCurrentCapacity), 1000u}}, 0.25f, "25"},
        {"a real is not an integer",
            {{key(Info::kMaxCapacity), 100.0}, {key(Info::kCurrentCapacity), qint64(73)}}, 73.0f,
            "7300"},
        {"nothing: B is 1", {}, 1.0f, "100"},
    };
    for (const Case &c : cases) {
        const Info info(c.description);
        EXPECT_FLOAT_EQ(info.batteryLevel(), c.level) << c.what;
        EXPECT_EQ(info.batteryLevelText(), QString::fromLatin1(c.text)) << c.what;
    }
}

TEST_F(SinglePowerSourceInfoTest, TimeTextsAndFieldKinds)
{
    struct Case
    {
        QVariant minutes;
        std::optional<QString> text;
    };
    // Minutes must be a positive integer variant, so -1, 0 and the string "125" give no text. 125
    // splits into 2 h 5 m, and a zero part is left out: 45 gives "45m" and 180 gives "3h".
    const Case cases[] = {
        {qint64(-1), std::nullopt},
        {qint64(0), std::nullopt},
        {qint64(125), QStringLiteral("2h 5m")},
        {qint64(45), QStringLiteral("45m")},
        {qint64(180), QStringLiteral("3h")},
        {QStringLiteral("125"), std::nullopt},
        // × 60 would overflow.
        {qint64(std::numeric_limits<qint64>::max() / 30), std::nullopt},
    };
    for (const Case &c : cases) {
        const Info info(QVariantMap {
            {key(Info::kTimeToEmpty), c.minutes}, {key(Info::kTimeToFullCharge), c.minutes}});
        EXPECT_EQ(info.timeToEmptyText(), c.text) << c.minutes.toString().toStdString();
        EXPECT_EQ(info.timeToFullChargeText(), c.text) << c.minutes.toString().toStdString();
    }

    // Each accessor checks the variant's kind. An int name and a string presence give nullopt,
    // while a bool charging flag and a string transport type pass through.
    const Info typed(
        QVariantMap {{key(Info::kName), 42}, {key(Info::kIsPresent), QStringLiteral("yes")},
            {key(Info::kIsCharging), true}, {key(Info::kPowerSourceID), quint64(1) << 63},
            {key(Info::kTransportType), QStringLiteral("Internal")}});
    EXPECT_EQ(typed.name(), std::nullopt);
    EXPECT_EQ(typed.isPresent(), std::nullopt);
    EXPECT_EQ(typed.isCharging(), true);
    EXPECT_EQ(typed.powerSourceID(), std::nullopt); // past the signed range
    EXPECT_EQ(typed.transportType(), QStringLiteral("Internal"));
}

TEST_F(SinglePowerSourceInfoTest, EqualBySerialNumberAlone)
{
    // a and b differ in capacity but share serial S1, so they compare and hash equal. Two infos
    // without a serial are equal whatever else they hold.
    const Info a(QVariantMap {{key(Info::kHardwareSerialNumber), QStringLiteral("S1")},
        {key(Info::kCurrentCapacity), qint64(10)}});
    const Info b(QVariantMap {{key(Info::kHardwareSerialNumber), QStringLiteral("S1")},
        {key(Info::kCurrentCapacity), qint64(90)}});
    const Info c(QVariantMap {{key(Info::kHardwareSerialNumber), QStringLiteral("S2")}});
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, c);
    EXPECT_EQ(Info(), Info(QVariantMap {{key(Info::kName), QStringLiteral("x")}}));
}

TEST(PowerSourceDaemonDevice, BatteriesBecomeDescriptionsWithCheckedNumbers)
{
    // Type 2u with PowerSupply true is the battery kind that describeDevice accepts in this test.
    const QVariantMap battery {{QStringLiteral("Type"), 2u}, {QStringLiteral("PowerSupply"), true},
        {QStringLiteral("Model"), QStringLiteral("")},
        {QStringLiteral("NativePath"), QStringLiteral("BAT0")},
        {QStringLiteral("Serial"), QStringLiteral("SN-1")}, {QStringLiteral("IsPresent"), true},
        {QStringLiteral("State"), 1u}, {QStringLiteral("TimeToEmpty"), qint64(0)},
        {QStringLiteral("TimeToFull"), qint64(5430)}, {QStringLiteral("Voltage"), 12.345},
        {QStringLiteral("Percentage"), 72.6}};
    // describeDevice returns an optional description whose numbers are converted into the units
    // Info reports, as traced below.
    const auto d = PowerSourceInfoProvider::describeDevice(battery);
    ASSERT_TRUE(d);
    const Info info(*d);
    EXPECT_EQ(info.name(), QStringLiteral("BAT0"));
    EXPECT_EQ(info.hardwareSerialNumber(), QStringLiteral("SN-1"));
    EXPECT_EQ(info.isPresent(), true);
    // State 1 counts as charging.
    EXPECT_EQ(info.isCharging(), true);
    EXPECT_EQ(info.timeToEmpty(), 0);
    EXPECT_EQ(info.timeToFullCharge(), 91); // 90.5 minutes, rounded
    // Voltage 12.345 becomes 12345, scaled by 1000. Percentage 72.6 becomes current 73 out of max
    // 100.
    EXPECT_EQ(info.voltage(), 12345);
    EXPECT_EQ(info.maxCapacity(), 100);
    EXPECT_EQ(info.currentCapacity(), 73);
    EXPECT_EQ(info.powerSourceID(), std::nullopt);

    // Line power, a peripheral, a battery that does not power the machine: not listed.
    for (const QVariant &type : {QVariant(1u), QVariant(5u), QVariant(2)}) {
        // The signed QVariant(2) is rejected like the other types, so the type must arrive as an
        // unsigned integer.
        QVariantMap other = battery;
        other.insert(QStringLiteral("Type"), type);
        EXPECT_FALSE(PowerSourceInfoProvider::describeDevice(other))
            << type.toString().toStdString();
    }
    QVariantMap noSupply = battery;
    noSupply.insert(QStringLiteral("PowerSupply"), false);
    EXPECT_FALSE(PowerSourceInfoProvider::describeDevice(noSupply));

    // Values the daemon should never send count as missing rather than trapping.
    const double nan = std::nan("");
    for (const auto &[name, value] : std::initializer_list<std::pair<const char *, QVariant>> {
             {"Voltage", nan}, {"Voltage", -3.0}, {"Voltage", 1e300}, {"Percentage", nan},
             {"Percentage", 150.0}, {"Percentage", -1.0}, {"TimeToEmpty", qint64(-5)},
             {"TimeToFull", std::numeric_limits<qint64>::max()}, {"Percentage", qint64(50)}}) {
        // Each bad value replaces one field of the otherwise valid battery. An integer Percentage
        // counts as missing too, so it must be a real, and TimeToFull at the qint64 maximum is
        // dropped as well.
        QVariantMap bad = battery;
        bad.insert(QString::fromLatin1(name), value);
        // Dereferenced without a check, because describeDevice is expected to keep the device
        // despite the bad field.
        const Info badInfo(*PowerSourceInfoProvider::describeDevice(bad));
        const bool missing = QLatin1String(name) == QLatin1String("Voltage") ? !badInfo.voltage()
            : QLatin1String(name) == QLatin1String("Percentage")  ? !badInfo.currentCapacity()
            : QLatin1String(name) == QLatin1String("TimeToEmpty") ? !badInfo.timeToEmpty()
                                                                  : !badInfo.timeToFullCharge();
        EXPECT_TRUE(missing) << name << " " << value.toString().toStdString();
    }
}

TEST_F(PowerSourceKernelFilesTest, WithoutTheDaemonTheKernelFilesAreRead)
{
    FakeRoot root;
    // There are three supplies: mains that is offline, the main battery, and a battery with
    // SCOPE=Device, which must not be listed.
    root.write(QStringLiteral("sys/class/power_supply/AC/uevent"),
        "POWER_SUPPLY_NAME=AC\nPOWER_SUPPLY_TYPE=Mains\nPOWER_SUPPLY_ONLINE=0\n");
    root.write(QStringLiteral("sys/class/power_supply/BAT0/uevent"),
        "POWER_SUPPLY_NAME=BAT0\nPOWER_SUPPLY_TYPE=Battery\nPOWER_SUPPLY_STATUS=Discharging\n"
        "POWER_SUPPLY_PRESENT=1\nPOWER_SUPPLY_VOLTAGE_NOW=11800000\nPOWER_SUPPLY_CAPACITY=73\n"
        "POWER_SUPPLY_MODEL_NAME=Main Battery\nPOWER_SUPPLY_SERIAL_NUMBER=4711\n"
        "POWER_SUPPLY_TIME_TO_EMPTY_NOW=7500\ngarbage line\n");
    root.write(QStringLiteral("sys/class/power_supply/hid-mouse-battery/uevent"),
        "POWER_SUPPLY_TYPE=Battery\nPOWER_SUPPLY_SCOPE=Device\nPOWER_SUPPLY_CAPACITY=20\n");

    platform::testing::LogCapture log;
    platform::NotificationCenter center;
    // Construction reads the kernel files right away, so the list is filled before any
    // notification.
    PowerSourceMonitorModel model(center, noBus(), root.path());
    ASSERT_EQ(model.powerSources().size(), 1u);
    const Info &battery = model.powerSources().front();
    // MODEL_NAME is preferred over NAME for the name, and VOLTAGE_NOW 11,800,000 becomes 11800,
    // scaled down by 1000. Capacity 73 gives level 0.73, TIME_TO_EMPTY_NOW of 7500 seconds is 125
    // minutes ("2h 5m"), and the garbage line is skipped.
    EXPECT_EQ(battery.name(), QStringLiteral("Main Battery"));
    EXPECT_EQ(battery.hardwareSerialNumber(), QStringLiteral("4711"));
    EXPECT_EQ(battery.isCharging(), false);
    EXPECT_EQ(battery.voltage(), 11800);
    EXPECT_FLOAT_EQ(battery.batteryLevel(), 0.73f);
    EXPECT_EQ(battery.timeToEmptyText(), QStringLiteral("2h 5m"));
    EXPECT_EQ(model.remainingTimeEstimate(), 0);
    EXPECT_FALSE(model.provider().isOnUnlimitedPower());
    // Offline mains is logged as "unplugged" before the source list is updated.
    EXPECT_EQ(log.messages(QStringLiteral("PowerSourceInfoProvider"), platform::LogLevel::Debug),
        (QStringList {QStringLiteral("unplugged"), QStringLiteral("updatePowerSources")}));

    // Mains comes online; a change notification refreshes.
    root.write(QStringLiteral("sys/class/power_supply/AC/uevent"),
        "POWER_SUPPLY_TYPE=Mains\nPOWER_SUPPLY_ONLINE=1\n");
    // With neither NAME nor MODEL_NAME, the battery is named after its BAT0 directory.
    root.write(QStringLiteral("sys/class/power_supply/BAT0/uevent"),
        "POWER_SUPPLY_TYPE=Battery\nPOWER_SUPPLY_STATUS=Charging\nPOWER_SUPPLY_CAPACITY=74\n");
    log.clear();
    // Posting kDidChangeNotification on the model's center makes it read the files again before
    // post returns, so the checks below need no wait.
    center.post(QString::fromLatin1(PowerSourceMonitorModel::kDidChangeNotification));
    ASSERT_EQ(model.powerSources().size(), 1u);
    EXPECT_EQ(model.powerSources().front().name(), QStringLiteral("BAT0"));
    EXPECT_EQ(model.powerSources().front().isCharging(), true);
    EXPECT_EQ(model.powerSources().front().currentCapacity(), 74);
    EXPECT_TRUE(model.provider().isOnUnlimitedPower());
    EXPECT_EQ(
        log.messages(QStringLiteral("PowerSourceInfoProvider"), platform::LogLevel::Debug).first(),
        QStringLiteral("plugged"));
}

TEST_F(PowerSourceKernelFilesTest, KernelEventsAndASlowRereadPublishTheNewLevel)
{
    FakeRoot root;
    writeBattery(root, "Discharging", 73);
    // A datagram socket pair stands in for the kernel's event socket.
    int pair[2];
    // SOCK_DGRAM keeps each send as one message, as kernel event packets are. The model reads
    // pair[0] and the test writes to pair[1].
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, pair), 0);
    const auto send = [&](QByteArrayView message) {
        ASSERT_EQ(::send(pair[1], message.data(), std::size_t(message.size()), 0),
            ssize_t(message.size()));
    };
    platform::testing::VirtualTime time;
    platform::NotificationCenter center;
    PowerSourceMonitorModel model(center, noBus(), root.path(), &time, pair[0]);
    const auto level = [&] { return model.powerSources().front().currentCapacity(); };
    ASSERT_EQ(level(), 73);

    writeBattery(root, "Discharging", 72);
    // The length is explicit because NUL separators sit between the fields. This event comes from
    // the input subsystem.
    send(QByteArrayView("change@/devices/platform/i8042/serio0/input/input3\0ACTION=change\0"
                        "SUBSYSTEM=input\0",
        81));
    // Lets the socket notifier run. The file already says 72, so a level still at 73 shows the
    // event was ignored rather than unread.
    QCoreApplication::processEvents();
    EXPECT_EQ(level(), 73) << "another subsystem's event";
    // sizeof event - 1 drops the literal's own trailing NUL, so the last field ends without a
    // separator.
    const char event[] = "change@/devices/LNXSYSTM:00/PNP0C0A:00/power_supply/BAT0\0"
                         "ACTION=change\0SUBSYSTEM=power_supply\0POWER_SUPPLY_NAME=BAT0";
    send(QByteArrayView(event, sizeof event - 1));
    // Polls because the socket is read from the event loop.
    EXPECT_TRUE(testsupport::waitUntil([&] { return level() == 72; }));

    // A driver that stays silent: read again a minute later.
    writeBattery(root, "Discharging", 71);
    // One second short of the interval the level must still be 72, though the file already says
    // 71.
    time.advance(PowerSourceMonitorModel::kRereadInterval - 1);
    EXPECT_EQ(level(), 72);
    time.advance(1);
    EXPECT_EQ(level(), 71);
    ::close(pair[1]);
}

TEST_F(PowerSourceKernelFilesTest, OnlyABatteryThatChargesOrDischargesIsReadAgain)
{
    struct Case
    {
        const char *what;
        std::vector<QByteArray> batteries;
        int rereadsInAnHour;
    };
    // A file that never changes still yields one powerSourcesChanged per periodic reread, so 60 in
    // 3600 virtual seconds means rereads ran all hour and 0 means none ran. Only Charging and
    // Discharging keep them going, and one such battery among several is enough.
    const Case cases[] = {
        {"discharging", {batteryUevent("Discharging", 73)}, 60},
        {"charging", {batteryUevent("Charging", 50)}, 60},
        {"held at 80 % by a charge limit", {batteryUevent("Not charging", 80)}, 0},
        {"full below 100 %", {batteryUevent("Full", 97)}, 0},
        {"full", {batteryUevent("Full", 100)}, 0},
        {"state unknown", {batteryUevent("Unknown", 60)}, 0},
        {"no status line", {batteryUevent(nullptr, 60)}, 0},
        {"one at rest, one discharging",
            {batteryUevent("Not charging", 80), batteryUevent("Discharging", 40)}, 60},
    };
    for (const Case &c : cases) {
        FakeRoot root;
        // The batteries go in BAT0, BAT1 and so on, so several can exist side by side.
        for (std::size_t i = 0; i < c.batteries.size(); ++i)
            root.write(
                QStringLiteral("sys/class/power_supply/BAT%1/uevent").arg(i), c.batteries[i]);
        platform::testing::VirtualTime time;
        platform::NotificationCenter center;
        PowerSourceMonitorModel model(center, noBus(), root.path(), &time);
        ASSERT_EQ(model.powerSources().size(), c.batteries.size()) << c.what;
        int reads = 0;
        // Connected after construction, so the initial read is not counted.
        QObject::connect(
            &model, &PowerSourceMonitorModel::powerSourcesChanged, &model, [&reads] { ++reads; });
        time.advance(3600);
        EXPECT_EQ(reads, c.rereadsInAnHour) << c.what;
    }

    // A battery that finishes charging is not read again once the change is reported.
    FakeRoot root;
    // Charging at 99 %, so periodic rereads run at first.
    writeBattery(root, "Charging", 99);
    platform::testing::VirtualTime time;
    platform::NotificationCenter center;
    PowerSourceMonitorModel model(center, noBus(), root.path(), &time);
    int reads = 0;
    QObject::connect(
        &model, &PowerSourceMonitorModel::powerSourcesChanged, &model, [&reads] { ++reads; });
    time.advance(PowerSourceMonitorModel::kRereadInterval);
    EXPECT_EQ(reads, 1);
    writeBattery(root, "Full", 100);
    // The notification's reread is the second count. It finds the battery Full, so the following
    // hour adds no reads.
    center.post(QString::fromLatin1(PowerSourceMonitorModel::kDidChangeNotification));
    EXPECT_EQ(reads, 2);
    time.advance(3600);
    EXPECT_EQ(reads, 2);
}

TEST(PowerSourceDaemonDevice, OnlyTheChargingAndDischargingStatesMove)
{
    // The daemon's states: unknown, charging, discharging, empty, fully charged, pending charge
    // (held by a charge limit), pending discharge.
    const bool moving[] = {false, true, true, false, false, false, false};
    for (quint32 state = 0; state < std::size(moving); ++state) {
        const auto d = PowerSourceInfoProvider::describeDevice(
            {{QStringLiteral("Type"), 2u}, {QStringLiteral("PowerSupply"), true},
                {QStringLiteral("State"), state}, {QStringLiteral("Percentage"), 80.0}});
        ASSERT_TRUE(d);
        EXPECT_EQ(PowerSourceInfoProvider::isChargingOrDischarging(*d), moving[state]) << state;
    }
    // Without a State the device is still described, but it does not count as moving.
    const auto noState = PowerSourceInfoProvider::describeDevice(
        {{QStringLiteral("Type"), 2u}, {QStringLiteral("PowerSupply"), true}});
    EXPECT_FALSE(PowerSourceInfoProvider::isChargingOrDischarging(*noState));
}

TEST_F(PowerSourceKernelFilesTest, AnOverflowedEventQueueIsReadAsAChange)
{
    FakeRoot root;
    writeBattery(root, "Discharging", 73);
    // A routing socket with the smallest queue stands in for the kernel's event socket: the
    // kernel's acknowledgements overflow it as a burst of device events would, and no privilege
    // is needed to ask for them.
    const int socket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    ASSERT_GE(socket, 0);
    const int smallest = 1;
    // Asking for 1 byte gives the kernel's smallest allowed receive buffer, which holds only a few
    // replies.
    ASSERT_EQ(::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &smallest, sizeof smallest), 0);
    platform::NotificationCenter center;
    PowerSourceMonitorModel model(center, noBus(), root.path(), nullptr, socket);
    const auto level = [&] { return model.powerSources().front().currentCapacity(); };
    ASSERT_EQ(level(), 73);

    // The power-supply event of this change is among those dropped.
    writeBattery(root, "Discharging", 72);
    // A zero nl_pid addresses the kernel.
    sockaddr_nl kernel {};
    kernel.nl_family = AF_NETLINK;
    nlmsghdr request {};
    request.nlmsg_len = sizeof request;
    request.nlmsg_type = NLMSG_NOOP;
    // NLMSG_NOOP with NLM_F_ACK makes the kernel answer each request with an acknowledgement, and
    // 64 of them overflow the small queue.
    request.nlmsg_flags = NLM_F_REQUEST | NLM_F_ACK;
    for (int i = 0; i < 64; ++i) {
        request.nlmsg_seq = quint32(i);
        ASSERT_EQ(::sendto(socket, &request, sizeof request, 0,
                      reinterpret_cast<const sockaddr *>(&kernel), sizeof kernel),
            ssize_t(sizeof request));
    }
    // No power_supply event was sent, so the level can only reach 72 if the model treats the
    // overflow as a change and reads the files again.
    EXPECT_TRUE(testsupport::waitUntil([&] { return level() == 72; }));
}

TEST(PowerSupplyFiles, KernelEventsOfPowerSuppliesAreTold)
{
    using kestrin::PowerSupplyFiles;
    // An event counts only if its header has the action@devpath form and a SUBSYSTEM field equals
    // power_supply exactly. The last field may lack its NUL. A longer subsystem name, a libudev
    // header, a missing header and an empty message are all rejected.
    const struct
    {
        QByteArray message;
        bool powerSupply;
    } cases[] = {
        {QByteArray("change@/x/BAT0\0ACTION=change\0SUBSYSTEM=power_supply\0", 52), true},
        {QByteArray("change@/x/BAT0\0SUBSYSTEM=power_supply", 37), true},
        {QByteArray("change@/x\0SUBSYSTEM=power_supply_x\0", 35), false},
        {QByteArray("change@/x\0SUBSYSTEM=input\0", 26), false},
        {QByteArray("libudev\0SUBSYSTEM=power_supply\0", 31), false},
        {QByteArray("SUBSYSTEM=power_supply", 22), false},
        {QByteArray(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PowerSupplyFiles::isPowerSupplyEvent(c.message), c.powerSupply)
            << c.message.toStdString();
}

TEST(PowerSupplyFiles, ExternalPowerIsOnlineMainsOrASystemUsbCharger)
{
    // External power is a Mains, USB or USB_PD supply that is online and not scoped to a device. A
    // Battery type never counts, even when online.
    const struct
    {
        const char *uevent;
        bool external;
    } cases[] = {
        {"POWER_SUPPLY_TYPE=Mains\nPOWER_SUPPLY_ONLINE=1\n", true},
        {"POWER_SUPPLY_TYPE=Mains\nPOWER_SUPPLY_ONLINE=0\n", false},
        {"POWER_SUPPLY_TYPE=USB\nPOWER_SUPPLY_ONLINE=1\n", true},
        {"POWER_SUPPLY_TYPE=USB_PD\nPOWER_SUPPLY_ONLINE=1\n", true},
        {"POWER_SUPPLY_TYPE=USB\nPOWER_SUPPLY_ONLINE=0\n", false},
        {"POWER_SUPPLY_TYPE=USB\nPOWER_SUPPLY_ONLINE=1\nPOWER_SUPPLY_SCOPE=Device\n", false},
        {"POWER_SUPPLY_TYPE=Battery\nPOWER_SUPPLY_ONLINE=1\n", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(kestrin::PowerSupplyFiles::isOnlineMains(
                      kestrin::PowerSupplyFiles::parseUevent(QByteArray(c.uevent))),
            c.external)
            << c.uevent;
    }

    FakeRoot root;
    // The charger is found by its TYPE and ONLINE lines rather than its directory name, and the
    // model reports unlimited power from it.
    root.write(QStringLiteral("sys/class/power_supply/ucsi-source-psy-USBC000:001/uevent"),
        "POWER_SUPPLY_TYPE=USB\nPOWER_SUPPLY_ONLINE=1\nPOWER_SUPPLY_USB_TYPE=[PD] C\n");
    root.write(QStringLiteral("sys/class/power_supply/BAT0/uevent"),
        "POWER_SUPPLY_TYPE=Battery\nPOWER_SUPPLY_STATUS=Charging\nPOWER_SUPPLY_CAPACITY=50\n");
    platform::NotificationCenter center;
    PowerSourceMonitorModel model(
        center, QDBusConnection(QStringLiteral("lumaro-test-no-bus")), root.path());
    EXPECT_TRUE(model.provider().isOnUnlimitedPower());
}

TEST_F(PowerSourceKernelFilesTest, NoSourcesGiveAnEmptyListAndASourceWithNothing)
{
    FakeRoot root;
    platform::NotificationCenter center;
    PowerSourceMonitorModel model(center, noBus(), root.path());
    EXPECT_TRUE(model.powerSources().empty());
    // A desktop without battery runs on external power.
    EXPECT_TRUE(model.provider().isOnUnlimitedPower());
    // firstPowerSource on an empty list gives an Info with no fields, so every accessor returns
    // nullopt.
    const Info first = model.firstPowerSource();
    EXPECT_EQ(first.name(), std::nullopt);
    EXPECT_EQ(first.currentCapacity(), std::nullopt);
    EXPECT_EQ(first.timeToEmptyText(), std::nullopt);
}

TEST(PowerSupplyFiles, UeventLinesAreKeyedWithoutPrefix)
{
    // A line whose key is only the prefix, a line without '=', and a line without the
    // POWER_SUPPLY_ prefix are all dropped. A value is split at its first '=', which keeps "A=B".
    // The later CAPACITY replaces the earlier one, and the last line is read without a trailing
    // newline, which leaves 3 fields.
    const auto fields = kestrin::PowerSupplyFiles::parseUevent(
        "POWER_SUPPLY_TYPE=Battery\nPOWER_SUPPLY_=x\nPOWER_SUPPLY_NOEQUALS\nOTHER=1\n"
        "POWER_SUPPLY_MODEL_NAME=A=B\nPOWER_SUPPLY_CAPACITY=5\nPOWER_SUPPLY_CAPACITY=6");
    EXPECT_EQ(fields.value("TYPE"), "Battery");
    EXPECT_EQ(fields.value("MODEL_NAME"), "A=B");
    EXPECT_EQ(fields.value("CAPACITY"), "6");
    EXPECT_EQ(fields.size(), 3);
}
