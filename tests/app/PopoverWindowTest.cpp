#include "app/src/PopoverWindow.h"

#include <gtest/gtest.h>

using lumaro::PopoverWindow;

namespace {

// A 560×417 popover (shadow included) for anchors around a 1280×800 screen whose usable area
// starts under a 30-pixel panel.
TEST(PopoverWindow, OpensOnTheSideWithRoomAndStaysInsideTheScreen)
{
    const QRect area(0, 30, 1280, 770);
    const QSize size(560, 417);
    struct Case
    {
        const char *what;
        QRect anchor;
        bool above;
    };
    const Case cases[] = {
        {"room below", QRect(600, 100, 20, 20), false},
        {"near the bottom", QRect(600, 740, 20, 20), true},
        {"just fits below", QRect(600, 371, 20, 20), false},
        {"near the right edge", QRect(1260, 740, 20, 20), true},
        {"near the left edge", QRect(0, 100, 20, 20), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto p = PopoverWindow::place(c.anchor, size, area);
        EXPECT_EQ(p.above, c.above);
        const QRect placed(p.topLeft, size);
        EXPECT_TRUE(area.contains(placed)) << placed.x() << "," << placed.y();
        // The arrow's tip is over the anchor's centre, on the edge facing it, and clear of it.
        EXPECT_DOUBLE_EQ(p.topLeft.x() + p.arrowX, c.anchor.left() + c.anchor.width() / 2.0);
        if (c.above)
            EXPECT_LE(placed.bottom(), c.anchor.top() + 10);
        else
            EXPECT_GE(placed.top(), c.anchor.bottom() - 10);
    }
}

TEST(PopoverWindow, TooTallForEitherSideTakesTheRoomierOneAndStaysOnScreen)
{
    const QRect area(0, 0, 1280, 400);
    const QSize size(300, 380);
    const auto upper = PopoverWindow::place(QRect(100, 100, 20, 20), size, area);
    EXPECT_FALSE(upper.above);
    EXPECT_TRUE(area.contains(QRect(upper.topLeft, size)));
    const auto lower = PopoverWindow::place(QRect(100, 280, 20, 20), size, area);
    EXPECT_TRUE(lower.above);
    EXPECT_TRUE(area.contains(QRect(lower.topLeft, size)));
    // Wider and taller than the screen: pinned to its top left rather than thrown off it.
    const auto huge = PopoverWindow::place(QRect(100, 100, 20, 20), QSize(2000, 900), area);
    EXPECT_EQ(huge.topLeft, QPoint(0, 0));
}

} // namespace
