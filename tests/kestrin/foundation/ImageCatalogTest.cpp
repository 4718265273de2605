/*
 * Tests the image catalogue: the battery symbol name chosen for a charge level, the exact raw-name
 * mapping of patterns, menu and slider images, and the catalogue images loaded from a library
 * bundle. Tests that load images first open a LibraryBundleScope on the source bundle. They then
 * check that static images are shared, that missing or escaping names give null images that paint
 * nothing, that template images take a tint and scale with the pixel ratio, and that renders are
 * cached per size, ratio and tint.
 */
#include "LibraryBundleFixture.h"

#include "Kestrin/foundation/ImageCatalog.h"

#include <QPainter>

#include <gtest/gtest.h>

using kestrin::Image;

namespace {

TEST(ImageCatalog, BatterySymbolTable)
{
    // Levels fall into quarter buckets with each upper bound included: 1 to 25 gives battery.25,
    // 26 to 50 gives battery.50, and so on. Zero or below gives battery.0, and anything above 75,
    // even 250, gives battery.100.
    const std::pair<qint64, const char *> cases[] = {
        {0, "battery.0"},
        {1, "battery.25"},
        {25, "battery.25"},
        {26, "battery.50"},
        {50, "battery.50"},
        {51, "battery.75"},
        {75, "battery.75"},
        {76, "battery.100"},
        {250, "battery.100"},
        {-5, "battery.0"},
    };
    for (const auto &[level, name] : cases)
        EXPECT_EQ(Image::batterySymbolName(level, false), name) << level;
    // While charging, the level is ignored: 3 and -3 both give the bolt symbol at 100.
    EXPECT_EQ(Image::batterySymbolName(3, true), "battery.100.bolt");
    EXPECT_EQ(Image::batterySymbolName(-3, true), "battery.100.bolt");
}

TEST(ImageCatalog, RawValuesMatchExactly)
{
    // Matching is case-sensitive and needs the full prefixed name.
    EXPECT_EQ(Image::patternFromRaw("patternGrid"), Image::Pattern::grid);
    EXPECT_EQ(Image::patternFromRaw("PatternGrid"), std::nullopt);
    EXPECT_EQ(Image::patternFromRaw("grid"), std::nullopt);
    EXPECT_EQ(Image::rawValue(Image::Pattern::chess8Opaque), "patternChess8Opaque");
    // Raw names and case names need not match word for word: this raw name ending in secondary
    // maps to shapeHeavilyRoundedRectangle.
    EXPECT_EQ(Image::menuImageFromRaw("menu-image-shape-rounded-rectangle-secondary"),
        Image::MenuImage::shapeHeavilyRoundedRectangle);
    EXPECT_EQ(
        Image::sliderImageFromRaw("slider-image-line-weight"), Image::SliderImage::lineWeight);
    EXPECT_EQ(Image::sliderImageFromRaw("slider-image"), std::nullopt);
    EXPECT_EQ(Image::Semantic::names().size(), 24);
    // names() has 24 entries with ladybug.fill counted twice, so duplicates are kept.
    EXPECT_EQ(Image::Semantic::names().count("ladybug.fill"), 2);
    EXPECT_EQ(Image::CustomSymbol::names().size(), 41);
}

TEST(ImageCatalog, StaticsAreMadeOnceAndPatternsAreDecorative)
{
    kestrintest::LibraryBundleScope scope(kestrintest::sourceLibraryBundle());
    // The same address from two calls shows each static image is made once.
    EXPECT_EQ(&Image::Semantic::starFill(), &Image::Semantic::starFill());
    EXPECT_EQ(Image::Semantic::ladybugFillSecondary().name(), "ladybug.fill");
    EXPECT_EQ(Image::CustomSymbol::curveSpring2().name(), "curve.spring.2");
    EXPECT_TRUE(Image::image(Image::Pattern::dots).isDecorative());
    EXPECT_FALSE(Image::libraryAsset("keyFunction").isDecorative());
    EXPECT_TRUE(Image::Semantic::starFill().isTemplate());
}

TEST(ImageCatalog, MissingOrEscapingNamesGiveANullImage)
{
    kestrintest::LibraryBundleScope scope(kestrintest::sourceLibraryBundle());
    // Empty names, unknown names, parent-directory steps and hidden names all give a null image.
    for (const char *name : {"", "no-such-image", "../Symbols/star.fill", "Images/../x", ".hidden"})
        EXPECT_TRUE(Image::libraryAsset(QString::fromLatin1(name)).isNull()) << name;
    const kestrin::CatalogImage missing = Image::libraryAsset("no-such-image");
    EXPECT_TRUE(missing.pixmap(QSizeF(10, 10)).isNull());
    QImage canvas(10, 10, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // Painting a missing image leaves the white canvas untouched.
    missing.paint(painter, QRectF(0, 0, 10, 10));
    painter.end();
    EXPECT_EQ(canvas.pixel(5, 5), qRgb(255, 255, 255));
}

TEST(ImageCatalog, TemplatesTakeTheTint)
{
    kestrintest::LibraryBundleScope scope(kestrintest::sourceLibraryBundle());
    const QImage star
        = Image::Semantic::starFill().pixmap(QSizeF(24, 24), 1.0, QColor(Qt::red)).toImage();
    ASSERT_EQ(star.size(), QSize(24, 24));
    // Full red with no green at this inner pixel shows the tint took over the template's colour,
    // while the corner stays fully clear.
    const QColor centre = star.pixelColor(12, 13);
    EXPECT_EQ(centre.red(), 255);
    EXPECT_EQ(centre.green(), 0);
    EXPECT_EQ(star.pixelColor(0, 0).alpha(), 0);
    // A ratio of 2 doubles the pixels to 48 × 48 for the same 24-point request.
    const QImage hiDpi = Image::Semantic::starFill().pixmap(QSizeF(24, 24), 2.0).toImage();
    EXPECT_EQ(hiDpi.size(), QSize(48, 48));
}

// Views repaint the same pictures often: one render per size, ratio and tint, each kept apart.
TEST(ImageCatalog, RendersAreReusedPerSizeRatioAndTint)
{
    kestrintest::LibraryBundleScope scope(kestrintest::sourceLibraryBundle());
    const kestrin::CatalogImage &star = Image::Semantic::starFill();
    const QPixmap red = star.pixmap(QSizeF(20, 20), 1.0, QColor(Qt::red));
    // Equal cacheKey values show the repeated request returned the held pixmap rather than a new
    // render.
    EXPECT_EQ(star.pixmap(QSizeF(20, 20), 1.0, QColor(Qt::red)).cacheKey(), red.cacheKey());
    // Each variant changes one thing from the red render (tint colour, having a tint, width or
    // ratio), and each must get its own render.
    const QPixmap others[] = {star.pixmap(QSizeF(20, 20), 1.0, QColor(Qt::blue)),
        star.pixmap(QSizeF(20, 20), 1.0), star.pixmap(QSizeF(21, 20), 1.0, QColor(Qt::red)),
        star.pixmap(QSizeF(20, 20), 2.0, QColor(Qt::red))};
    for (const QPixmap &other : others)
        EXPECT_NE(other.cacheKey(), red.cacheKey());
    // The blue render really is blue, so the cache did not return the red pixmap for a different
    // key.
    EXPECT_EQ(others[0].toImage().pixelColor(10, 11), QColor(Qt::blue));
    EXPECT_EQ(star.naturalSize(), star.naturalSize());
}

} // namespace
