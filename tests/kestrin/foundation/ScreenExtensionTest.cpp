/*
 * Exercises screen helpers in two layers. Pure functions derive the notch frame, menu bar and dock
 * heights, and hex text from plain numbers, and wrappers read the same values from a
 * platform::Screen or a FakeScreens set. Every identity query on a screen depends on a nonzero
 * display id. The display icon lookup reads a JSON catalogue keyed by vendor and product hex text
 * and resolves icon files against the catalogue's folder. A catalogue that cannot be read gives
 * nothing and leaves one debug message.
 */
#include "Kestrin/foundation/ScreenExtension.h"

#include "platform/testing/FakeScreens.h"
#include "platform/testing/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using kestrin::ScreenExtension;
using platform::testing::FakeScreens;

namespace {

// The available area starts 27 below the top and is 1005 high, so 1080 − 27 − 1005 = 48 remains
// below it for the dock.
platform::Screen screenWithPanels()
{
    // 1920×1080 at scale 1 with a 27-pixel top panel and a 48-pixel bottom dock.
    std::vector<platform::Screen> s {FakeScreens::make(
        QStringLiteral("DP-1"), {0, 0, 1920, 1080}, 1.0, true, {0, 27, 1920, 1005})};
    platform::screencoords::arrange(s);
    return s.front();
}

// QFile does not create folders, so the parent path is made first. An ASSERT inside a void helper
// only returns from the helper, so a failed open does not stop the calling test.
void write(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

TEST(ScreenExtension, NotchFromTheTopAreas)
{
    // The notch lies between the left area's right edge, 0 + 780 = 780, and the right area's left
    // edge, 1032, which makes it 252 wide. Its top 944 and height 38 match the right area, the
    // taller of the two.
    const auto notch
        = ScreenExtension::notchFrame(1512, QRectF(0, 950, 780, 32), QRectF(1032, 944, 480, 38));
    ASSERT_TRUE(notch);
    EXPECT_EQ(*notch, QRectF(780, 944, 252, 38));
    EXPECT_FALSE(ScreenExtension::notchFrame(1512, std::nullopt, QRectF(1032, 944, 480, 38)));
    EXPECT_FALSE(ScreenExtension::notchFrame(1512, QRectF(0, 950, 780, 32), std::nullopt));
    // With a notch, the menu bar height is the notch height of 38 instead of the given 24. Without
    // one, the given height is returned as is, including zero.
    EXPECT_EQ(ScreenExtension::menuBarHeight(24, notch), 38);
    EXPECT_EQ(ScreenExtension::menuBarHeight(24, std::nullopt), 24);
    EXPECT_EQ(ScreenExtension::menuBarHeight(0, std::nullopt), 0);
}

TEST(ScreenExtension, DockHeightCountsOnlyMoreThanThreePoints)
{
    // The dock height is the screen height minus the visible maximum y minus the menu bar: 1117 −
    // 1054 − 24 = 39. The cases below give 3, then 3.5, then −23, and only values above 3 survive.
    EXPECT_EQ(ScreenExtension::dockHeight(1117, 1054, 24), 39);
    EXPECT_EQ(ScreenExtension::dockHeight(1117, 1090, 24), 0) << "3 points is a hidden dock";
    EXPECT_EQ(ScreenExtension::dockHeight(1117, 1089.5, 24), 3.5);
    EXPECT_EQ(ScreenExtension::dockHeight(900, 899, 24), 0) << "negative counts as none";
}

TEST(ScreenExtension, LinuxScreensHaveNoNotchAndPanelsAsBars)
{
    const platform::Screen s = screenWithPanels();
    // A fake screen reports no notch. Its top inset of 27 serves as both the status bar and the
    // menu bar, and its bottom inset of 48 is the dock.
    EXPECT_FALSE(ScreenExtension::notchFrame(s));
    EXPECT_FALSE(ScreenExtension::hasNotch(s));
    EXPECT_EQ(ScreenExtension::statusBarThickness(s), 27);
    EXPECT_EQ(ScreenExtension::menuBarHeight(s), 27);
    EXPECT_EQ(ScreenExtension::dockHeight(s), 48);
}

TEST(ScreenExtension, NumbersAsLowerCaseHexText)
{
    // Digits are lower-case with at least two of them, so 6 becomes "06", while 0x610 keeps its
    // three digits.
    EXPECT_EQ(ScreenExtension::hexNumberText(0x610), QStringLiteral("610"));
    EXPECT_EQ(ScreenExtension::hexNumberText(6), QStringLiteral("06"));
    EXPECT_EQ(ScreenExtension::hexNumberText(0xAE31), QStringLiteral("ae31"));
    platform::Screen s = screenWithPanels();
    s.vendorNumber = 0x10AC;
    s.modelNumber = 0xA0C1;
    EXPECT_EQ(ScreenExtension::vendorNumberText(s), QStringLiteral("10ac"));
    EXPECT_EQ(ScreenExtension::modelNumberText(s), QStringLiteral("a0c1"));
}

TEST(ScreenExtension, AScreenWithoutDisplayNumberAnswersNothing)
{
    platform::testing::LogCapture log;
    platform::Screen s = screenWithPanels();
    s.vendorNumber = 0x10AC;
    s.modelNumber = 1;
    s.serialNumber = 7;
    s.isBuiltIn = true;
    // With a display id set, the UUID query answers and logs exactly one debug line naming that
    // id.
    EXPECT_TRUE(ScreenExtension::displayUUIDString(s));
    EXPECT_EQ(log.messages(QStringLiteral("Extension.NSScreen"), platform::LogLevel::Debug),
        QStringList {QStringLiteral("displayIdentifier '%1'").arg(s.displayId)});
    // Clearing the display id makes every identity, image and built-in query answer nothing, even
    // though vendor, model, serial and built-in are still set.
    s.displayId = 0;
    EXPECT_FALSE(ScreenExtension::displayID(s));
    EXPECT_FALSE(ScreenExtension::displayUUIDString(s));
    EXPECT_FALSE(ScreenExtension::vendorNumberText(s));
    EXPECT_FALSE(ScreenExtension::modelNumberText(s));
    EXPECT_FALSE(ScreenExtension::displaySerialNumber(s));
    EXPECT_FALSE(ScreenExtension::screenshotImage(s));
    EXPECT_FALSE(ScreenExtension::displayIcon(s));
    EXPECT_FALSE(ScreenExtension::isBuiltInDisplay(s));
}

TEST(ScreenExtension, MainDisplayRefreshRateIsThePrimarysRate)
{
    FakeScreens screens;
    // The rate comes from the screen flagged primary, not from list order or the highest rate:
    // HDMI-1 is listed first and runs at 144.
    auto other = FakeScreens::make(QStringLiteral("HDMI-1"), {1920, 0, 1920, 1080});
    other.refreshRate = 144;
    auto primary = FakeScreens::make(QStringLiteral("DP-1"), {0, 0, 1920, 1080}, 1, true);
    primary.refreshRate = 59.95;
    screens.setScreens({other, primary});
    EXPECT_EQ(ScreenExtension::mainDisplayRefreshRate(screens), 59.95);
    // A primary screen with no rate gives no answer; the call does not fall back to another value.
    primary.refreshRate.reset();
    screens.setScreens({primary});
    EXPECT_FALSE(ScreenExtension::mainDisplayRefreshRate(screens));
}

TEST(ScreenExtension, DisplayIconCatalogue)
{
    QTemporaryDir dir;
    const QString catalogue = dir.path() + QStringLiteral("/DisplayIcons.json");
    QImage icon(4, 4, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    QDir().mkpath(dir.path() + QStringLiteral("/Icons"));
    ASSERT_TRUE(icon.save(dir.path() + QStringLiteral("/Icons/wide.png")));
    // Vendor "610" holds a products dictionary. Vendor "06" is not a dictionary, so vendor 6 has
    // no entry, and vendor 0x10AC is absent altogether.
    write(catalogue, R"({"vendors": {
        "610": {"products": {
            "ae31": {"display-icon": "Icons/exact.png"},
            "9cb6": {"display-resolution-preview-icon": "Icons/preview.png"},
            "zz-a0c1-b": {"display-icon": "Icons/second.png"},
            "a0c1-a": {"display-icon": "Icons/wide.png"},
            "dead": {"display-icon": "../outside.png"},
            "beef": {"display-icon": "/etc/passwd"},
            "0bad": "not a dictionary"}},
        "06": "not a dictionary"}})");

    EXPECT_TRUE(ScreenExtension::displayIconsEntry(catalogue, 0x610));
    EXPECT_FALSE(ScreenExtension::displayIconsEntry(catalogue, 6));
    EXPECT_FALSE(ScreenExtension::displayIconsEntry(catalogue, 0x10AC));

    // Expected paths are built from the absolute folder, because results come back absolute,
    // joined to the relative icon path.
    const QString base = QDir(dir.path()).absolutePath();
    EXPECT_EQ(ScreenExtension::displayIconPath(catalogue, 0x610, 0xAE31),
        base + QStringLiteral("/Icons/exact.png"));
    // Product 9cb6 has only the preview icon key, which is taken when there is no display icon.
    EXPECT_EQ(ScreenExtension::displayIconPath(catalogue, 0x610, 0x9CB6),
        base + QStringLiteral("/Icons/preview.png"));
    // No exact key: the first key in ascending order that contains the model text.
    EXPECT_EQ(ScreenExtension::displayIconPath(catalogue, 0x610, 0xA0C1),
        base + QStringLiteral("/Icons/wide.png"));
    // dead's path climbs out of the catalogue folder, beef's path is absolute, 0bad's product is a
    // plain string, and 1234 matches no key at all. Each of these gives nothing, as does a missing
    // model number.
    EXPECT_FALSE(ScreenExtension::displayIconPath(catalogue, 0x610, 0xDEAD));
    EXPECT_FALSE(ScreenExtension::displayIconPath(catalogue, 0x610, 0xBEEF));
    EXPECT_FALSE(ScreenExtension::displayIconPath(catalogue, 0x610, 0x0BAD));
    EXPECT_FALSE(ScreenExtension::displayIconPath(catalogue, 0x610, 0x1234));
    EXPECT_FALSE(ScreenExtension::displayIconPath(catalogue, 0x610, std::nullopt));
}

TEST(ScreenExtension, AnUnreadableCatalogueIsLoggedAtDebugLevel)
{
    platform::testing::LogCapture log;
    // A missing file gives no entry and exactly one debug message, with nothing at a higher level.
    EXPECT_FALSE(ScreenExtension::displayIconsEntry(
        QStringLiteral("/nonexistent/DisplayIcons.json"), 0x610));
    EXPECT_EQ(
        log.messages(QStringLiteral("Extension.NSScreen"), platform::LogLevel::Debug).size(), 1);
}
