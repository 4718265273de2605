/*
 * Covers how a ScreenDevice is built from a platform screen, including the dock and status bar
 * heights, the display name and the identifier. It also checks how devices are compared and
 * hashed, and how they are written to JSON and read back.
 */
#include "Kestrin/displays/ScreenDevice.h"

#include "platform/testing/FakeScreens.h"
#include "platform/testing/LogCapture.h"

#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

using kestrin::ScreenDevice;
using platform::testing::FakeScreens;

namespace {

// A 1920×1080 primary whose work area starts 24 points down and is `workHeight` high.
platform::Screen screenWithWorkArea(int workHeight)
{
    std::vector<platform::Screen> s {FakeScreens::make(
        QStringLiteral("DP-1"), {0, 0, 1920, 1080}, 1.0, true, {0, 24, 1920, workHeight})};
    platform::screencoords::arrange(s);
    return s.front();
}

} // namespace

TEST(ScreenDevice, DockIsWhatTheWorkAreaLosesBeyondTheTopPanelAndThreePoints)
{
    // With a 24-point top panel, the dock is the lost height minus 24, and anything up to 3 points
    // counts as none: a loss of 27 gives 0, 28 gives 4 and 100 gives 76.
    const struct
    {
        int shorter;
        double dock;
    } cases[] {{25, 0}, {27, 0}, {28, 4}, {100, 76}};
    for (const auto &c : cases) {
        const ScreenDevice d = ScreenDevice::make(screenWithWorkArea(1080 - c.shorter));
        EXPECT_EQ(d.dockHeight, c.dock) << c.shorter;
        EXPECT_EQ(d.statusBarHeight, 26) << "top panel + 2";
        EXPECT_FALSE(d.topNotchFrame);
    }
}

TEST(ScreenDevice, NamesFallBackFromProductToOutputToScreen)
{
    platform::Screen s = screenWithWorkArea(1080);
    s.productName = QStringLiteral("Studio 27");
    EXPECT_EQ(ScreenDevice::make(s).uiName, QStringLiteral("Studio 27"));
    s.productName.clear();
    EXPECT_EQ(ScreenDevice::make(s).uiName, QStringLiteral("DP-1"));
    s.outputName.clear();
    EXPECT_EQ(ScreenDevice::make(s).uiName, QStringLiteral("screen"));
}

TEST(ScreenDevice, WithoutUuidLogsTheFaultAndUsesTheUnknownIdentifier)
{
    platform::Screen s = screenWithWorkArea(1080);
    const ScreenDevice known = ScreenDevice::make(s);
    EXPECT_EQ(known.screenIdentifier, s.uuid);
    EXPECT_EQ(known.frame, QRectF(0, 0, 1920, 1080));

    platform::testing::LogCapture log;
    // With no uuid, the device takes the shared fallback identifier, and a fault naming the screen
    // is logged under the ScreenDevice category.
    s.uuid.clear();
    const ScreenDevice unknown = ScreenDevice::make(s);
    EXPECT_EQ(unknown.screenIdentifier, QStringLiteral("unknown_uuid_string"));
    EXPECT_EQ(log.messages(QStringLiteral("ScreenDevice"), platform::LogLevel::Fault),
        QStringList {QStringLiteral("Screen 'DP-1' has no 'uuidString'.")});
    // Every display without a uuid shares the identifier.
    s.displayId = 0;
    // A different displayId still compares equal, because equality follows the identifier alone.
    EXPECT_EQ(ScreenDevice::make(s), unknown);
}

TEST(ScreenDevice, EqualityAndHashFollowTheIdentifierAlone)
{
    ScreenDevice a {QStringLiteral("ID"), QStringLiteral("A"), {0, 0, 100, 100}, 26, 0, {}};
    ScreenDevice b {QStringLiteral("ID"), QStringLiteral("B"), {50, 50, 800, 600}, 0, 40, {}};
    ScreenDevice c = a;
    c.screenIdentifier = QStringLiteral("other");
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, c);
    // a and b share an identifier, so the set keeps two of the three.
    EXPECT_EQ((QSet<ScreenDevice> {a, b, c}).size(), 2);
}

TEST(ScreenDevice, CodingRoundTripKeepsEveryCodedFieldAndNoNotch)
{
    const ScreenDevice d {QStringLiteral("ID"), QStringLiteral("Left"), {-1920, -180, 1920, 1080},
        26, 76, QRectF(800, 1040, 320, 40)};
    const QJsonObject coded = d.encode();
    // No topNotchFrame key is written, so a decoded device never has a notch. QJsonObject lists
    // its keys in sorted order.
    EXPECT_EQ(coded.keys(),
        (QStringList {QStringLiteral("dockHeight"), QStringLiteral("frame"),
            QStringLiteral("screenIdentifier"), QStringLiteral("statusBarHeight"),
            QStringLiteral("uiName")}));
    // The frame is coded as an origin pair followed by a size pair.
    EXPECT_EQ(QJsonDocument(coded.value(QStringLiteral("frame")).toArray())
                  .toJson(QJsonDocument::Compact),
        QByteArray("[[-1920,-180],[1920,1080]]"));
    // Goes through text and back, so the round trip also covers how JSON numbers are read.
    const auto back
        = ScreenDevice::decode(QJsonDocument::fromJson(QJsonDocument(coded).toJson()).object());
    ASSERT_TRUE(std::holds_alternative<ScreenDevice>(back));
    const ScreenDevice &r = std::get<ScreenDevice>(back);
    EXPECT_EQ(r.screenIdentifier, d.screenIdentifier);
    EXPECT_EQ(r.uiName, d.uiName);
    EXPECT_EQ(r.frame, d.frame);
    EXPECT_EQ(r.statusBarHeight, 26);
    EXPECT_EQ(r.dockHeight, 76);
    EXPECT_FALSE(r.topNotchFrame);
    EXPECT_EQ(r.resolutionText(), QStringLiteral("1920×1080"));
    // Its origin at (−1920, −180) is not the global origin.
    EXPECT_FALSE(r.isAtGlobalOrigin());

    QJsonObject broken = coded;
    // A frame that is not two pairs makes decoding fail with an error string.
    broken.insert(QStringLiteral("frame"), QJsonArray {1, 2});
    EXPECT_TRUE(std::holds_alternative<QString>(ScreenDevice::decode(broken)));
}
