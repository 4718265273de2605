/*
 * Checks that deriveDrawParams turns a CursorStyle, a set of CursorFlags and two booleans into the
 * numbers and colour a cursor is drawn with. A parameterised table (Row, run by DerivationTable)
 * holds one input and its expected output per row. The separate tests cover the click colour
 * switches, corner curves, glow and lens frame, attention and edge widths, and the permission
 * badge. style() and flags() build the inputs, and withClick and withBorder change a copy of a
 * style for the rows that need other click or border settings.
 */
#include "engine/src/CursorDrawParams.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lumaro;

namespace {

// Three different colours, so the output colour shows which of primary, left click or right click
// was picked.
const QColor kPrimary(10, 200, 180);
const QColor kLeft(60, 84, 247);
const QColor kRight(232, 0, 66);

// Sets only shape, length and the three colours; every other field keeps its CursorStyle default,
// which the rows rely on as their baseline.
CursorStyle style(
    CircleShape shape = CircleShape::circle, CircleLength length = CircleLength::regular)
{
    CursorStyle s;
    s.shape = shape;
    s.length = length;
    s.primaryColor = kPrimary;
    s.leftClickColor = kLeft;
    s.rightClickColor = kRight;
    return s;
}

// Takes pointers to bool members and sets each named one true, leaving the rest at their defaults;
// an empty list gives default flags and a repeated member just sets it twice.
CursorFlags flags(std::initializer_list<bool CursorFlags::*> set)
{
    CursorFlags f;
    for (auto member : set)
        f.*member = true;
    return f;
}

// One row per case of the view's edge cases: what is set, what must come out.
struct Row
{
    const char *name;
    CursorStyle style;
    CursorFlags flags;
    // Expected values in the order the test compares them; for example, the magnifying row expects
    // 250 long with an outline of 8.4, that is 12 × 0.7, and the pressed rows expect 16.8, that is
    // 12 × 1.4.
    double length, outlineWidth, cornerRadius, rotation, clickScale, leftTilt, rightTilt;
    QColor color;
};

class DerivationTable : public ::testing::TestWithParam<Row>
{
};

TEST_P(DerivationTable, DerivesWhatTheRowSays)
{
    const Row &row = GetParam();
    // The trailing false, true keeps the permission badge off for every row; only
    // BadgeOnlyInTheOverlayWithoutCapture varies them.
    const CursorDrawParams p = deriveDrawParams(row.style, row.flags, false, true);
    EXPECT_DOUBLE_EQ(p.length, row.length);
    // Outline width alone is compared within a tolerance because products such as 12 × 0.7 do not
    // come out exact in binary floating point.
    EXPECT_NEAR(p.outlineWidth, row.outlineWidth, 1e-9);
    EXPECT_DOUBLE_EQ(p.cornerRadius, row.cornerRadius);
    EXPECT_DOUBLE_EQ(p.rotation, row.rotation);
    EXPECT_DOUBLE_EQ(p.clickScale, row.clickScale);
    EXPECT_DOUBLE_EQ(p.leftTilt, row.leftTilt);
    EXPECT_DOUBLE_EQ(p.rightTilt, row.rightTilt);
    EXPECT_EQ(p.color, row.color);
}

CursorStyle withClick(CursorStyle s, ClickBehavior click, bool perspective)
{
    s.clickBehavior = click;
    s.clickUsesPerspective = perspective;
    return s;
}

CursorStyle withBorder(CursorStyle s, CircleBorderWidth width)
{
    s.borderWidth = width;
    return s;
}

// Left tilts are expected as -kT and right tilts as +kT, so a row with both buttons down expects
// both.
constexpr double kT = kTiltAngle;
using F = CursorFlags;

// The name lambda makes each row's name its test name, so names must be unique and usable as test
// identifiers. The squircle and rhombus rows expect a corner radius of 0.4 of the length (20 of
// 50, 28 of 70, 100 of 250), circle rows half of it, and square rows zero.
INSTANTIATE_TEST_SUITE_P(Cases, DerivationTable,
    ::testing::Values(Row {"CircleRegularAtRest", style(), {}, 120, 12, 60, 0, 1, 0, 0, kPrimary},
        Row {"CircleRegularMagnifying", style(), flags({&F::magnifying}), 250, 8.4, 125, 0, 1, 0, 0,
            kPrimary},
        Row {"SquircleTiny", style(CircleShape::squircle, CircleLength::tiny), {}, 50, 12, 20, 0, 1,
            0, 0, kPrimary},
        Row {"RhombusExtraSmallTurns", style(CircleShape::rhombus, CircleLength::extraSmall), {},
            70, 12, 28, 45, 1, 0, 0, kPrimary},
        Row {
            "SquareHasNoCorners", style(CircleShape::square), {}, 120, 12, 0, 0, 1, 0, 0, kPrimary},
        Row {"SquircleMagnifyingRoundsTheRadius", style(CircleShape::squircle),
            flags({&F::magnifying}), 250, 8.4, 100, 0, 1, 0, 0, kPrimary},
        Row {"OtherButtonOnlyWidens", style(), flags({&F::otherMouseDown}), 120, 16.8, 60, 0, 1, 0,
            0, kPrimary},
        Row {"LeftButtonWithPerspectiveTilts", style(), flags({&F::leftMouseDown}), 120, 16.8, 60,
            0, 1, -kT, 0, kLeft},
        Row {"RightButtonWithPerspectiveTilts", style(), flags({&F::rightMouseDown}), 120, 16.8, 60,
            0, 1, 0, kT, kRight},
        Row {"BothButtonsRightColourWins", style(), flags({&F::leftMouseDown, &F::rightMouseDown}),
            120, 16.8, 60, 0, 1, -kT, kT, kRight},
        Row {"ClickDisplayNoneKeepsColoursOnly", withClick(style(), ClickBehavior::none, true),
            flags({&F::leftMouseDown}), 120, 12, 60, 0, 1, 0, 0, kLeft},
        Row {"NoPerspectiveScalesSmall",
            withClick(style(CircleShape::circle, CircleLength::small),
                ClickBehavior::displayAnimated, false),
            flags({&F::leftMouseDown}), 90, 16.8, 45, 0, 0.68, 0, 0, kLeft},
        Row {"StaticDisplayScalesToo",
            withClick(style(CircleShape::circle, CircleLength::extraLarge),
                ClickBehavior::displayStatic, false),
            flags({&F::rightMouseDown}), 210, 16.8, 105, 0, 0.92, 0, 0, kRight},
        Row {"OtherButtonNeverScales", withClick(style(), ClickBehavior::displayAnimated, false),
            flags({&F::otherMouseDown}), 120, 16.8, 60, 0, 1, 0, 0, kPrimary},
        Row {"AttentionThinsTheBand", withBorder(style(), CircleBorderWidth::heavy),
            flags({&F::gainAttention}), 120, 22 * 0.7, 60, 0, 1, 0, 0, kPrimary},
        Row {"PressedWinsOverMagnifying", withBorder(style(), CircleBorderWidth::thin),
            flags({&F::magnifying, &F::leftMouseDown}), 250, 9.8, 125, 0, 1, -kT, 0, kLeft}),
    [](const ::testing::TestParamInfo<Row> &info) { return std::string(info.param.name); });

TEST(CursorDrawParams, ClickColoursNeedTheirSwitches)
{
    CursorStyle s = style();
    // With both click colour switches off, a pressed button keeps the primary colour; once only
    // the left switch is back on, both buttons down give left, where the table's
    // BothButtonsRightColourWins row with both switches on gives right.
    s.leftClickColorEnabled = false;
    s.rightClickColorEnabled = false;
    EXPECT_EQ(deriveDrawParams(s, flags({&F::leftMouseDown}), false, true).color, kPrimary);
    EXPECT_EQ(deriveDrawParams(s, flags({&F::rightMouseDown}), false, true).color, kPrimary);
    s.leftClickColorEnabled = true;
    EXPECT_EQ(
        deriveDrawParams(s, flags({&F::leftMouseDown, &F::rightMouseDown}), false, true).color,
        kLeft);
}

TEST(CursorDrawParams, CornerCurveFollowsShapeAndStyle)
{
    struct Case
    {
        CircleShape shape;
        CircleStyle style;
        CornerCurve curve;
    };
    // Dashed style gives circular corners for every shape tested, while solid gives continuous
    // corners only for squircle and rhombus.
    for (const Case &c : {Case {CircleShape::square, CircleStyle::solid, CornerCurve::circular},
             Case {CircleShape::circle, CircleStyle::solid, CornerCurve::circular},
             Case {CircleShape::squircle, CircleStyle::solid, CornerCurve::continuous},
             Case {CircleShape::rhombus, CircleStyle::solid, CornerCurve::continuous},
             Case {CircleShape::squircle, CircleStyle::dashed, CornerCurve::circular},
             Case {CircleShape::rhombus, CircleStyle::dashed, CornerCurve::circular}}) {
        CursorStyle s = style(c.shape);
        s.style = c.style;
        const CursorDrawParams p = deriveDrawParams(s, {}, false, true);
        EXPECT_EQ(p.cornerCurve, c.curve) << int(c.shape) << "/" << int(c.style);
        EXPECT_EQ(p.dashed, c.style == CircleStyle::dashed);
    }
}

TEST(CursorDrawParams, GlowShadowAndLensFrame)
{
    CursorStyle s = style(CircleShape::rhombus);
    s.glow = CircleGlow::cyberpunk;
    const CursorDrawParams rest = deriveDrawParams(s, {}, false, true);
    // The rhombus with cyberpunk glow has radius 14 at rest and 3.5 while magnifying, a quarter;
    // the shadow appears only while magnifying.
    EXPECT_DOUBLE_EQ(rest.glowRadius, 14);
    EXPECT_DOUBLE_EQ(rest.glowOpacity, 1);
    EXPECT_DOUBLE_EQ(rest.shadowOpacity, 0);
    EXPECT_DOUBLE_EQ(rest.lensImageFrame, 250 + 24);
    const CursorDrawParams lens = deriveDrawParams(s, flags({&F::magnifying}), false, true);
    EXPECT_DOUBLE_EQ(lens.glowRadius, 3.5);
    EXPECT_DOUBLE_EQ(lens.shadowOpacity, 1);
    EXPECT_DOUBLE_EQ(lens.capturedEdge, 354);

    s.glow = CircleGlow::none;
    EXPECT_DOUBLE_EQ(deriveDrawParams(s, {}, false, true).glowOpacity, 0);
    s.shape = CircleShape::circle;
    // Only the rhombus adds 24 to the 250 lens frame; a circle gets exactly 250.
    EXPECT_DOUBLE_EQ(deriveDrawParams(s, {}, false, true).lensImageFrame, 250);
}

TEST(CursorDrawParams, AttentionHiddenAndEdgeLineWidths)
{
    const CursorDrawParams pulse
        = deriveDrawParams(style(), flags({&F::gainAttention}), false, true);
    EXPECT_DOUBLE_EQ(pulse.attentionScale, 1.2);
    EXPECT_DOUBLE_EQ(pulse.brightness, 0.5);
    EXPECT_DOUBLE_EQ(deriveDrawParams(style(), flags({&F::cursorHidden}), false, true).opacity, 0);
    // Each border width mapped to the edge line width expected at rest.
    const std::pair<CircleBorderWidth, double> widths[] = {{CircleBorderWidth::thin, 2},
        {CircleBorderWidth::regular, 3}, {CircleBorderWidth::medium, 4},
        {CircleBorderWidth::bold, 6}, {CircleBorderWidth::heavy, 8}};
    for (auto [width, edge] : widths)
        EXPECT_DOUBLE_EQ(
            deriveDrawParams(withBorder(style(), width), {}, false, true).edgeLineWidth, edge);
}

TEST(CursorDrawParams, BadgeOnlyInTheOverlayWithoutCapture)
{
    const CursorFlags magnifying = flags({&F::magnifying});
    // The badge shows only while magnifying with both trailing arguments false; setting either one
    // true, or not magnifying, hides it.
    EXPECT_TRUE(deriveDrawParams(style(), magnifying, false, false).showsPermissionBadge);
    EXPECT_FALSE(deriveDrawParams(style(), magnifying, false, true).showsPermissionBadge);
    EXPECT_FALSE(deriveDrawParams(style(), magnifying, true, false).showsPermissionBadge);
    EXPECT_FALSE(deriveDrawParams(style(), {}, false, false).showsPermissionBadge);
}

} // namespace
