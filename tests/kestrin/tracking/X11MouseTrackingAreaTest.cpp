// The tracking area on a real X server: pointer moves injected with XTest over a window that
// does not have the focus.
#include "Kestrin/tracking/MouseCenterProximityTracker.h"
#include "Kestrin/tracking/MouseTrackingArea.h"
#include "platform/x11/X11EventMonitor.h"
#include "platform/x11/X11PointerMotionThrottle.h"
#include "tests/support/XTestInput.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kestrin;

namespace {

// XTest moves the pointer in physical root-window pixels, so the widget-local point is mapped to
// global logical coordinates and scaled by the device pixel ratio; at ratio 2 a global (200, 150)
// becomes (400, 300).
QPoint rootPixel(const QWidget *view, QPoint inView)
{
    return view->mapToGlobal(inView) * view->devicePixelRatioF();
}

// Another window is shown and activated first, so the host never gets the focus and every hover,
// location and proximity change must come from pointer motion alone.
TEST(X11MouseTrackingArea, FollowsThePointerOverAnUnfocusedWindow)
{
    testsupport::XTestInput input;
    ASSERT_TRUE(input.isConnected());

    QWidget focused;
    // The focused window lies to the right of the host (500 onward against 100 to 400), so the two
    // never overlap and moves aimed at the host are not caught by it.
    focused.setGeometry(500, 100, 200, 150);
    focused.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&focused));
    // This takes the activation that the host then does not get.
    focused.activateWindow();

    QWidget host;
    // The host must come up without taking the focus, which is the condition the test is about.
    host.setAttribute(Qt::WA_ShowWithoutActivating);
    host.setGeometry(100, 100, 300, 200);
    auto *view = new QWidget(&host);
    view->setGeometry(50, 50, 100, 100);
    // A child taking the pointer over the view, as a button in a round control would.
    auto *child = new QWidget(view);
    // The child covers the middle 60 by 60 of the 100 by 100 view, from (20, 20) to (80, 80).
    child->setGeometry(20, 20, 60, 60);
    // With tracking on, the child takes motion events for itself, so the area must still see the
    // pointer when it lies over the child.
    child->setMouseTracking(true);

    bool over = false;
    // Starts off the view, so the wait below cannot pass before a real location arrives.
    QPointF location(-1, -1);
    // The area is given getter and setter pairs that write straight into these locals, so the test
    // reads hover and location without any signal.
    new MouseTrackingArea(view, {[&] { return over; }, [&](bool v) { over = v; }},
        BoolBinding::constant(false), {[&] { return location; }, [&](QPointF p) { location = p; }},
        TrackingOptions::trackers, false);
    double xOffset = 0, yOffset = 0, average = 0;
    // The proximity tracker writes the offset from the view's centre and an average into the
    // locals through the same kind of bindings.
    new MouseCenterProximityTracker(view, {[&] { return xOffset; }, [&](double v) { xOffset = v; }},
        {[&] { return yOffset; }, [&](double v) { yOffset = v; }},
        {[&] { return average; }, [&](double v) { average = v; }}, 1.0, 1.0, std::nullopt, false);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // The host must stay inactive for the rest of the test to mean anything.
    EXPECT_FALSE(host.isActiveWindow());

    // The pointer is first put inside the host but outside the view, so the next move enters the
    // view from outside.
    input.moveTo(rootPixel(&host, QPoint(5, 5)));
    input.moveTo(rootPixel(view, QPoint(50, 30)));
    // The location is reported with y counted from the bottom: the in-view point (50, 30) in a
    // view 100 high gives (50, 100 - 30) = (50, 70).
    ASSERT_TRUE(testsupport::waitUntil([&] { return over && location == QPointF(50, 70); }))
        << location.x() << ", " << location.y();
    ASSERT_TRUE(testsupport::waitUntil([&] { return average == 0.8; })) << average;
    // (50, 30) lies straight above the centre (50, 50), so there is no x offset and the y offset
    // is 30 - 50 = -20.
    EXPECT_EQ(xOffset, 0);
    EXPECT_EQ(yOffset, -20);

    input.moveTo(rootPixel(view, QPoint(90, 90)));
    // The y flip again: (90, 90) gives (90, 100 - 90) = (90, 10).
    ASSERT_TRUE(testsupport::waitUntil([&] { return location == QPointF(90, 10); }));
    // (280, 10) in the host lies right of the view, which spans 50 to 150 across, so the pointer
    // leaves the view but stays in the window.
    input.moveTo(rootPixel(&host, QPoint(280, 10)));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !over; }));
    // Leaving does not reset the location: it keeps the last point seen inside the view.
    EXPECT_EQ(location, QPointF(90, 10));
    ASSERT_TRUE(testsupport::waitUntil([&] { return average == 0; }));
    // Off the window altogether.
    input.moveTo(rootPixel(view, QPoint(10, 10)));
    ASSERT_TRUE(testsupport::waitUntil([&] { return over; }));
    // A raw root pixel, not mapped through rootPixel, so this point lies below the host, which
    // ends near y 300.
    input.moveTo(QPoint(5, 600));
    EXPECT_TRUE(testsupport::waitUntil([&] { return !over; }));
}

// Under the program's motion throttle Qt may see a jump into a window only as the crossing: one
// jump onto the view and then rest still hovers and locates.
TEST(X11MouseTrackingArea, AJumpOntoTheViewThenRestHoversAndLocatesUnderTheMotionThrottle)
{
    testsupport::XTestInput input;
    ASSERT_TRUE(input.isConnected());
    // The throttle is built on the event monitor, so both must come up before the window is shown.
    auto monitor = platform::X11EventMonitor::create();
    ASSERT_TRUE(monitor);
    platform::x11::X11PointerMotionThrottle throttle(monitor.get());
    ASSERT_TRUE(throttle.isActive());

    QWidget host;
    host.setWindowFlag(Qt::FramelessWindowHint);
    host.setGeometry(100, 100, 300, 200);
    auto *view = new QWidget(&host);
    view->setGeometry(50, 50, 100, 100);
    bool over = false;
    QPointF location(-1, -1);
    new MouseTrackingArea(view, {[&] { return over; }, [&](bool v) { over = v; }},
        BoolBinding::constant(false), {[&] { return location; }, [&](QPointF p) { location = p; }},
        TrackingOptions::trackers, false);
    // The pointer is parked well away from the host, and the sync flushes the move, so the window
    // appears with the pointer outside it.
    input.moveTo(QPoint(5, 600));
    input.sync();
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    // A single move from outside straight onto the view, with no motion after it, so the crossing
    // is the only event Qt may see.
    input.moveTo(rootPixel(view, QPoint(30, 40)));
    // The same y flip as in the other test: (30, 40) gives (30, 100 - 40) = (30, 60).
    ASSERT_TRUE(testsupport::waitUntil([&] { return over && location == QPointF(30, 60); }))
        << over << " " << location.x() << ", " << location.y();
}

} // namespace
