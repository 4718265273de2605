// An overlay whose input region cannot be emptied is never left on screen: it would sit above
// everything and swallow the user's clicks.
#include "platform/qt/QtOverlayWindow.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The native check answers as the test says.
class CheckedOverlay final : public platform::QtOverlayWindow
{
public:
    using QtOverlayWindow::QtOverlayWindow;
    bool inputRegionEmptied = false;
    int checks = 0;

protected:
    bool afterMap() override
    {
        ++checks;
        return inputRegionEmptied;
    }
};

TEST(OverlayWindow, ShowIsRefusedWhileTheInputRegionCannotBeEmptied)
{
    CheckedOverlay overlay(nullptr, nullptr);
    QSignalSpy refused(&overlay, &platform::OverlayWindow::showRefused);

    EXPECT_FALSE(overlay.show(QRectF(10, 10, 60, 60)));
    EXPECT_FALSE(overlay.isShown());
    EXPECT_FALSE(overlay.hostWidget()->isVisible());
    EXPECT_EQ(refused.count(), 1);
    // Nothing brings a refused window back by the side door.
    overlay.raise();
    overlay.moveTo(QPointF(40, 40));
    overlay.setFrame(QRectF(0, 0, 80, 80));
    EXPECT_FALSE(overlay.hostWidget()->isVisible());

    // Every show checks anew.
    overlay.inputRegionEmptied = true;
    EXPECT_TRUE(overlay.show(QRectF(10, 10, 60, 60)));
    EXPECT_TRUE(overlay.isShown());
    EXPECT_TRUE(overlay.hostWidget()->isVisible());
    EXPECT_EQ(overlay.checks, 2);
    EXPECT_EQ(refused.count(), 1);
}

TEST(OverlayWindow, HostTakesNeitherFocusNorInput)
{
    CheckedOverlay overlay(nullptr, nullptr);
    overlay.inputRegionEmptied = true;
    ASSERT_TRUE(overlay.show(QRectF(10, 10, 60, 60)));
    const Qt::WindowFlags flags = overlay.hostWidget()->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(flags.testFlag(Qt::X11BypassWindowManagerHint));
    EXPECT_EQ(overlay.hostWidget()->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(overlay.hostWidget()->isActiveWindow());
}

} // namespace
