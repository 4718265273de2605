/*
 * Builds and paints a layered, tiled grid background. The constructor gives each of the four
 * layers an animated opacity and blur, starting at the state the binding reads now, and connects
 * every change to a repaint. animationValueChanged moves those values when the flag changes.
 * Painting asks tiles() for each visible layer's sharp tile and pre-blurred tile, cached per layer
 * by device pixel ratio and resource generation, and cross-fades the two by the layer's blur. The
 * static geometry helpers size the centred frame and find where the tile grid starts inside the
 * view.
 */
#include "Kestrin/windows/GridPatternView.h"

#include "Kestrin/foundation/LibraryResources.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrin {

namespace {

// Three box passes approximate a Gaussian of `radius` pixels. The tile repeats, so the blur
// wraps around its edges: a blurred tile tiles exactly like the blurred whole pattern.
QImage periodicBlur(const QImage &source, double radius)
{
    // Premultiplied ARGB32 gives 4-byte pixels that can be read as QRgb through scanLine.
    // Averaging premultiplied channels keeps colour from bleeding out of transparent pixels.
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three passes of a 2r+1 box stand in for the Gaussian. For example, radius 4 gives 2.67,
    // which rounds to r = 3 (a window of 7), and radius 8 gives r = 5. r is never below 1.
    const int r = std::max(1, int(std::lround(radius / 1.5)));
    const int w = image.width(), h = image.height();
    // An empty image returns here, before wrap takes anything modulo a zero length.
    if (w == 0 || h == 0)
        return image;
    // Each row or column is copied out first, so the sliding window reads unblurred values while
    // results overwrite the image in place. The buffer is sized for the longer side.
    std::vector<QRgb> line(std::size_t(std::max(w, h)));
    auto pass = [&](bool horizontal) {
        const int outer = horizontal ? h : w;
        const int inner = horizontal ? w : h;
        const int n = 2 * r + 1;
        for (int o = 0; o < outer; ++o) {
            // at(i) is pixel i along row o in a horizontal pass, or down column o in a vertical
            // pass.
            auto at = [&](int i) -> QRgb & {
                return horizontal ? reinterpret_cast<QRgb *>(image.scanLine(o))[i]
                                  : reinterpret_cast<QRgb *>(image.scanLine(i))[o];
            };
            for (int i = 0; i < inner; ++i)
                line[std::size_t(i)] = at(i);
            // A running sum over the window, indices taken modulo the tile.
            int a = 0, rr = 0, g = 0, b = 0;
            // Maps any index, negative ones included, into [0, inner). With inner 5, -2 becomes 3.
            const auto wrap = [inner](int i) { return std::size_t(((i % inner) + inner) % inner); };
            // Primes the window for i = 0 with indices -r..r. When r exceeds the tile, wrap
            // repeats pixels, which is still the average over the periodic pattern.
            for (int k = -r; k <= r; ++k) {
                const QRgb p = line[wrap(k)];
                a += qAlpha(p), rr += qRed(p), g += qGreen(p), b += qBlue(p);
            }
            // Each output is the truncated integer mean of the window. The window then slides by
            // dropping i-r and adding i+r+1, so it covers i+1-r..i+1+r for the next pixel.
            for (int i = 0; i < inner; ++i) {
                at(i) = qRgba(rr / n, g / n, b / n, a / n);
                const QRgb out = line[wrap(i - r)];
                const QRgb in = line[wrap(i + r + 1)];
                a += qAlpha(in) - qAlpha(out);
                rr += qRed(in) - qRed(out);
                g += qGreen(in) - qGreen(out);
                b += qBlue(in) - qBlue(out);
            }
        }
    };
    // The box filter is separable, so a horizontal and a vertical pass together make one 2-D box.
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
    return image;
}

} // namespace

GridPatternView::GridPatternView(GridResolution gridResolution, double overshoot,
    const QColor &primaryColor, const QColor &secondaryColor, const QColor &tertiaryColor,
    const QColor &quaternaryColor, BoolBinding animationValue,
    std::optional<platform::Animation> primaryAnimation,
    std::optional<platform::Animation> secondaryAnimation,
    std::optional<platform::Animation> tertiaryAnimation,
    std::optional<platform::Animation> quaternaryAnimation, platform::Animator &animator,
    QWidget *parent)
    : QWidget(parent), m_resolution(gridResolution), m_overshoot(overshoot),
      m_animationValue(std::move(animationValue))
{
    // The layers are partly transparent, so the widget composites over what lies beneath it.
    setAttribute(Qt::WA_TranslucentBackground);
    const std::array<QColor, kLayerCount> colors {
        primaryColor, secondaryColor, tertiaryColor, quaternaryColor};
    const std::array<std::optional<platform::Animation>, kLayerCount> animations {
        primaryAnimation, secondaryAnimation, tertiaryAnimation, quaternaryAnimation};
    // An empty getter counts as hidden. Layers start at the final state for that value, with no
    // animation at construction.
    const bool shown = m_animationValue.get && m_animationValue.get();
    for (int i = 0; i < kLayerCount; ++i) {
        Layer &layer = m_layers[std::size_t(i)];
        layer.color = colors[std::size_t(i)];
        layer.animation = animations[std::size_t(i)];
        // Parented to the view, so the view owns and deletes them.
        layer.opacity = new platform::AnimatedReal(&animator, shown ? 1 : 0, this);
        layer.blur = new platform::AnimatedReal(&animator, shown ? 0 : kHiddenBlur, this);
        connect(
            layer.opacity, &platform::AnimatedReal::changed, this, qOverload<>(&QWidget::update));
        connect(layer.blur, &platform::AnimatedReal::changed, this, qOverload<>(&QWidget::update));
    }
}

std::array<Image::Pattern, GridPatternView::kLayerCount> GridPatternView::layerPatterns(
    GridResolution resolution)
{
    using P = Image::Pattern;
    // Every resolution other than x16 uses the 10-cell patterns.
    if (resolution == GridResolution::x16)
        return {P::grid16RectPrimary, P::grid16RectSecondary, P::grid16RectTertiary,
            P::grid16RectQuaternary};
    return {P::grid10RectPrimary, P::grid10RectSecondary, P::grid10RectTertiary,
        P::grid10RectQuaternary};
}

QSizeF GridPatternView::drawnSize(const QSizeF &size, double overshoot)
{
    // A zero, negative or NaN overshoot fails the comparison, and an infinite one fails isfinite;
    // both leave the size unchanged.
    if (!(overshoot > 0) || !std::isfinite(overshoot))
        return size;
    // Rounds each length up to an even count of overshoots. With overshoot 100: 250 gives n = 3,
    // which is odd, so 400; 200 gives 200; a negative length counts as 0.
    const auto cover = [overshoot](double length) {
        const double n = std::ceil(std::max(0.0, length) / overshoot);
        const bool odd = std::fmod(n, 2.0) == 1.0;
        return overshoot * n + (odd ? overshoot : 0);
    };
    const QSizeF drawn(cover(size.width()), cover(size.height()));
    // A huge overshoot overflows to infinity, which would draw nothing at all.
    if (!std::isfinite(drawn.width()) || !std::isfinite(drawn.height()))
        return size;
    return drawn;
}

QRectF GridPatternView::drawnRect(const QSizeF &size, double overshoot)
{
    const QSizeF drawn = drawnSize(size, overshoot);
    // The origin is negative when the frame is larger than the view. For example, view 250 with
    // frame 400 gives x = -75.
    return QRectF((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2,
        drawn.width(), drawn.height());
}

QPointF GridPatternView::tileOffset(const QSizeF &size, double overshoot, const QSizeF &tile)
{
    const QSizeF drawn = drawnSize(size, overshoot);
    // The frame starts half its length before the view's middle. Reducing that half modulo the
    // tile first keeps the offset exact when the frame is too large for the view's coordinates
    // to hold its edge.
    const auto along = [](double length, double drawnLength, double tileLength) {
        // A zero, negative or NaN tile gives offset 0.
        if (!(tileLength > 0))
            return 0.0;
        // Example: view 250, frame 400, tile 16. fmod(200, 16) = 8, then 8 - 125 = -117, and
        // fmod(-117, 16) = -5, which becomes 11. The frame's corners lie at -75 + 16k, the last
        // before 0 is -11, so 0 is 11 into a tile.
        const double offset
            = std::fmod(std::fmod(drawnLength / 2, tileLength) - length / 2, tileLength);
        // fmod keeps the dividend's sign, so negative results are shifted into [0, tile).
        return offset < 0 ? offset + tileLength : offset;
    };
    return QPointF(along(size.width(), drawn.width(), tile.width()),
        along(size.height(), drawn.height(), tile.height()));
}

void GridPatternView::animationValueChanged()
{
    const bool shown = m_animationValue.get && m_animationValue.get();
    for (Layer &layer : m_layers) {
        // A layer without an animation changes at once.
        layer.opacity->setTarget(shown ? 1 : 0, layer.animation);
        layer.blur->setTarget(shown ? 0 : kHiddenBlur, layer.animation);
    }
    update();
}

void GridPatternView::setAnimationValue(bool value)
{
    // Without a setter the value is dropped and the layers follow whatever the getter reads.
    if (m_animationValue.set)
        m_animationValue.set(value);
    animationValueChanged();
}

double GridPatternView::layerOpacity(int layer) const
{
    // An index outside the four layers reads as 0.
    if (layer < 0 || layer >= kLayerCount)
        return 0;
    return m_layers[std::size_t(layer)].opacity->value();
}

double GridPatternView::layerBlur(int layer) const
{
    if (layer < 0 || layer >= kLayerCount)
        return 0;
    return m_layers[std::size_t(layer)].blur->value();
}

bool GridPatternView::isAnimating() const
{
    // True while any layer's opacity or blur is still moving.
    return std::any_of(m_layers.begin(), m_layers.end(),
        [](const Layer &l) { return l.opacity->isAnimating() || l.blur->isAnimating(); });
}

const GridPatternView::Tiles &GridPatternView::tiles(int layer, qreal devicePixelRatio) const
{
    Tiles &t = m_tiles[std::size_t(layer)];
    // A change of device pixel ratio or resource generation rebuilds both tiles of this layer.
    if (t.devicePixelRatio == devicePixelRatio && t.generation == libraryResourcesGeneration())
        return t;
    const CatalogImage image = Image::image(layerPatterns(m_resolution)[std::size_t(layer)]);
    const QSizeF size = image.naturalSize();
    // Resetting drops old pixmaps. An empty picture leaves a null sharp tile, which paintPattern
    // skips, but the ratio and generation are still recorded, so it is not retried until one of
    // them changes.
    t = Tiles();
    t.devicePixelRatio = devicePixelRatio;
    t.generation = libraryResourcesGeneration();
    if (size.isEmpty())
        return t;
    // The pictures are templates: the layer's colour replaces their black.
    t.sharp = image.pixmap(size, devicePixelRatio, m_layers[std::size_t(layer)].color);
    // The blur radius is in device pixels, kHiddenBlur points times the ratio. It wraps because
    // the tile repeats.
    QImage soft = periodicBlur(t.sharp.toImage(), kHiddenBlur * devicePixelRatio);
    soft.setDevicePixelRatio(devicePixelRatio);
    t.blurred = QPixmap::fromImage(soft);
    m_tileRenders += 2;
    return t;
}

void GridPatternView::paintPattern(QPainter &painter, const QRectF &bounds) const
{
    if (bounds.isEmpty())
        return;
    // Without a paint device the ratio is taken as 1.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.save();
    // The clip keeps tiled drawing inside the bounds and inside any existing clip. save/restore
    // undoes both the clip and the opacity.
    painter.setClipRect(bounds, Qt::IntersectClip);
    for (int i = 0; i < kLayerCount; ++i) {
        // Clamped to [0, 1]. A fully transparent layer is skipped before its tiles are built.
        const double opacity = std::clamp(layerOpacity(i), 0.0, 1.0);
        if (opacity <= 0)
            continue;
        const Tiles &t = tiles(i, dpr);
        if (t.sharp.isNull())
            continue;
        // The frame always covers the view; only its tiles over the view are drawn, from the tile
        // corner nearest the view's top-left, since a huge overshoot's frame is beyond what the
        // painter can address.
        const QPointF offset
            = tileOffset(bounds.size(), m_overshoot, t.sharp.deviceIndependentSize());
        // The tiled rectangle starts `offset` before the bounds, so a tile corner falls where the
        // pattern has one. It grows by the same amount so it still reaches the far edge.
        const QRectF tiled(
            bounds.topLeft() - offset, bounds.size() + QSizeF(offset.x(), offset.y()));
        // Blur is a cross-fade between the sharp tile and its copy blurred by kHiddenBlur.
        const double softness = std::clamp(layerBlur(i) / kHiddenBlur, 0.0, 1.0);
        // Softness 0 draws only the sharp tile and 1 only the blurred one. A blur of 1 gives 0.25:
        // sharp at 0.75 of the layer's opacity, blurred at 0.25.
        if (softness < 1) {
            painter.setOpacity(opacity * (1 - softness));
            painter.drawTiledPixmap(tiled, t.sharp);
        }
        if (softness > 0) {
            painter.setOpacity(opacity * softness);
            painter.drawTiledPixmap(tiled, t.blurred);
        }
    }
    painter.restore();
}

void GridPatternView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintPattern(painter, QRectF(rect()));
}

} // namespace kestrin
