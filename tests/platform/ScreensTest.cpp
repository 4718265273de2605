/*
 * Tests the screen layer with synthetic inputs: makeEdid builds EDID base blocks for Edid::parse
 * and the UUID helpers, and pixels builds Screen values through FakeScreens::make for the
 * coordinate functions. coords::arrange gives each screen a frame in points, with the primary at
 * the origin, sizes divided by each screen's scale, and y growing upwards from the primary's
 * bottom edge. pointFromPixel, pixelFromPoint and their rectangle forms then convert through
 * whichever screen holds the position. Another set of functions maps toolkit positions, given per
 * ToolkitScreen with a scale, to root-window pixels. FakeScreens and NullScreens are checked
 * through the Screens lookups.
 */
#include "platform/desktop/Screens.h"
#include "platform/desktop/NullScreens.h"
#include "platform/desktop/ScreenIdentity.h"
#include "platform/testing/FakeScreens.h"
#include "platform/x11/Edid.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using platform::Edid;
using platform::Screen;
using platform::testing::FakeScreens;
namespace coords = platform::screencoords;

namespace {

// A 128-byte base block with the given ids and an optional name descriptor.
QByteArray makeEdid(
    const char vendor[3], std::uint16_t product, std::uint32_t serial, const char *name = nullptr)
{
    // Offsets 8 and 9 hold the vendor id high byte first, 10 and 11 the product low byte first, 12
    // to 15 the serial low byte first, and 127 the checksum.
    QByteArray d(128, '\0');
    const unsigned char header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    for (int i = 0; i < 8; ++i)
        d[i] = char(header[i]);
    // Each letter becomes 1 to 26 in a 5-bit field: D, E, L give 4<<10 | 5<<5 | 12 = 4096 + 160 +
    // 12 = 0x10AC, and A, P, P give 1024 + 512 + 16 = 0x610, the numbers the tests expect.
    const std::uint16_t id = std::uint16_t(
        (vendor[0] - 'A' + 1) << 10 | (vendor[1] - 'A' + 1) << 5 | (vendor[2] - 'A' + 1));
    d[8] = char(id >> 8);
    d[9] = char(id & 0xFF);
    d[10] = char(product & 0xFF);
    d[11] = char(product >> 8);
    for (int i = 0; i < 4; ++i)
        d[12 + i] = char((serial >> (8 * i)) & 0xFF);
    // A detailed timing in the first slot, so descriptors are found only where they are.
    d[54] = char(0x3A);
    d[55] = char(0x02);
    if (name) {
        // The descriptor at 72 has its tag at byte 75 and 13 text bytes from byte 77; the name
        // ends with a newline and is padded with spaces, or cut, to 13, so DELL U2720Q takes 11
        // letters, the newline and one space.
        const int at = 72;
        d[at + 3] = char(0xFC);
        QByteArray text = QByteArray(name) + '\n';
        text = text.leftJustified(13, ' ', true);
        for (int i = 0; i < 13; ++i)
            d[at + 5 + i] = text[i];
    }
    int sum = 0;
    for (int i = 0; i < 127; ++i)
        sum += static_cast<unsigned char>(d[i]);
    // Makes the 128 bytes sum to a multiple of 256; when the first 127 already do, the outer % 256
    // keeps this byte at 0 instead of 256.
    d[127] = char((256 - sum % 256) % 256);
    return d;
}

Screen pixels(
    const char *name, QRect geometry, qreal scale, bool primary = false, QRect visible = {})
{
    return FakeScreens::make(QString::fromLatin1(name), geometry, scale, primary, visible);
}

} // namespace

TEST(Edid, ReadsIdsNameAndVendorLetters)
{
    const auto e = Edid::parse(makeEdid("DEL", 0xA0C1, 0x12345678, "DELL U2720Q"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->vendorNumber, 0x10ACu);
    EXPECT_EQ(e->vendorCode, QStringLiteral("DEL"));
    EXPECT_EQ(e->modelNumber, 0xA0C1u);
    EXPECT_EQ(e->serialNumber, 0x12345678u);
    EXPECT_EQ(e->productName, QStringLiteral("DELL U2720Q"));

    // A zero serial and no name descriptor, to check that both come back as absent.
    const auto apple = Edid::parse(makeEdid("APP", 0xAE31, 0));
    ASSERT_TRUE(apple);
    EXPECT_EQ(apple->vendorNumber, 0x610u);
    EXPECT_FALSE(apple->serialNumber) << "a zero serial means none";
    EXPECT_TRUE(apple->productName.isEmpty());
}

TEST(Edid, RejectsWhatIsNoBaseBlock)
{
    EXPECT_FALSE(Edid::parse({}));
    // Each of these fails to parse: no bytes, one byte short of a block, and a wrong first header
    // byte.
    EXPECT_FALSE(Edid::parse(makeEdid("DEL", 1, 1).left(127)));
    QByteArray wrongHeader = makeEdid("DEL", 1, 1);
    wrongHeader[0] = char(0x01);
    EXPECT_FALSE(Edid::parse(wrongHeader));
    // A name descriptor with bytes outside printable ASCII stops at the first of them.
    QByteArray odd = makeEdid("DEL", 1, 1, "AB");
    // Byte 78 is the second character of the name, so only A is left before it.
    odd[72 + 5 + 1] = char(0x01);
    EXPECT_EQ(Edid::parse(odd)->productName, QStringLiteral("A"));
}

TEST(ScreenIdentity, UuidsAreStableAndDistinct)
{
    const QByteArray a = makeEdid("DEL", 0xA0C1, 1);
    const QByteArray b = makeEdid("DEL", 0xA0C1, 2);
    EXPECT_EQ(platform::screenUuidFromEdid(a), platform::screenUuidFromEdid(a));
    EXPECT_NE(platform::screenUuidFromEdid(a), platform::screenUuidFromEdid(b));
    // Extension blocks do not change the identity.
    EXPECT_EQ(
        platform::screenUuidFromEdid(a), platform::screenUuidFromEdid(a + QByteArray(128, 'x')));
    EXPECT_EQ(platform::screenUuidFromName(QStringLiteral("screen")),
        platform::screenUuidFromName(QStringLiteral("screen")));
    EXPECT_NE(platform::screenUuidFromName(QStringLiteral("DP-1")),
        platform::screenUuidFromName(QStringLiteral("DP-2")));
    // The name-based UUID comes in upper case, in the 36-character textual form.
    const QString text = platform::screenUuidFromName(QStringLiteral("screen"));
    EXPECT_EQ(text, text.toUpper());
    EXPECT_EQ(text.size(), 36);
}

TEST(ScreenCoordinates, FramesFollowThePrimaryWhereverItSits)
{
    struct Case
    {
        const char *what;
        std::vector<Screen> screens;
        std::vector<QRectF> frames; // in the order given
    } cases[] = {
        {"primary alone", {pixels("A", {0, 0, 1920, 1080}, 1, true)}, {{0, 0, 1920, 1080}}},
        {"primary right of another, tops aligned",
            {pixels("left", {0, 0, 1920, 1080}, 1), pixels("P", {1920, 0, 2560, 1440}, 1, true)},
            {{-1920, 360, 1920, 1080}, {0, 0, 2560, 1440}}},
        {"primary below another",
            {pixels("top", {0, 0, 1920, 1080}, 1), pixels("P", {0, 1080, 1920, 1080}, 1, true)},
            {{0, 1080, 1920, 1080}, {0, 0, 1920, 1080}}},
        {"primary at scale 2, another at 1 to its right",
            {pixels("P", {0, 0, 3840, 2160}, 2, true), pixels("R", {3840, 0, 1920, 1080}, 1)},
            {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}}},
        {"primary at scale 1 right of a scale-2 screen",
            {pixels("L", {0, 0, 3840, 2160}, 2), pixels("P", {3840, 0, 1920, 1080}, 1, true)},
            {{-1920, 0, 1920, 1080}, {0, 0, 1920, 1080}}},
        {"primary at scale 1 below a scale-2 screen",
            {pixels("T", {0, 0, 2560, 1600}, 2), pixels("P", {0, 1600, 1920, 1080}, 1, true)},
            {{0, 1080, 1280, 800}, {0, 0, 1920, 1080}}},
        {"primary at scale 2 above a scale-1 screen, which sits off to the right",
            {pixels("P", {0, 0, 3840, 2160}, 2, true), pixels("B", {1000, 2160, 1920, 1080}, 1)},
            {{0, 0, 1920, 1080}, {500, -1080, 1920, 1080}}},
        {"a row of three: a scale-2 screen between the primary and a scale-1 screen",
            {pixels("P", {0, 0, 1920, 1080}, 1, true), pixels("M", {1920, 0, 3840, 2160}, 2),
                pixels("R", {5760, 0, 1920, 1080}, 1)},
            {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}, {3840, 0, 1920, 1080}}},
        {"a column of three, the far one listed first",
            {pixels("far", {0, 3240, 1920, 1080}, 1), pixels("P", {0, 0, 1920, 1080}, 1, true),
                pixels("mid", {0, 1080, 4320, 2160}, 2)},
            {{0, -2160, 1920, 1080}, {0, 0, 1920, 1080}, {0, -1080, 2160, 1080}}},
    };
    // Frames are in points with y growing upwards: in the second case the left screen's bottom
    // edge is at pixel 1080 and the primary's at 1440, so its frame starts at y = 1440 - 1080 =
    // 360 and at x = -1920.
    for (Case &c : cases) {
        // A 3840×2160 screen at scale 2 is 1920×1080 points, and neighbours touch edge to edge in
        // points, so in the row of three R, at pixel 5760, starts at point 3840.
        coords::arrange(c.screens);
        ASSERT_EQ(c.screens.size(), c.frames.size()) << c.what;
        for (std::size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_EQ(c.screens[i].frame, c.frames[i]) << c.what << " screen " << i;
    }
}

TEST(ScreenCoordinates, PixelsAndPointsConvertThroughTheirOwnScreen)
{
    std::vector<Screen> screens
        = {pixels("L", {0, 0, 3840, 2160}, 2), pixels("P", {3840, 0, 1920, 1080}, 1, true)};
    // L's frame becomes (-1920, 0, 1920, 1080) and P's (0, 0, 1920, 1080), so pixel (200, 100) on
    // L becomes x = -1920 + 200/2 and y = 1080 - 100/2, that is (-1820, 1030).
    coords::arrange(screens);
    struct Case
    {
        QPointF pixel;
        QPointF point;
    } cases[] = {
        {{3840, 0}, {0, 1080}}, // primary's top-left corner
        {{3840 + 100, 50}, {100, 1030}},
        {{200, 100}, {-1820, 1030}}, // on the scale-2 screen: half the pixels
        {{3839, 2159}, {-0.5, 0.5}},
    };
    // Each case is checked both ways; L's last pixel maps to its centre, (-0.5, 0.5), and comes
    // back to the same pixel.
    for (const Case &c : cases) {
        EXPECT_EQ(coords::pointFromPixel(screens, c.pixel), c.point)
            << c.pixel.x() << "," << c.pixel.y();
        EXPECT_EQ(coords::pixelFromPoint(screens, c.point), c.pixel)
            << c.point.x() << "," << c.point.y();
    }
    // A 200×100-point rectangle at the bottom left of the scale-2 screen covers 400×200 pixels.
    const QRectF px = coords::pixelsFromRect(screens, QRectF(-1920, 0, 200, 100));
    // Point y 0 is L's bottom edge, so a rectangle 100 points high covers 200 pixel rows ending at
    // row 2160, with its top at row 1960.
    EXPECT_EQ(px, QRectF(0, 1960, 400, 200));
    EXPECT_EQ(coords::rectFromPixels(screens, px), QRectF(-1920, 0, 200, 100));
}

TEST(ScreenCoordinates, EachPixelRowBelongsToOneOfTwoStackedScreens)
{
    std::vector<Screen> screens
        = {pixels("top", {0, 0, 1920, 1080}, 1), pixels("P", {0, 1080, 1920, 1080}, 1, true)};
    coords::arrange(screens);
    // The primary's top row is y = 1080 in points; it must not count as the screen above.
    EXPECT_EQ(coords::screenAtPoint(screens, {10, 1080})->outputName, QStringLiteral("P"));
    EXPECT_EQ(coords::screenAtPoint(screens, {10, 1080.5})->outputName, QStringLiteral("top"));
    // Pixel row 1080 is likewise P's first row; with both screens at scale 1 and P's top edge at y
    // = 1080, the number is the same.
    EXPECT_EQ(coords::pixelFromPoint(screens, {10, 1080}), QPointF(10, 1080));
    // Outside every screen the nearest one converts.
    EXPECT_EQ(coords::screenAtPoint(screens, {5000, 10})->outputName, QStringLiteral("P"));
    // With no screens a point converts to the same pixel.
    EXPECT_EQ(coords::pointFromPixel({}, {3, 4}), QPointF(3, 4));
}

TEST(ScreenCoordinates, VisibleFrameLeavesOutPanels)
{
    std::vector<Screen> screens
        = {pixels("P", {0, 0, 3840, 2160}, 2, true, {0, 54, 3840, 2020})}; // top panel, bottom dock
    coords::arrange(screens);
    // Visible pixels 54 to 2074 of 2160 at scale 2 leave 86 pixels below, so the frame starts 43
    // points up and is 2020 / 2 = 1010 points high.
    EXPECT_EQ(screens[0].visibleFrame, QRectF(0, 43, 1920, 1010));
}

TEST(ToolkitCoordinates, PositionsGoThroughTheScreenHoldingThem)
{
    using coords::ToolkitScreen;
    struct Case
    {
        const char *what;
        std::vector<ToolkitScreen> screens;
        QPointF toolkit;
        QPointF rootPixel;
    } cases[] = {
        {"one screen", {{{0, 0, 1920, 1080}, 1}}, {100, 200}, {100, 200}},
        // Side by side, scale 1 then 2: the second starts at root pixel 1920 and is 3840 wide.
        {"left screen at scale 1", {{{0, 0, 1920, 1080}, 1}, {{1920, 0, 1920, 1080}, 2}},
            {1919, 1079}, {1919, 1079}},
        {"boundary into the scale-2 screen", {{{0, 0, 1920, 1080}, 1}, {{1920, 0, 1920, 1080}, 2}},
            {1920, 0}, {1920, 0}},
        {"on the scale-2 screen", {{{0, 0, 1920, 1080}, 1}, {{1920, 0, 1920, 1080}, 2}}, {2000, 50},
            {2080, 100}},
        {"far corner of the scale-2 screen", {{{0, 0, 1920, 1080}, 1}, {{1920, 0, 1920, 1080}, 2}},
            {3839.5, 1079.5}, {5759, 2159}},
        // The primary right of a scale-2 screen: toolkit positions leave a gap from 1920 to 3840.
        {"on the scale-2 screen left of the primary",
            {{{3840, 0, 1920, 1080}, 1}, {{0, 0, 1920, 1080}, 2}}, {100, 50}, {200, 100}},
        {"on the primary right of a scale-2 screen",
            {{{3840, 0, 1920, 1080}, 1}, {{0, 0, 1920, 1080}, 2}}, {3940, 50}, {3940, 50}},
        {"boundary into the primary right of a scale-2 screen",
            {{{3840, 0, 1920, 1080}, 1}, {{0, 0, 1920, 1080}, 2}}, {3840, 0}, {3840, 0}},
        {"last pixel of the scale-2 screen left of the primary",
            {{{3840, 0, 1920, 1080}, 1}, {{0, 0, 1920, 1080}, 2}}, {1919.5, 1079.5}, {3839, 2159}},
        // The primary below a scale-2 screen 2560×1600 pixels large.
        {"on the scale-2 screen above the primary",
            {{{0, 1600, 1920, 1080}, 1}, {{0, 0, 1280, 800}, 2}}, {100, 100}, {200, 200}},
        {"on the primary below a scale-2 screen",
            {{{0, 1600, 1920, 1080}, 1}, {{0, 0, 1280, 800}, 2}}, {100, 1700}, {100, 1700}},
        {"boundary into the primary below a scale-2 screen",
            {{{0, 1600, 1920, 1080}, 1}, {{0, 0, 1280, 800}, 2}}, {0, 1600}, {0, 1600}},
        {"last row of the scale-2 screen above the primary",
            {{{0, 1600, 1920, 1080}, 1}, {{0, 0, 1280, 800}, 2}}, {1279.5, 799.5}, {2559, 1599}},
    };
    // A toolkit position keeps its screen's top-left and scales the offset from it: (2000, 50) is
    // 80 and 50 past (1920, 0), so at scale 2 it lands at root pixel (2080, 100).
    for (const Case &c : cases) {
        EXPECT_EQ(coords::rootPixelFromToolkit(c.screens, c.toolkit), c.rootPixel) << c.what;
        EXPECT_EQ(coords::toolkitFromRootPixel(c.screens, c.rootPixel), c.toolkit) << c.what;
    }
    // With no screens both directions return the position unchanged.
    EXPECT_EQ(coords::rootPixelFromToolkit({}, {3, 4}), QPointF(3, 4));
    EXPECT_EQ(coords::toolkitFromRootPixel({}, {3, 4}), QPointF(3, 4));
}

TEST(ToolkitCoordinates, RectanglesGoThroughTheScreenHoldingTheirCentre)
{
    const std::vector<coords::ToolkitScreen> screens
        = {{{0, 0, 1920, 1080}, 1}, {{1920, 0, 1920, 1080}, 2}};
    EXPECT_EQ(screens[1].rootPixelGeometry(), QRect(1920, 0, 3840, 2160));
    // Top-left on the scale-1 screen, centre on the scale-2 one: the toolkit scales it all.
    const QRectF straddling(1900, 0, 100, 100);
    // The centre (1950, 50) lies on the scale-2 screen, so the top-left, 20 left of 1920, becomes
    // 40 left at x = 1880, and the size doubles.
    EXPECT_EQ(coords::rootPixelsFromToolkit(screens, straddling), QRectF(1880, 0, 200, 200));
    EXPECT_EQ(coords::toolkitFromRootPixels(screens, QRectF(1880, 0, 200, 200)), straddling);
    EXPECT_EQ(
        coords::rootPixelsFromToolkit(screens, QRectF(10, 20, 30, 40)), QRectF(10, 20, 30, 40));
}

TEST(ToolkitCoordinates, ToolkitPositionsBecomeGlobalPointsOnEveryScreen)
{
    // A scale-2 screen right of a scale-1 primary: the toolkit puts it at 1920, not at 960.
    std::vector<Screen> screens
        = {pixels("P", {0, 0, 1920, 1080}, 1, true), pixels("R", {1920, 0, 3840, 2160}, 2)};
    coords::arrange(screens);
    const std::vector<coords::ToolkitScreen> toolkit
        = {{{0, 0, 1920, 1080}, 1}, {{1920, 0, 1920, 1080}, 2}};
    // Toolkit (2000, 50) is root pixel (2080, 100) on R: 160 pixels, or 80 points, into R's frame
    // at x 1920, and 50 points below its top at y 1080, giving (2000, 1030).
    EXPECT_EQ(coords::pointFromToolkit(screens, toolkit, {100, 80}), QPointF(100, 1000));
    EXPECT_EQ(coords::pointFromToolkit(screens, toolkit, {2000, 50}), QPointF(2000, 1030));
    EXPECT_EQ(coords::pointFromToolkit(screens, toolkit, {1920, 0}), QPointF(1920, 1080));
}

TEST(Screens, LookupsOnTheFake)
{
    FakeScreens fake;
    QSignalSpy changed(&fake, &platform::Screens::screensChanged);
    Screen right = pixels("R", {1920, 0, 1280, 1024}, 1);
    // Listed with R first so that the primary-first order of screens() is tested; R spans points y
    // 56 to 1080, so y -100 lies on no screen.
    fake.setScreens({right, pixels("P", {0, 0, 1920, 1080}, 1, true)});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(fake.screens().front().outputName, QStringLiteral("P")) << "primary first";
    EXPECT_EQ(fake.primaryScreen()->outputName, QStringLiteral("P"));
    EXPECT_EQ(fake.screenContaining({2000, 500})->outputName, QStringLiteral("R"));
    EXPECT_FALSE(fake.screenContaining({2000, -100})) << "below the right screen is no screen";
    EXPECT_EQ(fake.screenWithId(right.displayId)->outputName, QStringLiteral("R"));
    // No pointer location has been set yet, so no screen holds the pointer.
    EXPECT_FALSE(fake.screenWithPointer());
    fake.setPointerLocation(QPointF(2000, 1000));
    EXPECT_EQ(fake.screenWithPointer()->outputName, QStringLiteral("R"));
    // Point y 1000 on R is 1080 - 1000 = 80 pixels from the top of the root window.
    EXPECT_EQ(fake.pixelFromPoint({2000, 1000}), QPointF(2000, 80));
}

TEST(Screens, WithoutXTheToolkitScreensAnswer)
{
    // The test expects at least one screen, primary first and at the origin, with a UUID, and some
    // pointer location.
    platform::NullScreens screens;
    const auto all = screens.screens();
    ASSERT_FALSE(all.empty());
    EXPECT_TRUE(all.front().isPrimary);
    EXPECT_EQ(all.front().frame.topLeft(), QPointF(0, 0));
    EXPECT_FALSE(all.front().uuid.isEmpty());
    EXPECT_TRUE(screens.pointerLocation());
}
