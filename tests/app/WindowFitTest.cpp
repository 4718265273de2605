#include "app/src/WindowFit.h"

#include "platform/testing/VirtualTime.h"

#include <QCoreApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

using namespace lumaro;

namespace {

struct PlacedWindow
{
    platform::testing::VirtualTime time;
    QWidget window;
    QRect area;
    OnScreenPlacement placement {&window, &time};

    PlacedWindow()
    {
        window.resize(300, 200);
        window.show();
        area = window.screen()->availableGeometry();
    }

    // Where the window manager (or the user) puts the window: a report the widget has yet to
    // see, as when the answer to an older request arrives.
    void reportAt(QPoint topLeft) { window.windowHandle()->setPosition(topLeft); }
    QPoint offBottomRight() const { return area.bottomRight() - QPoint(100, 100); }
    bool onScreen() const { return area.contains(window.windowHandle()->frameGeometry()); }
};

} // namespace

TEST(OnScreenPlacement, WindowManagerReportsAreCorrectedUntilTheWindowHasBeenStill)
{
    PlacedWindow placed;
    platform::testing::VirtualTime &time = placed.time;
    OnScreenPlacement &placement = placed.placement;
    placed.reportAt(placed.offBottomRight());
    placement.begin();
    EXPECT_TRUE(placed.onScreen());
    QCoreApplication::processEvents();
    EXPECT_TRUE(placed.area.contains(placed.window.frameGeometry()));

    // One report of the window on screen does not end the placing: an older answer that moves
    // the window back is still undone, for as long as reports keep coming.
    placement.update();
    time.advance(OnScreenPlacement::kSettleSeconds * 0.8);
    placed.reportAt(QPoint(placed.area.left() + 40, placed.area.top() - 30));
    placement.update();
    EXPECT_TRUE(placed.onScreen());
    time.advance(OnScreenPlacement::kSettleSeconds * 0.8);
    ASSERT_TRUE(placement.isPlacing());
    placed.reportAt(placed.offBottomRight());
    placement.update();
    EXPECT_TRUE(placed.onScreen());

    // Once still, the window is the user's: a move off the screen's edge stays.
    time.advance(OnScreenPlacement::kSettleSeconds);
    EXPECT_FALSE(placement.isPlacing());
    placed.reportAt(placed.offBottomRight());
    placement.update();
    EXPECT_FALSE(placed.onScreen());

    // A new size of the program's own starts placing again.
    placement.begin();
    EXPECT_TRUE(placed.onScreen());
}

TEST(OnScreenPlacement, AWindowManagerThatKeepsRefusingIsNotFoughtForEver)
{
    PlacedWindow placed;
    placed.placement.begin();
    int moves = 0;
    while (placed.placement.isPlacing() && moves < 100) {
        placed.reportAt(placed.offBottomRight());
        placed.placement.update();
        ++moves;
    }
    EXPECT_EQ(moves, OnScreenPlacement::kMostMoves);
}

TEST(OnScreenPlacement, WithoutASchedulerPlacingEndsOnceTheWindowIsSeenOnScreen)
{
    PlacedWindow placed;
    OnScreenPlacement placement(&placed.window, nullptr);
    placed.reportAt(placed.offBottomRight());
    placement.begin();
    EXPECT_TRUE(placement.isPlacing());
    EXPECT_TRUE(placed.onScreen());
    placement.update();
    EXPECT_FALSE(placement.isPlacing());
}

TEST(OnScreenPlacement, AWindowLargerThanTheScreenKeepsItsTopLeftCornerInside)
{
    PlacedWindow placed;
    placed.window.resize(placed.area.width() + 50, placed.area.height() + 50);
    placed.reportAt(placed.area.topLeft() - QPoint(20, 30));
    placed.placement.begin();
    EXPECT_EQ(placed.window.windowHandle()->frameGeometry().topLeft(), placed.area.topLeft());
    // Nothing better to do: no further move.
    EXPECT_EQ(keepOnScreen(&placed.window), Placement::tooLarge);
}
