/*
 * Exercises the model that pairs the connected displays with their stored settings. Devices come
 * primary first, and stored configs merge into per-device defaults, with absent displays kept at
 * the end. Unreadable stored data is kept aside and written back, and each write saves, posts and
 * signals once. Each test arranges fake screens and stored bytes before calling makeModel, because
 * the model reads both when it is built. A separate test checks the arrangement bounds computed
 * from device frames.
 */
#include "DisplaysFixture.h"

#include "platform/testing/LogCapture.h"

#include <QJsonArray>
#include <QJsonDocument>

using displaystest::screenAt;
using kestrin::ScreenDeviceConfig;
using Placement = ScreenDeviceConfig::Placement;
using EdgeDistance = ScreenDeviceConfig::EdgeDistance;

namespace {

class ScreenDevicesHelperModelTest : public displaystest::DisplaysFixture
{
};

// Builds one stored element with displaysContents false. Placement and distance are inserted
// unquoted, so a test can inject any raw number.
QByteArray element(const QString &uuid, const char *placement, const char *distance = "16")
{
    return QStringLiteral(R"({"uuidString":"%1","displaysContents":false,"placement":%2,)"
                          R"("edgeDistance":%3})")
        .arg(uuid, QLatin1String(placement), QLatin1String(distance))
        .toUtf8();
}

} // namespace

TEST_F(ScreenDevicesHelperModelTest, DevicesComePrimaryFirstAndGetDefaultsWithoutAStoredList)
{
    setScreens({screenAt(QStringLiteral("main"), {0, 0, 1440, 900}),
        screenAt(QStringLiteral("right"), {1440, 0, 1920, 1080})});
    auto &m = makeModel();
    ASSERT_EQ(m.screenDevices().size(), 2);
    EXPECT_TRUE(m.screenDevices()[0].isAtGlobalOrigin());
    EXPECT_EQ(m.screenDeviceConfigs(),
        (QList<ScreenDeviceConfig> {
            ScreenDeviceConfig::makeDefault(uuid(0)), ScreenDeviceConfig::makeDefault(uuid(1))}));
    EXPECT_TRUE(m.anyDisplaysContents());
    // The defaults filled in for each display are not written to the store until something
    // changes.
    EXPECT_EQ(saves->count(), 0) << "loading saves nothing";
    EXPECT_EQ(m.displaysLabel().title, QStringLiteral("Displays"));
    EXPECT_EQ(m.displaysLabel().icon.name(), QStringLiteral("display.2"));
    EXPECT_FALSE(m.displaysLabel().icon.isNull());
    const QMessageBox &alert = m.alertNoDisplaysSelectedButAppEnabled();
    EXPECT_EQ(alert.text(), QStringLiteral("No display is selected"));
    EXPECT_EQ(alert.icon(), QMessageBox::Warning);
    ASSERT_EQ(alert.buttons().size(), 2);
}

TEST_F(ScreenDevicesHelperModelTest, StoredSettingsMergeIntoTheDefaultsAndAbsentDisplaysStayLast)
{
    setTwoScreens();
    const QString second = fakeScreens.screens()[1].uuid;
    defaults.set(QStringLiteral("screenKeyConfigs"),
        "[" + element(QStringLiteral("absent"), "0") + "," + element(second, "8", "64") + "]");
    auto &m = makeModel();
    ASSERT_EQ(m.screenDeviceConfigs().size(), 3);
    EXPECT_EQ(m.screenDeviceConfigs()[0], ScreenDeviceConfig::makeDefault(uuid(0)));
    EXPECT_EQ(m.screenDeviceConfigs()[1],
        (ScreenDeviceConfig {second, false, Placement::bottomTrailing, EdgeDistance::regular}));
    EXPECT_EQ(m.screenDeviceConfigs()[2].uuidString, QStringLiteral("absent"));
    EXPECT_EQ(m.index(QStringLiteral("absent")), 2);
    EXPECT_FALSE(m.index(QStringLiteral("nobody")));
}

TEST_F(ScreenDevicesHelperModelTest, ABadElementIsSkippedOnceLoggedAndWrittenBackAfterTheOthers)
{
    setTwoScreens();
    const QString second = fakeScreens.screens()[1].uuid;
    // Placement 4 is not a case, so this element cannot be read.
    const QByteArray bad = element(QStringLiteral("absent"), "4");
    defaults.set(QStringLiteral("screenKeyConfigs"), "[" + bad + "," + element(second, "2") + "]");
    platform::testing::LogCapture log;
    auto &m = makeModel();
    const QStringList lines
        = log.messages(QStringLiteral("ScreenDevicesHelperModel"), platform::LogLevel::Debug);
    // Exactly one debug line, naming the placement field, is logged for the skipped element.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("placement"))) << lines[0].toStdString();
    ASSERT_EQ(m.screenDeviceConfigs().size(), 2);
    // Raw placement 2 decodes as topTrailing.
    EXPECT_EQ(m.screenDeviceConfigs()[1].placement, Placement::topTrailing);

    auto first = *m.screenDeviceConfig(uuid(0));
    first.edgeDistance = EdgeDistance::large;
    ASSERT_TRUE(m.setScreenDeviceConfig(uuid(0), first));
    // After the write, the stored array holds both devices and then the unreadable element,
    // unchanged, at the end; large is 128 points.
    const QJsonArray written = QJsonDocument::fromJson(stored()).array();
    ASSERT_EQ(written.size(), 3);
    EXPECT_EQ(written[2], QJsonDocument::fromJson("[" + bad + "]").array()[0]);
    EXPECT_EQ(written[0].toObject().value(QStringLiteral("edgeDistance")).toDouble(), 128);
}

TEST_F(ScreenDevicesHelperModelTest, ADocumentThatIsNotAListIsKeptAsideBeforeTheFirstSave)
{
    setTwoScreens();
    for (const QVariant &storedValue : {QVariant(QByteArray("{\"uuidString\":\"A\"}")),
             QVariant(QByteArray("not json")), QVariant(QStringLiteral("[]"))}) {
        // Removed each round, so the check below cannot see the copy left by the previous pass.
        defaults.remove(QStringLiteral("screenKeyConfigs.unreadable"));
        defaults.set(QStringLiteral("screenKeyConfigs"), storedValue);
        auto &m = makeModel();
        EXPECT_EQ(m.screenDeviceConfigs().size(), 2);
        EXPECT_FALSE(defaults.contains(QStringLiteral("screenKeyConfigs.unreadable")));
        m.setScreenDeviceConfigs(m.screenDeviceConfigs());
        // Only the first save sets the original value aside, unchanged, under the .unreadable key.
        // This holds whether it was an object, text that is not JSON, or a string rather than
        // bytes.
        EXPECT_EQ(defaults.object(QStringLiteral("screenKeyConfigs.unreadable")), storedValue);
        EXPECT_EQ(ScreenDeviceConfig::decodeList(stored()).configs, m.screenDeviceConfigs());
    }
}

TEST_F(ScreenDevicesHelperModelTest, OneElementWriteSavesOncePostsOnceAndLogs)
{
    setTwoScreens();
    auto &m = makeModel();
    QSignalSpy changed(&m, &kestrin::ScreenDevicesHelperModel::screenDeviceConfigsChanged);
    platform::testing::LogCapture log;
    auto config = *m.screenDeviceConfig(uuid(1));
    config.displaysContents = false;
    ASSERT_TRUE(m.setScreenDeviceConfig(uuid(1), config));
    EXPECT_EQ(saves->count(), 1);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(log.messages(QStringLiteral("ScreenDevicesHelperModel")),
        QStringList {QStringLiteral("didSet 'availableScreenDeviceConfigs'")});
    EXPECT_EQ(ScreenDeviceConfig::decodeList(stored()).configs, m.screenDeviceConfigs());

    // A vanished element reads as none and takes no write.
    m.setScreenDeviceConfigs({});
    // Replacing the configs with an empty list still saves and posts once.
    EXPECT_EQ(saves->count(), 2);
    EXPECT_FALSE(m.screenDeviceConfig(uuid(1)));
    // With its element gone, the setter returns false and writes nothing.
    EXPECT_FALSE(m.setScreenDeviceConfig(uuid(1), config));
    EXPECT_EQ(saves->count(), 2);
    EXPECT_EQ(posts, 2);
    EXPECT_FALSE(m.anyDisplaysContents());
    EXPECT_FALSE(m.index(uuid(0))) << "index on an empty list";
}

TEST(ScreenDevicesHelperModelBounds, UnionOfTheMainScreenAndTheOthers)
{
    using kestrin::ScreenDevice;
    // Each device is named by its x coordinate, and all have zero panel and dock heights.
    const auto device = [](const QRectF &frame) {
        return ScreenDevice {
            QStringLiteral("%1").arg(frame.x()), QStringLiteral("d"), frame, 0, 0, {}};
    };
    const ScreenDevice main = device({0, 0, 1440, 900});
    // In the expected rects, x is how far the arrangement reaches left of main (1920 for one
    // display on the left, 3840 for two) and y is the lowest edge. The size spans everything. For
    // example, one display on the left at y −180 gives y −180, width 1920 + 1440 = 3360, and a
    // height from −180 to 900, which is 1080.
    const struct
    {
        const char *name;
        QList<ScreenDevice> devices;
        QRectF bounds;
    } cases[] {
        {"left and below", {main, device({-1920, -180, 1920, 1080})}, {1920, -180, 3360, 1080}},
        {"right, taller", {main, device({1440, 0, 1920, 1080})}, {0, 0, 3360, 1080}},
        {"two on the left", {main, device({-1920, 0, 1920, 1080}), device({-3840, 0, 1920, 1080})},
            {3840, 0, 5280, 1080}},
        {"one above", {main, device({0, 900, 1920, 1080})}, {0, 0, 1920, 1980}},
        {"main alone", {main}, {0, 0, 1440, 900}},
        {"none", {}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kestrin::ScreenDevicesHelperModel::arrangementBounds(c.devices), c.bounds)
            << c.name;
}
