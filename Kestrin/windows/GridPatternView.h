#pragma once

#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/windows/Binding.h"
#include "Kestrin/windows/GridResolution.h"
#include "platform/Animation.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <array>
#include <optional>

namespace kestrin {

// The background grid of the snapping grid: four stacked, tiled layers of grid lines (primary,
// secondary, tertiary, quaternary, bottom first), each in its own colour. When the bound flag
// turns on each layer fades in and sharpens with its own animation, so the grid can build up
// level by level. The pattern is drawn at the smallest even multiples of `overshoot` that cover
// the view, centred, so it overflows equally on opposite sides.
class GridPatternView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLayerCount = 4;
    // The blur of a hidden layer, in points.
    static constexpr double kHiddenBlur = 4;

    GridPatternView(GridResolution gridResolution, double overshoot, const QColor &primaryColor,
        const QColor &secondaryColor, const QColor &tertiaryColor, const QColor &quaternaryColor,
        BoolBinding animationValue, std::optional<platform::Animation> primaryAnimation,
        std::optional<platform::Animation> secondaryAnimation,
        std::optional<platform::Animation> tertiaryAnimation,
        std::optional<platform::Animation> quaternaryAnimation, platform::Animator &animator,
        QWidget *parent = nullptr);

    // The pattern images of the four layers, bottom first.
    static std::array<Image::Pattern, kLayerCount> layerPatterns(GridResolution resolution);
    // The size the pattern is drawn at for a view of `size`; the view's own size when
    // `overshoot` is not a positive number or so large that the drawn size is not finite.
    static QSizeF drawnSize(const QSizeF &size, double overshoot);
    // Where the pattern is drawn inside a view of `size`.
    static QRectF drawnRect(const QSizeF &size, double overshoot);
    // How far into a `tile` the pattern is at the view's top-left corner, the frame's corners
    // lying on tile corners; exact however large the frame is.
    static QPointF tileOffset(const QSizeF &size, double overshoot, const QSizeF &tile);

    GridResolution gridResolution() const { return m_resolution; }
    // Reads the binding again and moves every layer to match, each with its own animation.
    void animationValueChanged();
    // Writes the binding and follows it.
    void setAnimationValue(bool value);

    double layerOpacity(int layer) const;
    double layerBlur(int layer) const;
    bool isAnimating() const;
    // Tiles rendered (sharp and blurred) since the view was made, for tests of the cache.
    int tileRenders() const { return m_tileRenders; }

    // Renders the view as it is now into `painter` over `rect`.
    void paintPattern(QPainter &painter, const QRectF &bounds) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Layer
    {
        QColor color;
        std::optional<platform::Animation> animation;
        platform::AnimatedReal *opacity = nullptr;
        platform::AnimatedReal *blur = nullptr;
    };
    struct Tiles
    {
        QPixmap sharp;
        QPixmap blurred;
        qreal devicePixelRatio = 0;
        int generation = -1;
    };
    const Tiles &tiles(int layer, qreal devicePixelRatio) const;

    GridResolution m_resolution;
    double m_overshoot;
    BoolBinding m_animationValue;
    std::array<Layer, kLayerCount> m_layers;
    mutable std::array<Tiles, kLayerCount> m_tiles;
    mutable int m_tileRenders = 0;
};

} // namespace kestrin
