/*
 * Drives a QtApplicationPresence against real X11 windows and reads the taskbar state back from
 * the server. An accessory policy marks an ordinary shown window to skip the taskbar. A regular
 * policy, or the loss of a status item host, clears that mark. A window that bypasses the window
 * manager is never marked, and activating with no shown window must not fail.
 */
#include "platform/qt/QtApplicationPresence.h"
#include "platform/x11/X11TaskbarState.h"
#include "tests/support/XTestInput.h"

#include <QWidget>

#include <gtest/gtest.h>

using platform::ActivationPolicy;
using platform::QtApplicationPresence;
using platform::x11::X11TaskbarState;

namespace {

TEST(X11ApplicationPresence, TrayOnlyWindowsSkipTheTaskbar)
{
    QtApplicationPresence presence;
    presence.setActivationPolicy(ActivationPolicy::accessory);

    QWidget window;
    window.resize(200, 100);
    window.show();
    // Showing a window is asynchronous, so the state is checked only once the window is exposed.
    ASSERT_TRUE(testsupport::waitUntil([&] { return window.windowHandle()->isExposed(); }));
    const quintptr id = window.winId();
    EXPECT_TRUE(X11TaskbarState::skipsTaskbar(id));

    presence.setActivationPolicy(ActivationPolicy::regular);
    EXPECT_FALSE(X11TaskbarState::skipsTaskbar(id));

    presence.setActivationPolicy(ActivationPolicy::accessory);
    EXPECT_TRUE(X11TaskbarState::skipsTaskbar(id));
    // Without a tray host the window stays reachable from the taskbar.
    presence.setStatusItemHostAvailable(false);
    // Losing the status item host clears the skip mark even while the policy stays accessory.
    EXPECT_FALSE(X11TaskbarState::skipsTaskbar(id));
    presence.setStatusItemHostAvailable(true);
    EXPECT_TRUE(X11TaskbarState::skipsTaskbar(id));
}

TEST(X11ApplicationPresence, ToolTipsAndOverlaysAreLeftAlone)
{
    QtApplicationPresence presence;
    presence.setActivationPolicy(ActivationPolicy::accessory);
    // Bypassing the window manager makes this window count as not ordinary, so the accessory
    // policy leaves it unmarked.
    QWidget overlay(nullptr,
        Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput);
    overlay.resize(50, 50);
    overlay.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return overlay.windowHandle()->isExposed(); }));
    EXPECT_FALSE(X11TaskbarState::skipsTaskbar(overlay.winId()));
    EXPECT_FALSE(QtApplicationPresence::isOrdinaryWindow(overlay.windowHandle()));
}

TEST(X11ApplicationPresence, ActivationRaisesOnlyAShownWindow)
{
    QtApplicationPresence presence;
    // Nothing shown: nothing to raise, and nothing may fail.
    presence.activate(true);
    QWidget window;
    window.resize(120, 80);
    window.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return window.windowHandle()->isExposed(); }));
    presence.activate(true);
    EXPECT_TRUE(window.isVisible());
}

} // namespace
