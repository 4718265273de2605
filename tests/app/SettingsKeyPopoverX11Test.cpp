/*
 * Drives a real pointer through XTest on an X11 display to check that a click opens the magnifier
 * tab's key popover and that moving the pointer off the key cap closes it. Positions go through
 * rootPixel because injected pointer positions are in device pixels of the root window.
 */
#include "tests/app/SettingsTestRig.h"
#include "tests/support/XTestInput.h"

#include "app/src/KeyCapButton.h"
#include "app/src/SettingsMagnifierView.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace lumaro;
using lumaro::testing::SettingsTestRig;

namespace {

// Maps a widget-local point to global logical coordinates, then scales it by the device pixel
// ratio. On a 2x screen, local (10,10) of a widget at global (100,100) becomes (220,220).
QPoint rootPixel(QWidget *widget, QPoint local)
{
    return widget->mapToGlobal(local) * widget->devicePixelRatioF();
}

// The key popover opens under the pointer without taking it: moving off the cap closes it.
TEST(X11SettingsKeyPopover, LeavingTheCapClosesItsPopover)
{
    testsupport::XTestInput input;
    ASSERT_TRUE(input.isConnected());
    SettingsTestRig rig;
    SettingsMagnifierView tab(rig.environment());
    tab.move(100, 100);
    tab.show();
    // Waits until the cap is laid out at a positive global x, so the pointer target computed next
    // is not taken before the window has been placed.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        QApplication::processEvents();
        return tab.isVisible() && tab.keyCap(1)->isVisible()
            && tab.keyCap(1)->mapToGlobal(QPoint()).x() > 0;
    }));

    KeyCapButton *control = tab.keyCap(1);
    input.moveTo(rootPixel(control, control->rect().center()));
    // sync flushes the injected motion before the click, so the cap sees the pointer over it when
    // the button goes down.
    input.sync();
    QApplication::processEvents();
    input.click(1);
    input.sync();
    ASSERT_TRUE(testsupport::waitUntil([&] {
        QApplication::processEvents();
        return tab.presentsKeyPopover(1);
    }));
    // The click leaves the model's magnifier key at controlLeft.
    EXPECT_EQ(rig.model().magnifierKey(), ModifierKey::controlLeft);

    // Off the cap, onto the tab's own background.
    input.moveTo(rootPixel(&tab, QPoint(20, tab.height() - 20)));
    input.sync();
    EXPECT_TRUE(testsupport::waitUntil([&] {
        QApplication::processEvents();
        return !tab.presentsKeyPopover(1);
    }));
}

} // namespace
