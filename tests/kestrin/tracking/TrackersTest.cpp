// The pointer trackers: their formulas as a table, and what they write over a real view.
#include "Kestrin/tracking/MouseCenterProximityTracker.h"
#include "Kestrin/tracking/MouseOffsetTracker.h"
#include "Kestrin/tracking/MousePositionTracker.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

using namespace kestrin;
using Values = MouseCenterProximityTracker::Values;

namespace {

// Checks the three pure formulas on one table, with location given y-up within size. Offsets are
// the distance from the centre times the axis force, with y negated into the y-down convention.
// Each axis's closeness is 1 − |distance| / half-size, and the value is the mean of the two. For
// "missing y force" at (20, 90) in 100 × 100: x closeness is 1 − 30/50 = 0.4 and y closeness is 1
// − 40/50 = 0.2, so the mean is 0.3. The x offset is −30, and the y offset is 0 because the force
// is 0. The plain offset is (−30, −40), and the y-down position is (20, 100 − 90) = (20, 10).
TEST(MouseTrackers, FormulasAtTheCentreEdgesAndPastTheCentre)
{
    struct Case
    {
        const char *what;
        QPointF location; // y up
        QSizeF size;
        double xForce, yForce;
        Values expected;
        QPointF offset;
        QPointF position;
    };
    const Case cases[] = {
        {"centre", {50, 50}, {100, 100}, 1, 1, {0, 0, 1.0}, {0, 0}, {50, 50}},
        {"left edge at mid-height", {0, 50}, {100, 100}, 2, 1, {-100, 0, 0.5}, {-50, 0}, {0, 50}},
        {"x 75 mirrors to 0.5", {75, 50}, {100, 100}, 1, 1, {25, 0, 0.75}, {25, 0}, {75, 50}},
        // Above the centre (y up) pulls upwards: a negative offset in the y-down convention.
        {"above the centre", {50, 80}, {100, 100}, 1, 0.5, {0, -15, 0.7}, {0, -30}, {50, 20}},
        {"missing y force", {20, 90}, {100, 100}, 1, 0, {-30, 0, 0.3}, {-30, -40}, {20, 10}},
        // Each axis is rounded to two decimals before the mean.
        {"rounding", {1.0 / 3 * 50, 50}, {100, 100}, 0, 0, {0, 0, 0.665}, {1.0 / 3 * 50 - 50, 0},
            {1.0 / 3 * 50, 50}},
        // Nothing is known of the size yet: offsets from the origin, no closeness.
        {"zero size", {10, 20}, {0, 0}, 1, 1, {10, -20, 0}, {10, -20}, {10, -20}},
        {"zero height", {50, 20}, {100, 0}, 1, 1, {0, -20, 0.5}, {0, -20}, {50, -20}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Values v
            = MouseCenterProximityTracker::values(c.location, c.size, c.xForce, c.yForce);
        EXPECT_DOUBLE_EQ(v.xOffset, c.expected.xOffset);
        EXPECT_DOUBLE_EQ(v.yOffset, c.expected.yOffset);
        EXPECT_DOUBLE_EQ(
            v.averageCenterProximityPercentage, c.expected.averageCenterProximityPercentage);
        // A zero width or height must not produce NaN or infinity. An axis with no extent
        // contributes 0 closeness, so zero height at the horizontal centre gives (1 + 0) / 2 =
        // 0.5.
        EXPECT_TRUE(std::isfinite(v.averageCenterProximityPercentage));
        EXPECT_EQ(MouseOffsetTracker::offset(c.location, c.size), c.offset);
        EXPECT_EQ(MousePositionTracker::position(c.location, c.size), c.position);
    }
}

// A 300 × 200 window with a 100 × 100 content view at (50, 50).
struct Host
{
    // The window is not shown here, so trackers can be attached to the content before show().
    Host()
    {
        window.resize(300, 200);
        content = new QWidget(&window);
        content->setGeometry(50, 50, 100, 100);
    }
    void show()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // A point of the content, y down.
    void move(QPointF inContent)
    {
        // Content coordinates become window coordinates by adding the content's position, and the
        // event goes to the window handle as the window system would deliver it.
        const QPointF local = inContent + QPointF(content->pos());
        QMouseEvent e(QEvent::MouseMove, local, window.mapToGlobal(local), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.windowHandle(), &e);
    }
    QWidget window;
    QWidget *content = nullptr;
};

// One binding write: the value, and whether an animation was current while it was written.
struct Recorded
{
    double value;
    bool animated;
};

// Uses force 0.5 on x, none on y, an animation and a rectangular area. At (25, 50) in 100 × 100,
// the x offset is (25 − 50) × 0.5 = −12.5 and the closeness is (0.5 + 1) / 2 = 0.75. After
// widening to 200, (150, 50) gives (150 − 100) × 0.5 = 25 and a closeness of (1 − 50/100 + 1) / 2
// = 0.75.
TEST(MouseCenterProximityTracker, PullsInsideItsAnimationAndResetsInsideItOnLeaving)
{
    Host host;
    double x = -1, y = -1, average = -1;
    std::vector<Recorded> averages;
    auto binding = [](double &target, std::vector<Recorded> *log = nullptr) {
        return Binding<double> {[&target] { return target; },
            [&target, log](double v) {
                target = v;
                if (log)
                    log->push_back({v, platform::currentAnimation().has_value()});
            }};
    };
    const auto animation = platform::Animation::easeOut(0.3);
    new MouseCenterProximityTracker(host.content, binding(x), binding(y),
        binding(average, &averages), 0.5, std::nullopt, animation, false);
    host.show();

    host.move({25, 50}); // halfway to the left edge at mid-height
    EXPECT_DOUBLE_EQ(x, -12.5);
    EXPECT_DOUBLE_EQ(y, 0); // no y force
    EXPECT_DOUBLE_EQ(average, 0.75);
    host.move({25, 50}); // the same location again: no change, no write
    host.move({50, 50});
    EXPECT_DOUBLE_EQ(x, 0);
    EXPECT_DOUBLE_EQ(average, 1.0);

    // Layouts resize views after they show: the size now counts, not the first one.
    host.content->resize(200, 100);
    host.move({150, 50});
    EXPECT_DOUBLE_EQ(x, 25);
    EXPECT_DOUBLE_EQ(average, 0.75);

    host.move({-10, 50}); // out
    EXPECT_EQ(x, 0);
    EXPECT_EQ(average, 0);
    // Four average writes, 0.75, 1.0, 0.75 and the reset to 0. The repeated location added none,
    // and each write ran under the animation.
    ASSERT_EQ(averages.size(), 4u);
    for (const Recorded &r : averages)
        EXPECT_TRUE(r.animated) << r.value;
}

// Uses an oval area with both forces 1. The point (50, 20) y-down is (50, 80) y-up, which gives a
// closeness of (1 + 0.4) / 2 = 0.7.
TEST(MouseCenterProximityTracker, OvalCornerResetsAndZeroSizeWritesOnlyNumbers)
{
    Host host;
    host.content->resize(0, 0);
    double x = 7, y = 7, average = 7;
    std::vector<Recorded> log;
    auto binding = [&log](double &target) {
        return Binding<double> {[&target] { return target; },
            [&target, &log](double v) {
                target = v;
                log.push_back({v, platform::currentAnimation().has_value()});
            }};
    };
    new MouseCenterProximityTracker(host.content, binding(x), binding(y), binding(average), 1, 1,
        platform::Animation::linear(0.2), true);
    host.show();
    host.move({0, 0}); // a zero-sized view has no inside
    EXPECT_TRUE(log.empty());

    host.content->resize(100, 100);
    host.move({50, 20});
    EXPECT_DOUBLE_EQ(average, 0.7);
    log.clear();
    host.move({4, 4}); // in the bounds, outside the ellipse: counts as leaving
    // Leaving writes 0 to all three bindings, each inside the animation.
    ASSERT_EQ(log.size(), 3u);
    for (const Recorded &r : log) {
        EXPECT_EQ(r.value, 0);
        EXPECT_TRUE(r.animated);
    }
}

// In a 100 × 100 content, (80, 30) gives the y-down offset (80 − 50, 30 − 50) = (30, −20) and the
// position (80, 30). After widening to 160, the centre moves to x 80, so (81, 30) gives an x
// offset of 1.
TEST(MouseOffsetAndPositionTrackers, FollowThePointerAndKeepTheirValueAfterLeaving)
{
    Host host;
    QPointF offset(-1, -1), position(-1, -1);
    bool overOffset = false, overPosition = false;
    int offsetWrites = 0;
    new MouseOffsetTracker(host.content,
        {[&] { return offset; },
            [&](QPointF p) {
                offset = p;
                ++offsetWrites;
                // The offset writes in this test never run inside an animation.
                EXPECT_FALSE(platform::currentAnimation().has_value());
            }},
        {[&] { return overOffset; }, [&](bool v) { overOffset = v; }}, false);
    new MousePositionTracker(host.content,
        {[&] { return position; }, [&](QPointF p) { position = p; }},
        {[&] { return overPosition; }, [&](bool v) { overPosition = v; }}, false);
    host.show();

    host.move({80, 30});
    EXPECT_TRUE(overOffset);
    EXPECT_TRUE(overPosition);
    EXPECT_EQ(offset, QPointF(30, -20));
    EXPECT_EQ(position, QPointF(80, 30));
    host.move({80, 30});
    // The repeated location wrote no second offset.
    EXPECT_EQ(offsetWrites, 1);

    host.content->resize(160, 100);
    host.move({81, 30});
    EXPECT_EQ(offset, QPointF(1, -20));

    host.move({200, 30}); // outside the content, inside the window
    EXPECT_FALSE(overOffset);
    EXPECT_FALSE(overPosition);
    // Leaving clears only the hover flags; offset and position keep their last values.
    EXPECT_EQ(offset, QPointF(1, -20));
    EXPECT_EQ(position, QPointF(81, 30));
}

} // namespace
