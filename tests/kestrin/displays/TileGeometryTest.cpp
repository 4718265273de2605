/*
 * Checks the geometry that turns a display's frame, status bar thickness, dock and top notch into
 * a scaled tile drawing. It covers the menu-bar height with its two roundings, the limit on the
 * button size, the full layout for main and secondary displays, and the preview's scale and tile
 * placement. Each test passes plain values to the static TileGeometry functions and compares
 * numbers, so a case's comment carries the arithmetic it expects. Layouts and preview frames come
 * back as optionals that are empty when a size is zero.
 */
#include "Kestrin/displays/TileGeometry.h"

#include <gtest/gtest.h>

#include <limits>

using kestrin::ScreenDevice;
using kestrin::ScreenDeviceConfig;
using kestrin::TileGeometry;

namespace {

// Builds a ScreenDevice with fixed identifier and name strings, so tests vary only the frame, the
// dock thickness and the optional top notch.
ScreenDevice device(const QRectF &frame, double dock = 0, std::optional<QRectF> notch = {})
{
    return ScreenDevice {QStringLiteral("D"), QStringLiteral("Display"), frame, 26, dock, notch};
}

} // namespace

// Per the cases, the real bar is the thickness, or 1.1 × the notch height when that is larger; it
// is rounded, then scaled by tileHeight / frameHeight and rounded again. For example, 24 × 90 /
// 900 = 2.4 gives 2.
TEST(TileGeometry, MenuBarHeightRoundsTheRealBarThenTheScaledOne)
{
    const struct
    {
        double thickness, notch, frameHeight, tileHeight, expected;
    } cases[] {
        {24, 0, 900, 90, 2}, // 2.4
        {25, 0, 1000, 100, 3}, // 2.5 rounds away from zero
        {24, 32, 1117, 111.7, 4}, // 1.1 × 32 = 35.2 → 35 → 3.5 → 4
        {24.4, 0, 100, 100, 24}, // the real bar rounds first
        {0, 0, 900, 90, 0},
    };
    // Streaming thickness and notch into the failure message shows which row of the table failed.
    for (const auto &c : cases)
        EXPECT_EQ(TileGeometry::menuBarHeight(c.thickness, c.notch, c.frameHeight, c.tileHeight),
            c.expected)
            << c.thickness << " " << c.notch;
}

TEST(TileGeometry, ButtonSizeShrinksKeepingItsAspectOnlyPastTheLimit)
{
    using In = TileGeometry::ButtonSizeInput;
    // The tile is a tenth of the frame on both axes, so every bar and inset below scales by 0.1:
    // 24 → 2.4, 48 → 4.8, 16 → 1.6.
    const QSizeF frame(1440, 900), tile(144, 90);
    const struct
    {
        // Labels each case in failure messages.
        const char *name;
        // Fields in order: nominal button size, frame, tile, whether the display has a menu bar,
        // bar thickness, dock thickness, and the last height subtracted.
        In in;
        QSizeF expected;
    } cases[] {
        // 100×50 scales to 10×5; limit (90 − 2.4 − 0 − 1.6) × 0.28 = 24.08.
        {"nominal kept", {{100, 50}, frame, tile, true, 24, 0, 16}, {10, 5}},
        // 168 → 16.8; limit (90 − 2.4 − 4.8 − 16.8) × 0.28 = 18.48 < 20.
        {"very large", {{200, 200}, frame, tile, true, 24, 48, 168}, {18.48 / 20 * 20, 18.48}},
        // A secondary display: no menu bar, the dock still subtracted.
        {"secondary", {{200, 200}, frame, tile, false, 24, 48, 168}, {19.152, 19.152}},
        {"nothing left", {{100, 50}, {1440, 200}, tile, true, 24, 48, 168}, {0, 0}},
        {"zero frame", {{100, 50}, {0, 900}, tile, true, 24, 0, 16}, {0, 0}},
        {"zero button", {{0, 50}, frame, tile, true, 24, 0, 16}, {0, 0}},
        {"negative button", {{-10, 50}, frame, tile, true, 24, 0, 16}, {0, 0}},
        {"infinite", {{std::numeric_limits<double>::infinity(), 50}, frame, tile, true, 24, 0, 16},
            {0, 0}},
    };
    // Widths and heights are compared with a tolerance because the limit comes out of a
    // floating-point product such as 66 × 0.28.
    for (const auto &c : cases) {
        // The "nothing left" case has a frame only 200 tall, so the subtracted heights use up the
        // tile and the result is 0 × 0 rather than a negative size. Zero, negative and infinite
        // button widths also give 0 × 0.
        const QSizeF s = TileGeometry::buttonSize(c.in);
        EXPECT_NEAR(s.width(), c.expected.width(), 1e-9) << c.name;
        EXPECT_NEAR(s.height(), c.expected.height(), 1e-9) << c.name;
    }
    // Shrinking keeps the aspect ratio.
    const QSizeF wide = TileGeometry::buttonSize({{400, 200}, frame, tile, true, 24, 48, 168});
    // 400 × 200 scales to 40 × 20, and its height of 20 is over the 18.48 limit. The size shrinks
    // to 36.96 × 18.48, keeping the 2:1 ratio.
    EXPECT_NEAR(wide.width() / wide.height(), (40.0 / 20.0), 1e-9);
    EXPECT_NEAR(wide.height(), 18.48, 1e-9);
}

TEST(TileGeometry, MainDisplayHasMenuBarAndDockAndTheOthersDoNot)
{
    // Only the fields a case needs are set; the rest keep LayoutInput's defaults.
    TileGeometry::LayoutInput in;
    in.widgetSize = {146, 92}; // a 144 × 90 drawing area
    in.device = device({0, 0, 1440, 900}, 48);
    in.statusBarThickness = 24;
    in.edgeDistance = ScreenDeviceConfig::EdgeDistance::verySmall;
    in.absoluteButtonSize = {100, 50};
    const auto main = TileGeometry::layout(in);
    ASSERT_TRUE(main);
    // The 146 × 92 widget leaves a one-point border on each side, so the drawing area starts at
    // (1, 1).
    EXPECT_EQ(main->area, QRectF(1, 1, 144, 90));
    ASSERT_TRUE(main->menuBar);
    EXPECT_EQ(*main->menuBar, QRectF(1, 1, 144, 3)); // m = 2, drawn m + 1
    EXPECT_FALSE(main->logo) << "a logo of height 0 draws nothing";
    EXPECT_EQ(main->clockFontSize, 2);
    ASSERT_TRUE(main->dock);
    // The dock height is the scaled dock thickness: 48 × 0.1.
    EXPECT_NEAR(main->dock->height(), 4.8, 1e-9);
    // The dock is 61 % of the area's width: 87.84.
    EXPECT_NEAR(main->dock->width(), 0.61 * 144, 1e-9);
    // The dock's bottom sits 3 above the area's bottom edge at 91, giving 88.
    EXPECT_NEAR(main->dock->bottom(), 91 - 3, 1e-9);
    // The middle starts under the 3-tall drawn menu bar: 1 + 3.
    EXPECT_NEAR(main->middle.top(), 4, 1e-9);
    // The middle ends above the dock and the gap under it: 91 − (4.8 + 3) = 83.2.
    EXPECT_NEAR(main->middle.bottom(), 91 - 7.8, 1e-9);
    // The verySmall edge distance comes out as 16 × 0.1, the same 1.6 that buttonSize subtracts in
    // its nominal case.
    EXPECT_NEAR(main->edgeInset, 1.6, 1e-9);
    EXPECT_FALSE(main->notch);
    // Buttons at the corners and edge midpoints of the inset middle area.
    using P = ScreenDeviceConfig::Placement;
    // Each placement puts its button frame on a corner or edge midpoint of buttonGrid, not of the
    // whole area.
    EXPECT_EQ(main->buttonFrame(P::topLeading).topLeft(), main->buttonGrid.topLeft());
    EXPECT_EQ(main->buttonFrame(P::bottomTrailing).bottomRight(), main->buttonGrid.bottomRight());
    EXPECT_EQ(main->buttonFrame(P::centerLeading).center().y(), main->buttonGrid.center().y());
    EXPECT_EQ(main->buttonFrame(P::topCenter).center().x(), main->buttonGrid.center().x());

    // Moving the frame away from the origin makes the display a secondary one, with no menu bar
    // and no dock.
    in.device = device({1440, 0, 1440, 900}, 48);
    const auto other = TileGeometry::layout(in);
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->menuBar);
    EXPECT_FALSE(other->dock);
    EXPECT_EQ(other->middle, other->area);
    EXPECT_EQ(other->buttonSize, main->buttonSize) << "the dock is subtracted everywhere";

    // With a dock thickness of zero there is no dock rectangle, but the main display keeps its
    // menu bar.
    in.device = device({0, 0, 1440, 900}, 0);
    EXPECT_FALSE(TileGeometry::layout(in)->dock);
    EXPECT_TRUE(TileGeometry::layout(in)->menuBar);
}

TEST(TileGeometry, NotchWithAndWithoutMenuBar)
{
    TileGeometry::LayoutInput in;
    in.widgetSize = {302, 197}; // 300 × 195 for a 1512 × 982 display
    // The notch is 252 × 32 in display points, centred at the bottom of the frame's y range as
    // given.
    in.device = device({0, 0, 1512, 982}, 0, QRectF(630, 950, 252, 32));
    in.statusBarThickness = 24;
    in.absoluteButtonSize = {100, 50};
    in.logoAspect = 1;
    const auto main = TileGeometry::layout(in);
    ASSERT_TRUE(main && main->notch && main->menuBar);
    // round(round(35.2) / 982 × 195) = round(6.95) = 7
    EXPECT_EQ(main->menuBar->height(), 8);
    EXPECT_EQ(main->notch->size(), QSizeF(50, 7)); // round(50.0), round(6.35) + 1
    // The notch is centred horizontally on the drawing area, whatever its x in the display frame.
    EXPECT_EQ(main->notch->center().x(), main->area.center().x());
    EXPECT_EQ(main->logo->height(), 5);
    EXPECT_EQ(main->clockFontSize, 6);

    // A frame left of the origin is secondary: there is no menu bar, yet the notch still draws.
    in.device.frame.moveTo(-1512, 0);
    const auto other = TileGeometry::layout(in);
    EXPECT_FALSE(other->menuBar);
    ASSERT_TRUE(other->notch);
    // Without a menu bar, the middle starts directly below the 7-tall notch.
    EXPECT_EQ(other->middle.top(), other->area.top() + 7);

    // An empty rectangle and a rectangle with negative width both count as no notch.
    in.device.topNotchFrame = QRectF();
    EXPECT_FALSE(TileGeometry::layout(in)->notch) << "a zero notch draws nothing";
    in.device.topNotchFrame = QRectF(630, 950, -252, 32);
    EXPECT_FALSE(TileGeometry::layout(in)->notch);
}

TEST(TileGeometry, ZeroSizesDrawNothing)
{
    TileGeometry::LayoutInput in;
    in.device = device({0, 0, 1440, 900});
    // A 2-wide widget leaves zero drawing width once the one-point border is taken off each side,
    // so no layout is made.
    in.widgetSize = {2, 50};
    EXPECT_FALSE(TileGeometry::layout(in));
    in.widgetSize = {100, 50};
    // A display frame of zero height gives no scale, so again there is no layout.
    in.device.frame = QRectF(0, 0, 1440, 0);
    EXPECT_FALSE(TileGeometry::layout(in));

    // A zero offered width, a zero bounds width and a zero display width each give an empty
    // optional rather than a division by zero.
    EXPECT_FALSE(TileGeometry::previewScale({0, 108}, {0, 0, 100, 100}));
    EXPECT_FALSE(TileGeometry::previewScale({336, 108}, {0, 0, 0, 100}));
    EXPECT_FALSE(TileGeometry::previewTileFrame({336, 108}, {0, 0, 100, 100}, {0, 0, 0, 10}));
}

TEST(TileGeometry, PreviewScalesCentresAndPlacesAsArranged)
{
    const QSizeF offered(336, 108);
    const QRectF bounds(1920, -180, 3360, 1080);
    // The scale is the smaller of the two fits. Here both are 336 / 3360 = 108 / 1080 = 0.1.
    EXPECT_DOUBLE_EQ(*TileGeometry::previewScale(offered, bounds), 0.1);
    const auto main = TileGeometry::previewTileFrame(offered, bounds, {0, 0, 1440, 900});
    const auto left = TileGeometry::previewTileFrame(offered, bounds, {-1920, -180, 1920, 1080});
    ASSERT_TRUE(main && left);
    const auto near = [](const QRectF &a, const QRectF &b) {
        return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9
            && std::abs(a.width() - b.width()) < 1e-9 && std::abs(a.height() - b.height()) < 1e-9;
    };
    // Judging by the traced numbers, x = (frame.x + bounds.x) × scale, so the left display at
    // −1920 with bounds x 1920 lands at 0.
    EXPECT_TRUE(near(*left, QRectF(0, 0, 192, 108)));
    // The main display's x is 1920 × 0.1 = 192. The y axis points up: bounds span −180 to 900, and
    // both tops reach 900, so both tiles start at y 0.
    EXPECT_TRUE(near(*main, QRectF(192, 0, 144, 90)));

    // One display alone is fitted and centred.
    const auto alone
        = TileGeometry::previewTileFrame(offered, {0, 0, 1920, 1080}, {0, 0, 1920, 1080});
    // A 192-wide tile in the 336-wide view is centred, leaving (336 − 192) / 2 = 72 on each side.
    EXPECT_TRUE(near(*alone, QRectF((336 - 192) / 2.0, 0, 192, 108)));

    // Two on the left of a 1440 primary: the group spans the view, centred.
    const QRectF wide(3840, 0, 5280, 1080);
    // Width sets the scale here: 528 / 5280 = 0.1 is less than 200 / 1080. The 108-tall group is
    // centred in 200, giving an offset of 46.
    const QSizeF view(528, 200);
    const auto far = TileGeometry::previewTileFrame(view, wide, {-3840, 0, 1920, 1080});
    const auto primary = TileGeometry::previewTileFrame(view, wide, {0, 0, 1440, 900});
    EXPECT_TRUE(near(*far, QRectF(0, 46, 192, 108)));
    // The primary's top is 1080 − 900 = 180 below the bounds' top, so y = 18 + 46 = 64, and x =
    // 3840 × 0.1 = 384.
    EXPECT_TRUE(near(*primary, QRectF(384, 64, 144, 90)));
}
