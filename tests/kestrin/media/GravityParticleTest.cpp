/*
 * Tests a particle that leans, shrinks and fades toward the pointer. Two pure functions are tested
 * directly. One computes the drawn values from the parameters, a proximity p, the reduce-motion
 * setting and the machine architecture. The other computes the margin the particle needs beyond
 * its area. A Host places a 200 × 200 particle at (50, 50) in a 300 × 300 window and sends mouse
 * moves to the window, so the particle's tracker updates its offsets and proximity. The last test
 * grabs window pixels to show the shape is drawn outside its area.
 */
#include "Kestrin/media/GravityParticle.h"
#include "platform/testing/VirtualTime.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using kestrin::GravityParticle;
using kestrin::MacDevice;
using Arch = MacDevice::DeviceArchitecture;

namespace {

TEST(GravityParticle, DrawnValues)
{
    // A target of half scale and half opacity, with full attraction force on both axes.
    const GravityParticle::Parameters half {0.5, 0.5, 1, 1};
    const struct
    {
        GravityParticle::Parameters parameters;
        bool reduceMotion;
        Arch architecture;
        double p;
        GravityParticle::Drawn drawn;
    } cases[] = {
        {half, false, Arch::silicon, 1.0, {0.5, 0.5, 3, -4}},
        {half, false, Arch::silicon, 0.5, {0.75, 0.75, 3, -4}},
        {half, false, Arch::silicon, 0.0, {1.0, 1.0, 3, -4}},
        {{1.5, 0.2, 1, 1}, false, Arch::silicon, 1.0, {1.5, 0.2, 3, -4}}, // grows toward it
        {half, true, Arch::silicon, 1.0, {1, 1, 0, 0}}, // reduce motion
        {half, false, Arch::intel, 1.0, {1, 1, 0, 0}},
        {half, false, Arch::unknown, 1.0, {1, 1, 0, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GravityParticle::drawn(c.parameters, c.reduceMotion, c.architecture, 3, -4, c.p),
            c.drawn);
}

// Gives the shape for a frame: the ellipse inscribed in it, which is a circle for a square frame.
QPainterPath circle(const QRectF &frame)
{
    QPainterPath path;
    path.addEllipse(frame);
    return path;
}

// A 200 × 200 particle in a window, moved over with window events as the pointer would.
struct Host
{
    explicit Host(Arch architecture)
    {
        window.resize(300, 300);
        // Scale 0.5, opacity 0.4 and attraction 0.5 on both axes, over a 200 × 200 tracking area.
        particle = new GravityParticle(circle, {200, 200}, {40, 40}, 0.5, 0.4, 0.5, 0.5,
            std::nullopt, &animator, architecture, &window);
        particle->move(50, 50);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void moveTo(QPointF inParticle)
    {
        // Converts a point in the particle's tracking area into window coordinates by adding the
        // area's offset and the particle's position.
        const QPointF local
            = inParticle + particle->trackingRect().topLeft() + QPointF(particle->pos());
        QMouseEvent e(QEvent::MouseMove, local, window.mapToGlobal(local), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        // The event is sent to the window's QWindow, so Qt routes it to the widget under the point
        // as it would real pointer motion.
        QCoreApplication::sendEvent(window.windowHandle(), &e);
    }
    platform::testing::VirtualTime time;
    platform::Animator animator {&time};
    QWidget window;
    GravityParticle *particle;
};

TEST(GravityParticle, LeansTowardThePointerInsideItsCircleOnly)
{
    Host host(Arch::silicon);
    host.moveTo({150, 100}); // right of the centre, on the circle's axis
    // The pointer is 50 px right of the centre, and attraction 0.5 gives an offset of 25.
    EXPECT_DOUBLE_EQ(host.particle->xOffset(), 25);
    EXPECT_DOUBLE_EQ(host.particle->yOffset(), 0);
    EXPECT_DOUBLE_EQ(host.particle->averageCenterProximityPercentage(), 0.75);
    const auto drawn = host.particle->drawnNow();
    // With a proximity of 0.75, the scale is 1 + (0.5 − 1) × 0.75 = 0.625 and the opacity is 1 +
    // (0.4 − 1) × 0.75 = 0.55.
    EXPECT_DOUBLE_EQ(drawn.scale, 0.625);
    EXPECT_DOUBLE_EQ(drawn.opacity, 0.55);

    host.moveTo({100, 100});
    // At the centre the full target scale of 0.5 is reached.
    EXPECT_DOUBLE_EQ(host.particle->drawnNow().scale, 0.5);
    host.moveTo({5, 5}); // inside the square, outside its circle
    // The corner of the square lies outside the inscribed circle, so the particle returns to rest.
    EXPECT_EQ(host.particle->drawnNow(), (GravityParticle::Drawn {1, 1, 0, 0}));

    host.moveTo({100, 100});
    // Switching reduce motion on puts the particle at rest even with the pointer at the centre.
    host.particle->setReduceMotion(true);
    EXPECT_EQ(host.particle->drawnNow(), (GravityParticle::Drawn {1, 1, 0, 0}));
}

TEST(GravityParticle, StaysStillOnOtherMachines)
{
    Host host(Arch::intel);
    host.moveTo({100, 60});
    // The pointer is 40 px above the centre, giving an offset of −20; it is tracked but not drawn.
    EXPECT_NE(host.particle->yOffset(), 0); // the tracker still writes
    EXPECT_EQ(host.particle->drawnNow(), (GravityParticle::Drawn {1, 1, 0, 0}));
}

TEST(GravityParticle, DrawnWholeWhenLargerThanItsAreaOrPulledFar)
{
    const struct
    {
        QSizeF area, visible;
        GravityParticle::Parameters parameters;
        QMarginsF margin;
    } cases[] = {
        {{100, 100}, {130, 130}, {1, 1, 0, 0}, {15, 15, 15, 15}}, // larger than its area
        {{100, 100}, {40, 40}, {1, 1, 0.9, 0}, {45, 0, 45, 0}}, // pulled 45 px sideways
        {{100, 60}, {40, 40}, {1.5, 1, 0, 0.5}, {0, 15, 0, 15}}, // grows to 60 and pulled 15
        {{100, 100}, {40, 40}, {0.5, 1, 0, 0}, {0, 0, 0, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GravityParticle::margin(c.area, c.visible, c.parameters), c.margin)
            << c.visible.width() << " " << c.parameters.xAttractionForce;

    // Pixels: a 130-px circle around a 100-px area, then pulled 45 px to the right edge.
    platform::testing::VirtualTime time;
    platform::Animator animator {&time};
    QWidget window;
    window.resize(400, 300);
    QPalette palette = window.palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
    // Black shape ink on a filled white window, so the probe reads ink as darkness.
    window.setAutoFillBackground(true);
    auto *particle = new GravityParticle(circle, {100, 100}, {130, 130}, 1, 1, 0.9, 0, std::nullopt,
        &animator, Arch::silicon, &window);
    particle->move(100, 50);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The tracking area keeps the 100 × 100 size even though the circle is drawn at 130.
    EXPECT_EQ(particle->trackingRect().size(), QSizeF(100, 100));
    const auto probe = [&](QPointF fromCentre) {
        const QPointF centre = particle->trackingRect().center() + QPointF(particle->pos());
        // Ink: 0 on the window's white, 255 under the black shape.
        return 255 - qGray(window.grab().toImage().pixel((centre + fromCentre).toPoint()));
    };
    // At rest the circle's edge is round, 65 px out on the axes, not the area's square corner.
    EXPECT_GT(probe({62, 0}), 200);
    EXPECT_GT(probe({0, 62}), 200);
    // At (60, 60) the point is about 85 px from the centre, beyond the 65 px radius, so no ink
    // shows there.
    EXPECT_EQ(probe({60, 60}), 0);
    // The pointer sits 49 px right of the centre, just inside the area's right edge; with force
    // 0.9 the offset comes to about 44.
    const QPointF right
        = particle->trackingRect().center() + QPointF(50 - 1, 0) + QPointF(particle->pos());
    QMouseEvent e(QEvent::MouseMove, right, window.mapToGlobal(right), Qt::NoButton, Qt::NoButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(window.windowHandle(), &e);
    ASSERT_GT(particle->xOffset(), 40);
    // Pulled right by about 44 px: the circle's far edge, 109 px out, is still drawn.
    EXPECT_GT(probe({particle->xOffset() + 62, 0}), 200);
    EXPECT_GT(probe({particle->xOffset() - 62, 0}), 200);
}

} // namespace
