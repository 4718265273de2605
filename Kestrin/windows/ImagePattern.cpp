/*
 * Paints a library background pattern as repeated tiles, keeping rendered tiles in one
 * process-wide cache keyed by pattern and device pixel ratio. paint() reads the painter's pixel
 * ratio, gets the tile from tile(), and lets QPainter repeat it across the rect. The widget's
 * paintEvent only calls paint() over its whole rectangle.
 */
#include "Kestrin/windows/ImagePattern.h"

#include "Kestrin/foundation/LibraryResources.h"

#include <QHash>
#include <QPainter>

namespace kestrin {

namespace {

// Shared cache state: generation records which resource generation the tiles came from, and
// renders counts cache misses only.
struct TileCache
{
    int generation = -1;
    QHash<QPair<int, qreal>, QPixmap> tiles;
    int renders = 0;
};

TileCache &tileCache()
{
    static TileCache cache;
    return cache;
}

} // namespace

ImagePattern::ImagePattern(Image::Pattern pattern, QWidget *parent)
    : QWidget(parent), m_pattern(pattern)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void ImagePattern::setPattern(Image::Pattern pattern)
{
    if (m_pattern == pattern)
        return;
    m_pattern = pattern;
    update();
}

QPixmap ImagePattern::tile(Image::Pattern pattern, qreal devicePixelRatio)
{
    TileCache &cache = tileCache();
    // A replaced bundle (tests) invalidates every tile.
    if (cache.generation != libraryResourcesGeneration()) {
        cache.tiles.clear();
        cache.generation = libraryResourcesGeneration();
    }
    // A ratio of zero or less falls back to 1.0, so such ratios share the 1x entry instead of
    // making their own.
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QPair<int, qreal> key(int(pattern), dpr);
    const auto it = cache.tiles.constFind(key);
    if (it != cache.tiles.constEnd())
        return *it;
    const CatalogImage image = Image::image(pattern);
    const QSizeF size = image.naturalSize();
    // A picture with no natural size gives a null pixmap. It is still cached and counted, so a
    // missing picture is looked up only once per key.
    QPixmap pixmap = size.isEmpty() ? QPixmap() : image.pixmap(size, dpr);
    ++cache.renders;
    cache.tiles.insert(key, pixmap);
    return pixmap;
}

int ImagePattern::tileRenders()
{
    return tileCache().renders;
}

void ImagePattern::paint(QPainter &painter, const QRectF &rect, Image::Pattern pattern)
{
    if (rect.isEmpty())
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap pixmap = tile(pattern, dpr);
    if (pixmap.isNull())
        return;
    painter.drawTiledPixmap(rect, pixmap);
}

void ImagePattern::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_pattern);
}

} // namespace kestrin
