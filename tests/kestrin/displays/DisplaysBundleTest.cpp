/*
 * Checks that each image and named colour the displays kit refers to exists and actually paints
 * something. It gathers the placement images, the shape menu images, two fixed symbols and the
 * device symbols for four device types, then asks for three tile colour definitions.
 */
#include "Kestrin/displays/MultiShape.h"
#include "Kestrin/displays/ScreenDeviceConfig.h"
#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/foundation/MacDevice.h"
#include "Kestrin/foundation/NamedColor.h"

#include <QImage>

#include <gtest/gtest.h>

using kestrin::CatalogImage;
using kestrin::Image;

namespace {

// Whether the picture draws anything at all.
bool drawsSomething(const CatalogImage &image)
{
    // Renders at 24×24 and scale 1. Any pixel with alpha above zero counts, so only a fully
    // transparent rendering reads as empty.
    const QImage pixels = image.pixmap(QSizeF(24, 24), 1.0).toImage();
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            if (pixels.pixelColor(x, y).alpha() > 0)
                return true;
        }
    }
    return false;
}

} // namespace

TEST(DisplaysBundle, EverySymbolImageAndColourTheKitNamesIsDrawn)
{
    QList<CatalogImage> images;
    for (auto p : kestrin::ScreenDeviceConfig::allPlacements())
        images << kestrin::ScreenDeviceConfig::image(p);
    for (auto t : kestrin::MultiShape::allCases())
        images << kestrin::MultiShape::menuImage(t);
    for (const char *name : {"display.2", "desktoplogo"})
        images << Image::systemSymbol(QString::fromLatin1(name));
    using Type = kestrin::MacDevice::DeviceType;
    for (Type t : {Type::Unknown, Type::MacBook, Type::MacMini, Type::iMac})
        images << Image::systemSymbol(kestrin::MacDevice::systemImageName(t));
    for (const CatalogImage &image : images) {
        // ASSERT rather than EXPECT, so a null image stops the test before drawsSomething renders
        // it; the printed name shows which image failed.
        ASSERT_FALSE(image.isNull()) << image.name().toStdString();
        EXPECT_TRUE(drawsSomething(image)) << image.name().toStdString();
    }
    for (const char *name : {"settingsDeviceConfigTileButton", "settingsDeviceConfigTileBackground",
             "settingsDeviceConfigTileSystemObject"})
        EXPECT_TRUE(kestrin::colorDefinition(QString::fromLatin1(name))) << name;
}
