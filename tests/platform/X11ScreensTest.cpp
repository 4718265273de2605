/*
 * Tests X11Screens against Xvfb servers started inside each test: a two-head Xinerama server for
 * geometry and point/pixel conversion, a single-screen server for the RandR output name and a uuid
 * that stays the same across instances, and a live xrandr mode change seen through screensChanged.
 * Each test keeps its server for its whole body and hands the server's display name to
 * X11Screens::create. Frames are in points and pixelGeometry in pixels. In points, y runs upward
 * from the primary head's bottom edge, so converting a row flips it against the primary's height.
 */
#include "platform/x11/X11Screens.h"

#include "tests/support/ScopedProcess.h"
#include "tests/support/XTestInput.h"

#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <set>

TEST(X11Screens, SeesEveryScreenOfAXineramaServer)
{
    QString display;
    auto xvfb = testsupport::startXvfb(
        {QStringLiteral("+xinerama"), QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("1280x1024x24"), QStringLiteral("-screen"), QStringLiteral("1"),
            QStringLiteral("800x600x24")},
        &display);
    ASSERT_TRUE(xvfb) << "no Xvfb";
    auto screens = platform::X11Screens::create(display.toLatin1());
    ASSERT_TRUE(screens);
    const auto all = screens->screens();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[0].isPrimary);
    EXPECT_EQ(all[0].pixelGeometry.size(), QSize(1280, 1024));
    EXPECT_EQ(all[0].frame.topLeft(), QPointF(0, 0));
    // Xvfb stacks its heads at the root's origin; frames still share the top edge in points.
    EXPECT_EQ(all[1].pixelGeometry, QRect(0, 0, 800, 600));
    // Points count y upward, so the 600-tall head gets y = 1024 − 600 = 424, and its top edge at
    // 424 + 600 = 1024 lines up with the primary's.
    EXPECT_EQ(all[1].frame, QRectF(0, 424, 800, 600));
    // Below the second head only the primary holds the pixel.
    EXPECT_EQ(screens->pointFromPixel({10, 900}), QPointF(10, 124));
    EXPECT_EQ(screens->pixelFromPoint({10, 124}), QPointF(10, 900));
    std::set<QString> uuids {all[0].uuid, all[1].uuid};
    EXPECT_EQ(uuids.size(), 2u);
    std::set<std::uint32_t> ids {all[0].displayId, all[1].displayId};
    EXPECT_EQ(ids.size(), 2u);
    // Xvfb always has a core pointer, so a location must be reported even with no input sent.
    EXPECT_TRUE(screens->pointerLocation());
}

TEST(X11Screens, ReadsTheRandrOutputOfASingleScreenServer)
{
    QString display;
    auto xvfb = testsupport::startXvfb(
        {QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24")}, &display);
    ASSERT_TRUE(xvfb);
    auto screens = platform::X11Screens::create(display.toLatin1());
    ASSERT_TRUE(screens);
    const auto all = screens->screens();
    ASSERT_EQ(all.size(), 1u);
    // Xvfb's RandR reports its single output under this name, and the xrandr calls in the
    // mode-change test use that same name.
    EXPECT_EQ(all[0].outputName, QStringLiteral("screen"));
    EXPECT_EQ(all[0].frame, QRectF(0, 0, 1024, 768));
    // A second, independent X11Screens on the same server must produce the same uuid, so the value
    // cannot depend on the instance.
    EXPECT_EQ(all[0].uuid, platform::X11Screens::create(display.toLatin1())->screens()[0].uuid);
    EXPECT_FALSE(all[0].vendorNumber) << "Xvfb sends no EDID";
}

namespace {

// Runs xrandr against the given display and returns true only if it finished within 5 s, exited
// normally and returned 0. A binary that is not installed fails the wait, so the caller reports
// false.
bool runXrandr(const QString &display, const QStringList &arguments)
{
    QProcess p;
    p.start(
        QStringLiteral("xrandr"), QStringList {QStringLiteral("-display"), display} + arguments);
    return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

TEST(X11Screens, ReportsAModeChange)
{
    QString display;
    auto xvfb = testsupport::startXvfb(
        {QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24")}, &display);
    ASSERT_TRUE(xvfb);
    auto screens = platform::X11Screens::create(display.toLatin1());
    ASSERT_TRUE(screens);
    // The spy is attached before any xrandr call, so a signal sent during the switch is still
    // counted.
    QSignalSpy changed(screens.get(), &platform::Screens::screensChanged);
    // 40 MHz over 1056 × 628 is about 60.3 Hz.
    ASSERT_TRUE(runXrandr(display,
        {QStringLiteral("--newmode"), QStringLiteral("test800"), QStringLiteral("40"),
            QStringLiteral("800"), QStringLiteral("840"), QStringLiteral("968"),
            QStringLiteral("1056"), QStringLiteral("600"), QStringLiteral("601"),
            QStringLiteral("605"), QStringLiteral("628")}))
        << "xrandr missing?";
    // A mode made with --newmode has to be added to the output before --mode can select it.
    ASSERT_TRUE(runXrandr(display,
        {QStringLiteral("--addmode"), QStringLiteral("screen"), QStringLiteral("test800")}));
    ASSERT_TRUE(runXrandr(display,
        {QStringLiteral("--output"), QStringLiteral("screen"), QStringLiteral("--mode"),
            QStringLiteral("test800")}));
    // The server's change notice reaches X11Screens asynchronously, so this polls instead of
    // checking once. The emptiness test keeps [0] from indexing an empty list while the screens
    // are being rebuilt.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return !screens->screens().empty() && screens->screens()[0].frame.width() == 800; }));
    // At least one signal rather than exactly one, because the server may report the change in
    // more than one event.
    EXPECT_GE(changed.count(), 1);
    const auto s = screens->screens()[0];
    EXPECT_EQ(s.frame, QRectF(0, 0, 800, 600));
    ASSERT_TRUE(s.refreshRate);
    EXPECT_NEAR(*s.refreshRate, 60.3, 0.05);
}
