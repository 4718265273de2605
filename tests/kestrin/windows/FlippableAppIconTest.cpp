// The flip of the app icon on the fake clock: appearing, hovering, overlapping flips and
// reduce motion.
#include "Kestrin/windows/FlippableAppIcon.h"
#include "platform/testing/VirtualTime.h"

#include <QEnterEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <numbers>

using kestrin::FlippableAppIcon;

namespace {

// A quarter turn in radians; the settled checks below expect the hidden side at this angle,
// edge-on.
constexpr double kQuarter = std::numbers::pi / 2;

// A 64 by 64 image of one colour, so the centre pixel shows which side is drawn: red for the
// front, blue for the back.
QImage solid(QColor colour)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

class FlipTest : public ::testing::Test
{
protected:
    platform::testing::VirtualTime time;
    // The animator runs on the fake clock, so time.advance drives the flip step by step.
    platform::Animator animator {&time};
    FlippableAppIcon icon {solid(Qt::red), solid(Qt::blue), 64, &animator};

    void enter()
    {
        // Enter and leave events are sent straight to the icon, so hovering needs no real pointer
        // or window.
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&icon, &e);
    }
    void leave()
    {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(&icon, &e);
    }
    // True when exactly one side is visible; both or neither means a flip stopped midway.
    bool exactlyOneSide() const { return icon.frontsideVisible() != icon.backsideVisible(); }
    QRgb centre() { return icon.grab().toImage().pixel(32, 32); }
};

TEST_F(FlipTest, StartsOnItsBackAndTurnsToTheFrontAfterAppearing)
{
    icon.show();
    EXPECT_TRUE(icon.backsideVisible());
    EXPECT_FALSE(icon.frontsideVisible());
    // At 0.27 s the flip has not begun, so the back still lies flat at angle 0.
    time.advance(0.27);
    EXPECT_TRUE(icon.backsideVisible());
    EXPECT_DOUBLE_EQ(icon.backAngle(), 0);
    time.advance(0.02); // the flip starts at 0.28: the back turns away first
    EXPECT_FALSE(icon.backsideVisible());
    EXPECT_FALSE(icon.frontsideVisible());
    time.advance(0.11); // then the front swings in
    EXPECT_TRUE(icon.frontsideVisible());
    // The swing-in overshoots past flat before it settles.
    double overshoot = 0;
    // Sampling every 10 ms for 0.3 s keeps the most negative front angle, which is the overshoot.
    for (int i = 0; i < 30; ++i) {
        time.advance(0.01);
        overshoot = std::min(overshoot, icon.frontAngle());
    }
    EXPECT_LT(overshoot, -0.01);
    time.advance(1);
    EXPECT_DOUBLE_EQ(icon.frontAngle(), 0);
    EXPECT_DOUBLE_EQ(icon.backAngle(), -kQuarter);
    EXPECT_DOUBLE_EQ(icon.frontBlur(), 0);
    // Once settled, the hidden back stays blurred by 3 while the visible front is sharp.
    EXPECT_DOUBLE_EQ(icon.backBlur(), 3);
    EXPECT_FALSE(icon.isAnimating());
    EXPECT_EQ(qRed(centre()), 255);
}

TEST_F(FlipTest, HoverTurnsToTheBackAndBrightens)
{
    icon.show();
    time.advance(1);
    enter();
    time.advance(1);
    EXPECT_TRUE(icon.isHovering());
    EXPECT_TRUE(icon.backsideVisible());
    EXPECT_FALSE(icon.frontsideVisible());
    EXPECT_DOUBLE_EQ(icon.brightness(), 0.064);
    const QRgb brightened = centre();
    // Worked numbers: 0.064 × 255 = 16.32, so the back's red goes from 0 to 16 while blue stays at
    // its 255 maximum.
    EXPECT_EQ(qBlue(brightened), 255);
    EXPECT_EQ(qRed(brightened), 16); // 0.064 added to each channel
    leave();
    time.advance(1);
    EXPECT_TRUE(icon.frontsideVisible());
    EXPECT_DOUBLE_EQ(icon.brightness(), 0);
}

TEST_F(FlipTest, RapidEnterAndLeaveEndsWithOneSideVisible)
{
    icon.show();
    time.advance(1);
    // Bursts of every length, faster than a flip takes, each left to settle.
    for (int burst = 1; burst <= 7; ++burst) {
        for (int i = 0; i < burst; ++i) {
            (i % 2 == 0) ? enter() : leave();
            time.advance(0.03);
        }
        time.advance(1);
        EXPECT_TRUE(exactlyOneSide()) << "burst " << burst;
        EXPECT_FALSE(icon.isAnimating());
        const bool front = icon.frontsideVisible();
        // The visible side settles flat at 0; a hidden front rests at +kQuarter and a hidden back
        // at −kQuarter.
        EXPECT_DOUBLE_EQ(icon.frontAngle(), front ? 0 : kQuarter);
        EXPECT_DOUBLE_EQ(icon.backAngle(), front ? -kQuarter : 0);
    }
}

TEST_F(FlipTest, ReduceMotionShowsTheFrontFlatAndIgnoresThePointer)
{
    // Set before show, so the appearing flip is never started.
    icon.setReduceMotion(true);
    icon.show();
    // runPending runs queued work without letting time pass, which shows the front is flat at once
    // rather than after an animation.
    time.runPending();
    EXPECT_TRUE(icon.frontsideVisible());
    EXPECT_FALSE(icon.backsideVisible());
    EXPECT_DOUBLE_EQ(icon.frontAngle(), 0);
    EXPECT_DOUBLE_EQ(icon.backAngle(), -kQuarter);
    EXPECT_DOUBLE_EQ(icon.frontBlur(), 0);
    EXPECT_FALSE(icon.isAnimating());
    enter();
    time.advance(1);
    EXPECT_FALSE(icon.isHovering());
    EXPECT_TRUE(icon.frontsideVisible());
    EXPECT_DOUBLE_EQ(icon.brightness(), 0);
    EXPECT_EQ(qRed(centre()), 255);
}

TEST_F(FlipTest, PendingStepsEndWithTheWidget)
{
    // No back image is given; the icon is owned here and deleted partway through its flip.
    auto *doomed = new FlippableAppIcon(solid(Qt::red), std::nullopt, 64, &animator);
    doomed->show();
    time.advance(0.3); // the second half of the flip is pending
    delete doomed;
    time.advance(1); // must not touch the deleted widget
    SUCCEED();
}

TEST(FlippableAppIconTransform, EdgesFollowTheRotation)
{
    const QSizeF size(100, 100);
    const QTransform flat = FlippableAppIcon::rotationTransform(size, 0);
    EXPECT_EQ(flat.map(QPointF(0, 0)), QPointF(0, 0));
    EXPECT_EQ(flat.map(QPointF(100, 100)), QPointF(100, 100));

    // 0.5 radians, a turn small enough that both vertical edges stay on their own sides of the
    // centre.
    const QTransform turned = FlippableAppIcon::rotationTransform(size, 0.5);
    const QPointF left = turned.map(QPointF(0, 50));
    const QPointF right = turned.map(QPointF(100, 50));
    EXPECT_GT(left.x(), 0); // narrower
    EXPECT_LT(right.x(), 100);
    EXPECT_DOUBLE_EQ(turned.map(QPointF(50, 50)).x(), 50); // about the centre
    // Perspective: one vertical edge is taller than the other.
    const double leftHeight = turned.map(QPointF(0, 100)).y() - turned.map(QPointF(0, 0)).y();
    const double rightHeight = turned.map(QPointF(100, 100)).y() - turned.map(QPointF(100, 0)).y();
    EXPECT_GT(std::abs(leftHeight - rightHeight), 1);
    // Turning the other way mirrors it.
    const QTransform back = FlippableAppIcon::rotationTransform(size, -0.5);
    // Turning by −0.5 mirrors the shape about the vertical centre line: the right edge lands at
    // 100 minus the left edge's x.
    EXPECT_NEAR(back.map(QPointF(100, 50)).x(), 100 - left.x(), 1e-9);
}

} // namespace
