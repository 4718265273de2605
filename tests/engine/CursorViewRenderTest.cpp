#include "tests/engine/DrawingTestRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lumaro;
using lumaro::testing::alphaAt;
using lumaro::testing::DrawingTestRig;
using lumaro::testing::extent;

namespace {

const QColor kRed(255, 0, 0);
const QPointF kCentre(177, 177);

class CursorViewRender : public ::testing::Test
{
protected:
    // Hiding is off unless a test asks for it, so that waiting never fades the drawing out.
    CursorModel &start(HideBehavior hide = HideBehavior::never)
    {
        CursorModel &model = r.start();
        model.setHideBehavior(hide);
        model.setPrimaryCursorColor(kestrin::DynamicColor::fixed(kRed));
        r.settle();
        return model;
    }

    DrawingTestRig r;
};

TEST_F(CursorViewRender, CircleRingCarriesTheColourAtItsRadius)
{
    start();
    const QImage image = r.render();
    ASSERT_EQ(image.size(), QSize(354, 354));
    // Interior and outside are transparent.
    EXPECT_EQ(alphaAt(image, kCentre), 0);
    EXPECT_EQ(alphaAt(image, kCentre + QPointF(40, 0)), 0);
    EXPECT_EQ(alphaAt(image, kCentre + QPointF(0, 64)), 0);
    // The edge line (4 points on the outside of the 120-point circle) is opaque red, on every side.
    for (QPointF dir : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)}) {
        const QRgb edge = image.pixel((kCentre + dir * 58).toPoint());
        EXPECT_EQ(qAlpha(edge), 255);
        EXPECT_EQ(qRed(edge), 255);
        EXPECT_EQ(qGreen(edge), 0);
    }
    // The band (12 points wide) is the colour at 0.23 opacity.
    const QRgb band = image.pixel((kCentre + QPointF(53, 0)).toPoint());
    EXPECT_NEAR(qAlpha(band), 0.23 * 255, 2);
    EXPECT_GT(qRed(band), 0);
    EXPECT_EQ(qGreen(band), 0);
    EXPECT_NEAR(extent(image, kCentre, QPointF(1, 0)), 60, 1.0);
}

TEST_F(CursorViewRender, RhombusCornersLieOnTheAxes)
{
    CursorModel &model = start();
    const double diagonal = std::sqrt(0.5);
    model.setCircleShape(CircleShape::square);
    QImage image = r.render();
    const double squareAxis = extent(image, kCentre, QPointF(1, 0));
    const double squareDiagonal = extent(image, kCentre, QPointF(diagonal, diagonal));
    EXPECT_GT(squareDiagonal, squareAxis + 20);

    model.setCircleShape(CircleShape::rhombus);
    image = r.render();
    const double rhombusAxis = extent(image, kCentre, QPointF(1, 0));
    const double rhombusDiagonal = extent(image, kCentre, QPointF(diagonal, diagonal));
    EXPECT_GT(rhombusAxis, rhombusDiagonal + 3);
    EXPECT_NEAR(rhombusDiagonal, 60, 1.0); // an edge's middle
    for (QPointF dir : {QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)})
        EXPECT_NEAR(extent(image, kCentre, dir), rhombusAxis, 1.0);
}

TEST_F(CursorViewRender, DashedBandAlternates)
{
    CursorModel &model = start();
    model.setCircleBorderWidth(CircleBorderWidth::heavy);
    model.setCircleStyle(CircleStyle::dashed);
    const QImage image = r.render(2.0);
    // Around the band, inside the edge line, at 2 pixels per point.
    const double radius = 45 * 2;
    const QPointF centre(354, 354);
    int changes = 0;
    bool previous = false;
    const int steps = 2000;
    for (int i = 0; i <= steps; ++i) {
        const double a = 2 * M_PI * i / steps;
        const QPointF p = centre + QPointF(std::cos(a), std::sin(a)) * radius;
        const bool inked = alphaAt(image, p) > 30;
        if (i > 0 && inked != previous)
            ++changes;
        previous = inked;
    }
    // Dash and gap of 3.3 points on a circumference of about 280: dozens of dashes.
    EXPECT_GT(changes, 60);

    model.setCircleStyle(CircleStyle::solid);
    const QImage solid = r.render(2.0);
    for (int i = 0; i < 360; ++i) {
        const double a = 2 * M_PI * i / 360;
        EXPECT_GT(alphaAt(solid, centre + QPointF(std::cos(a), std::sin(a)) * radius), 30);
    }
}

// The vertical span of half-opaque pixels in a column.
double columnSpan(const QImage &image, int x)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        if (qAlpha(image.pixel(x, y)) >= 128) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    return top < 0 ? 0 : bottom - top + 1;
}

// The outermost columns holding a half-opaque pixel.
std::pair<int, int> inkedColumns(const QImage &image)
{
    int left = -1, right = -1;
    for (int x = 0; x < image.width(); ++x)
        if (columnSpan(image, x) > 0) {
            if (left < 0)
                left = x;
            right = x;
        }
    return {left, right};
}

TEST_F(CursorViewRender, TiltShortensThePressedSide)
{
    CursorModel &model = start();
    model.setCircleShape(CircleShape::square);
    model.setClickBehavior(ClickBehavior::displayStatic);
    r.settle();
    const auto [restLeft, restRight] = inkedColumns(r.render());
    EXPECT_NEAR(restRight - restLeft + 1, 120, 1);

    r.button(platform::EventType::LeftMouseDown);
    QImage image = r.render();
    auto [left, right] = inkedColumns(image);
    // The left side goes away from the viewer: shorter and drawn nearer the right side, which
    // stays where it was and keeps its height.
    EXPECT_LT(columnSpan(image, left + 1), columnSpan(image, right - 1) - 10);
    EXPECT_NEAR(right, restRight, 1);
    EXPECT_GT(left, restLeft + 10);

    r.button(platform::EventType::LeftMouseUp);
    r.settle();
    r.button(platform::EventType::RightMouseDown);
    image = r.render();
    std::tie(left, right) = inkedColumns(image);
    EXPECT_GT(columnSpan(image, left + 1), columnSpan(image, right - 1) + 10);
    EXPECT_NEAR(left, restLeft, 1);
    EXPECT_LT(right, restRight - 10);
    // The right-click colour.
    EXPECT_EQ(QColor(image.pixel(left + 1, 177)).rgb(), QColor(232, 0, 66).rgb());
}

TEST_F(CursorViewRender, GlowReachesOutsideOnlyWhenChosen)
{
    CursorModel &model = start();
    auto outsideAlpha = [](const QImage &image) {
        int most = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (std::hypot(x + 0.5 - 177, y + 0.5 - 177) > 61.5)
                    most = std::max(most, qAlpha(image.pixel(x, y)));
        return most;
    };
    EXPECT_EQ(outsideAlpha(r.render()), 0);
    model.setCircleGlow(CircleGlow::shiny);
    const QImage glowing = r.render();
    EXPECT_GT(outsideAlpha(glowing), 20);
    const QRgb halo = glowing.pixel((kCentre + QPointF(64, 0)).toPoint());
    EXPECT_GT(qRed(halo), 0);
    EXPECT_EQ(qGreen(halo), 0);
}

TEST_F(CursorViewRender, HiddenDrawsNothing)
{
    CursorModel &model = start(HideBehavior::whenResting);
    model.setCircleGlow(CircleGlow::cyberpunk);
    // Resting past the deadline fades the highlight out.
    r.rig.time.advance(3.0);
    ASSERT_TRUE(model.cursorHidden());
    const QImage image = r.render();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
}

TEST_F(CursorViewRender, FadeTweensFromWhatIsShown)
{
    CursorModel &model = start(HideBehavior::whenResting);
    r.rig.time.advance(2.0); // the fade-out starts at the first tick after the deadline
    ASSERT_TRUE(model.cursorHidden());
    r.settle();
    EXPECT_DOUBLE_EQ(r.view().shownParams().opacity, 0);
    // Moving shows it again with the fade-in, which starts from nothing.
    r.moveTo(QPointF(520, 400));
    ASSERT_FALSE(model.cursorHidden());
    EXPECT_LT(r.view().shownParams().opacity, 0.05);
    EXPECT_TRUE(r.view().isAnimating());
    r.rig.time.advance(0.12);
    const double mid = r.view().shownParams().opacity;
    EXPECT_GT(mid, 0.05);
    EXPECT_LT(mid, 1.0);
    r.rig.time.advance(0.2);
    EXPECT_DOUBLE_EQ(r.view().shownParams().opacity, 1.0);
    EXPECT_FALSE(r.view().isAnimating());
}

TEST_F(CursorViewRender, HeldButtonDrawsTheClickColour)
{
    start();
    r.button(platform::EventType::LeftMouseDown);
    r.settle();
    const QImage image = r.render();
    // Perspective is on by default: the right side stays in place.
    const QRgb edge = image.pixel((kCentre + QPointF(58, 0)).toPoint());
    EXPECT_EQ(QColor(edge).rgb(), QColor::fromRgbF(0.23f, 0.33f, 0.97f).rgb());
}

TEST_F(CursorViewRender, WarmCachesMakeNoNewBlurAndMovesRepaintNothing)
{
    CursorModel &model = start();
    model.setCircleGlow(CircleGlow::shiny);
    r.render();
    r.button(platform::EventType::LeftMouseDown);
    r.settle();
    r.render();
    r.button(platform::EventType::LeftMouseUp);
    r.settle();
    r.render();
    const int blurs = r.view().blurRenders();
    int changes = 0;
    QObject::connect(&r.view(), &CursorView::drawingChanged, [&changes] { ++changes; });
    for (int i = 0; i < 20; ++i)
        r.moveTo(QPointF(500 + i * 7, 400 + i * 3));
    EXPECT_EQ(changes, 0);
    r.button(platform::EventType::LeftMouseDown);
    r.settle();
    r.render();
    EXPECT_GT(changes, 0);
    EXPECT_EQ(r.view().blurRenders(), blurs);
}

} // namespace
