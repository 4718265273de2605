#include "platform/x11/X11Screens.h"

#include "tests/support/ScopedProcess.h"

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
    EXPECT_EQ(all[1].pixelGeometry.size(), QSize(800, 600));
    std::set<QString> uuids {all[0].uuid, all[1].uuid};
    EXPECT_EQ(uuids.size(), 2u);
    std::set<std::uint32_t> ids {all[0].displayId, all[1].displayId};
    EXPECT_EQ(ids.size(), 2u);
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
    EXPECT_EQ(all[0].outputName, QStringLiteral("screen"));
    EXPECT_EQ(all[0].frame, QRectF(0, 0, 1024, 768));
    EXPECT_EQ(all[0].uuid, platform::X11Screens::create(display.toLatin1())->screens()[0].uuid);
    EXPECT_FALSE(all[0].vendorNumber) << "Xvfb sends no EDID";
}
