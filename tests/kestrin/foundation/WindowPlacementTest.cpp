/*
 * Tests the window-placement helpers. They compute a frame that keeps a window's centre when its
 * size changes, and centre a size on a screen. They also find the usable part of a screen once the
 * menu bar and dock are removed. Attachers run these on each paint of a content widget.
 * FakeScreens supplies the displays and LogCapture the failure messages. The visibility check is
 * driven through hidden ancestors, opacity effects and clipping.
 */
#include "Kestrin/foundation/WindowPlacement.h"
#include "Kestrin/foundation/AvailableWindowHeight.h"
#include "Kestrin/foundation/CenteredWindowOrigin.h"

#include "platform/testing/FakeScreens.h"
#include "platform/testing/LogCapture.h"

#include <QGraphicsOpacityEffect>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kestrin;
using platform::testing::FakeScreens;

TEST(CenteredWindowOrigin, NewSizeKeepsTheCentre)
{
    const QRectF window(100, 200, 600, 500);
    EXPECT_EQ(
        CenteredWindowOrigin::centeredFrame(window, 514, std::nullopt), QRectF(143, 200, 514, 500));
    EXPECT_EQ(
        CenteredWindowOrigin::centeredFrame(window, std::nullopt, 400), QRectF(100, 290, 600, 400));
    EXPECT_EQ(CenteredWindowOrigin::centeredFrame(window, 600, 500), window);
    EXPECT_EQ(CenteredWindowOrigin::centeredFrame(window, std::nullopt, std::nullopt), window);
}

TEST(CenteredWindowOrigin, CentredOriginOnAScreenIncludesItsOrigin)
{
    // With no screen given, the result matches the primary-screen result checked at the end of
    // this test.
    EXPECT_EQ(CenteredWindowOrigin::centeredOrigin({400, 300}, std::nullopt), QPointF(760, 476.4));

    FakeScreens screens;
    screens.setScreens({FakeScreens::make(QStringLiteral("P"), {0, 0, 1920, 1080}, 1, true),
        FakeScreens::make(QStringLiteral("R"), {1920, 0, 2560, 1440}, 1)});
    const auto right = screens.screenWithId(screens.screens()[1].displayId);
    ASSERT_TRUE(right);
    // The right screen comes back with y −360, which is 1080 − 1440, so placement works in
    // rearranged coordinates rather than the rectangles passed to setScreens.
    EXPECT_EQ(right->frame, QRectF(1920, -360, 2560, 1440));
    // 1920 + 1280 − 200 and −360 + 835.2 − 150.
    const QPointF origin = CenteredWindowOrigin::centeredOrigin({400, 300}, right);
    EXPECT_DOUBLE_EQ(origin.x(), 3000);
    EXPECT_DOUBLE_EQ(origin.y(), 325.2);
    EXPECT_EQ(CenteredWindowOrigin::centeredOrigin({400, 300}, screens.primaryScreen()),
        QPointF(760, 476.4));
}

TEST(AvailableScreenFrame, VisibleFrameLessMenuBarAndDock)
{
    // A 24-point menu bar and no dock leave 875 − 24 = 851 points of height, with the origin
    // unchanged.
    EXPECT_EQ(AvailableScreenFrame::availableFrame(QRectF(0, 0, 1440, 875), 24, 0),
        QRectF(0, 0, 1440, 851));

    platform::Screen s
        = FakeScreens::make(QStringLiteral("P"), {0, 0, 1920, 1080}, 1, true, {0, 27, 1920, 1005});
    std::vector<platform::Screen> all {s};
    platform::screencoords::arrange(all);
    // Visible 1005 high from y 48; less the 27-point panel and the 48-point dock.
    EXPECT_EQ(AvailableScreenFrame::availableFrame(all[0]), QRectF(0, 48, 1920, 930));
}

TEST(AvailableScreenFrame, WrittenOnEveryPaintOnceInAWindow)
{
    std::unique_ptr<FakeScreens> screens(FakeScreens::single());
    QWidget window;
    auto *content = new QWidget(&window);
    int writes = 0;
    QRectF last;
    // The callback counts its calls and keeps the last rectangle; the number of paints is not
    // fixed, so the test only asks for at least two.
    AvailableScreenFrame::attach(content, *screens, [&](const QRectF &r) {
        ++writes;
        last = r;
    });
    window.resize(300, 200);
    content->setGeometry(0, 0, 100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // repaint() paints at once, so each call reaches the attached handler before the count is
    // read.
    content->repaint();
    content->repaint();
    EXPECT_GE(writes, 2);
    EXPECT_EQ(last, QRectF(0, 0, 1920, 1080));
}

TEST(CenteredWindowOrigin, ResizesTheWindowAroundItsCentre)
{
    std::unique_ptr<FakeScreens> screens(FakeScreens::single());
    QWidget window;
    auto *content = new QWidget(&window);
    window.setGeometry(100, 100, 600, 500);
    content->setGeometry(0, 0, 100, 100);
    CenteredWindowOrigin::attach(content, *screens, 514, std::nullopt, false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The first paint after exposure does the resize: 600 → 514 around centre x 400 gives x 143.
    content->repaint();
    // The width is the content's (decorations are the window manager's); the centre stays.
    EXPECT_EQ(window.geometry(), QRect(143, 100, 514, 500));
    for (int i = 0; i < 5; ++i)
        content->repaint();
    EXPECT_EQ(window.geometry(), QRect(143, 100, 514, 500)) << "later passes move nothing";
}

// A window that cannot take the width (here a fixed one) is centred on the width it has, once,
// and is not pushed sideways by every later pass.
TEST(CenteredWindowOrigin, AnUnreachableWidthDoesNotWalk)
{
    std::unique_ptr<FakeScreens> screens(FakeScreens::single());
    QWidget window;
    auto *content = new QWidget(&window);
    window.setGeometry(100, 100, 600, 500);
    window.setFixedWidth(600);
    content->setGeometry(0, 0, 100, 100);
    CenteredWindowOrigin::attach(content, *screens, 514, std::nullopt, false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int i = 0; i < 6; ++i)
        content->repaint();
    // Six repaints and still at x 100; re-centring for 514 on every pass would shift the window
    // (600 − 514) / 2 = 43 points each time.
    EXPECT_EQ(window.geometry(), QRect(100, 100, 600, 500));
}

TEST(CenteredWindowOrigin, WithoutAWindowOnlyLogs)
{
    platform::testing::LogCapture log;
    std::unique_ptr<FakeScreens> screens(FakeScreens::single());
    QWidget content;
    // The content is top-level with no enclosing window, so there is nothing to move; the paint
    // event is sent by hand because the widget is never shown.
    CenteredWindowOrigin::attach(&content, *screens, 514, std::nullopt, false);
    QPaintEvent paint(QRect(0, 0, 1, 1));
    QCoreApplication::sendEvent(&content, &paint);
    EXPECT_EQ(log.messages(QStringLiteral("CenteredWindowOrigin"), platform::LogLevel::Debug),
        QStringList {QStringLiteral("updateOrigin failed: No window.")});
}

TEST(CenteredWindowOrigin, EffectiveVisibility)
{
    QWidget window;
    window.resize(200, 200);
    auto *parent = new QWidget(&window);
    parent->setGeometry(0, 0, 100, 100);
    auto *view = new QWidget(parent);
    view->setGeometry(0, 0, 50, 50);
    EXPECT_FALSE(CenteredWindowOrigin::isEffectivelyVisible(view)) << "window never shown";
    window.show();
    EXPECT_TRUE(CenteredWindowOrigin::isEffectivelyVisible(view));
    parent->hide();
    EXPECT_FALSE(CenteredWindowOrigin::isEffectivelyVisible(view)) << "hidden ancestor";
    parent->show();
    auto *effect = new QGraphicsOpacityEffect(view);
    effect->setOpacity(0);
    view->setGraphicsEffect(effect);
    // An opacity effect at 0 counts as invisible, while 0.5 counts as visible.
    EXPECT_FALSE(CenteredWindowOrigin::isEffectivelyVisible(view)) << "alpha 0";
    effect->setOpacity(0.5);
    EXPECT_TRUE(CenteredWindowOrigin::isEffectivelyVisible(view));
    view->move(500, 500);
    // At 500, 500 the 50-point view lies wholly outside its 100-point parent, so clipping hides
    // it.
    EXPECT_FALSE(CenteredWindowOrigin::isEffectivelyVisible(view)) << "clipped away";
    QWidget loose;
    // A parentless widget that was never shown is not visible.
    EXPECT_FALSE(CenteredWindowOrigin::isEffectivelyVisible(&loose));
}
