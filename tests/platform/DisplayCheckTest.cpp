#include "platform/x11/X11DisplayCheck.h"

#include <gtest/gtest.h>

using platform::x11::canOpenX11Display;
using platform::x11::qtPlatformNeedsX11Display;

// Qt aborts only where xcb is its one choice: unset (the default), or xcb alone. An entry after
// xcb is a fallback Qt takes when the display cannot be opened; another first entry is tried
// before xcb.
TEST(DisplayCheck, OnlyXcbWithNothingToFallBackToNeedsTheDisplay)
{
    struct Case
    {
        const char *qpaPlatform;
        bool needsDisplay;
    } cases[] = {
        {"", true},
        {"xcb", true},
        {"XCB", true},
        {"xcb:nodpi", true},
        {":xcb", true},
        {";xcb;", true},
        {"offscreen", false},
        {"minimal", false},
        {"wayland", false},
        {"xcb;offscreen", false},
        {"offscreen;xcb", false},
        {"wayland;xcb", false},
        {"xcbx", false},
        {"offscreen:xcb", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(qtPlatformNeedsX11Display(c.qpaPlatform), c.needsDisplay) << c.qpaPlatform;
}

TEST(DisplayCheck, NoDisplayOpensWithoutAServer)
{
    EXPECT_FALSE(canOpenX11Display(QByteArray()));
    // No server runs on a display number this high.
    EXPECT_FALSE(canOpenX11Display(":7919"));
}
