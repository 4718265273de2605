// The hover tracking area and the window-visibility binding: what they write, and when.
#include "Kestrin/windows/TrackingArea.h"
#include "Kestrin/windows/WindowOcclusionState.h"
#include "platform/Animation.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using kestrin::TrackingArea;
using kestrin::WindowOcclusionState;

namespace {

// Each enter and exit reaches the binding's setter, and each pair records the value written and
// whether platform::currentAnimation() was set at that moment. The enter writes run inside an
// animation, matching the ease-in passed as the third argument, while the exit write runs outside
// any animation.
TEST(TrackingArea, WritesEveryEnterAndExitInsideItsOwnAnimation)
{
    QWidget view;
    std::vector<std::pair<bool, bool>> writes; // value, inside an animation
    new TrackingArea(&view,
        {[] { return false; },
            [&](bool v) { writes.emplace_back(v, platform::currentAnimation().has_value()); }},
        platform::Animation::easeIn(0.2), std::nullopt);
    auto enter = [&] {
        QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(&view, &e);
    };
    auto leave = [&] {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(&view, &e);
    };
    enter();
    // A second enter while the value is already true still calls the setter, so writes holds two
    // identical entries.
    enter(); // written again: no comparison with the current value
    leave();
    EXPECT_EQ(
        writes, (std::vector<std::pair<bool, bool>> {{true, true}, {true, true}, {false, false}}));
}

TEST(WindowOcclusionState, WritesOnlyForItsOwnWindowAndOnlyChanges)
{
    QWidget window;
    window.setObjectName(QStringLiteral("settingsWindow"));
    auto *view = new QWidget(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bool visible = true;
    int writes = 0;
    // The getter gives the state the current value to compare against, so a report equal to it
    // writes nothing; writes counts setter calls.
    auto *state = new WindowOcclusionState(view,
        {[&] { return visible; },
            [&](bool v) {
                visible = v;
                ++writes;
            }});
    QWidget other;
    other.setObjectName(QStringLiteral("aboutWindow"));
    // The other window's object name differs from that of the view's own window, so its report is
    // ignored even though it would change the value.
    state->occlusionStateDidChange(&other, false);
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(visible);
    state->occlusionStateDidChange(&window, true); // no change, no write
    EXPECT_EQ(writes, 0);
    state->occlusionStateDidChange(&window, false);
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(visible);
    // Two windows without identifiers count as the same window.
    window.setObjectName(QString());
    QWidget unnamed;
    state->occlusionStateDidChange(&unnamed, true);
    EXPECT_EQ(writes, 2);
    EXPECT_TRUE(visible);
}

} // namespace
