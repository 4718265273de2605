#include "Kestrin/displays/ScreenDeviceConfigTile.h"
#include "Kestrin/displays/ScreenDevicesArrangementPreview.h"
#include "Kestrin/displays/ScreenDevicesHelperModel.h"
#include "platform/Animation.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/testing/VirtualTime.h"
#include "platform/x11/X11Screens.h"

#include "tests/support/ScopedProcess.h"

#include <QImage>

#include <gtest/gtest.h>

// Two heads of a Xinerama server: the model sees what the screens service sees, and the preview
// draws each head's tile where the head lies.
TEST(X11Displays, ModelAndPreviewFollowTheHeadsOfTheScreensService)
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
    const auto heads = screens->screens();
    ASSERT_EQ(heads.size(), 2u);

    platform::UserDefaults defaults;
    platform::NotificationCenter notifications;
    kestrin::ScreenDevicesHelperModel model(*screens, defaults, notifications);
    ASSERT_EQ(model.screenDevices().size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(model.screenDevices()[i].screenIdentifier, heads[std::size_t(i)].uuid);
        EXPECT_EQ(model.screenDevices()[i].frame, heads[std::size_t(i)].frame);
        EXPECT_EQ(model.screenDeviceConfigs()[i].uuidString, heads[std::size_t(i)].uuid);
    }
    // Xvfb stacks its heads at the root's origin: both share the top edge.
    EXPECT_EQ(model.arrangementBounds(), QRectF(0, 0, 1280, 1024));

    platform::testing::VirtualTime time;
    platform::Animator animator {&time};
    kestrin::ScreenDevicesArrangementPreview preview(
        model, kestrin::MultiShape {}, QSizeF(160, 100), animator, time);
    kestrin::ViewEnvironment plain;
    plain.colorSchemeContrast = kestrin::ColorSchemeContrast::increased; // no pattern, no shadow
    preview.setEnvironment(plain);
    preview.resize(640, 512);
    preview.show();
    EXPECT_EQ(preview.tiles()[0]->geometry(), QRect(0, 0, 640, 512));
    EXPECT_EQ(preview.tiles()[1]->geometry(), QRect(0, 0, 400, 300));

    QImage image(preview.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    preview.render(&image);
    const QColor wallpaper = image.pixelColor(600, 450);
    EXPECT_EQ(wallpaper.alpha(), 255);
    // The second head's frame line ends its tile at x 398; beyond it the main tile shows.
    const auto lighter
        = [&](int x, int y) { return image.pixelColor(x, y).lightness() > wallpaper.lightness(); };
    EXPECT_EQ(image.pixelColor(390, 200), wallpaper);
    EXPECT_TRUE(lighter(398, 200));
    EXPECT_EQ(image.pixelColor(399, 200), wallpaper);
    EXPECT_TRUE(lighter(200, 298)) << "its bottom edge";
    EXPECT_EQ(image.pixelColor(200, 302), wallpaper);
    EXPECT_TRUE(lighter(638, 450)) << "the main tile's right edge";
}
