/*
 * Computes an open ring's Look from the gap fraction, the options and the drawn progress, then
 * paints the track and the progress arc through the cached image. Both arcs share one rotation and
 * start at the gap's end, and the cache is redrawn only when the Look differs from the last one
 * painted.
 */
#include "Kestrin/controls/CustomProgressBarGauge.h"

#include "Kestrin/controls/CustomProgressBarCircleFull.h"

#include <QPainter>

#include <cmath>

namespace kestrin {

CustomProgressBarGauge::Look CustomProgressBarGauge::look(const ControlEnvironment &environment,
    double gapPercentage, const Options &o, double percentage, const QSizeF &size,
    Qt::LayoutDirection direction)
{
    const ColorAppearance appearance = environment.appearance();
    // NaN becomes 0 and other values are clamped to 0…1, so a gap of 0 draws a closed ring.
    const double g = std::isnan(gapPercentage) ? 0.0 : std::clamp(gapPercentage, 0.0, 1.0);
    const double thickness = drawableLength(o.thickness);
    const double border = drawableLength(o.borderWidth);
    Look l;
    l.circle = insetCircleSquare(QRectF(QPointF(0, 0), size), thickness * 0.5);
    // Centres the gap at the bottom; the arcs then grow clockwise from its left end.
    l.rotation = 360.0 - g * 360.0 * 0.5 + 90.0;

    // Example: gap 0.25 gives rotation 405 and start 90, so both arcs begin 135° clockwise from 3
    // o'clock, at the gap's left end; the track then sweeps 270°.
    l.track.start = g * 360.0;
    l.track.sweep = (1.0 - g) * 360.0;
    l.track.width = thickness;
    l.track.cap = o.lineCap;
    l.track.join = Qt::RoundJoin;
    l.track.fill = GradientFill::make(GradientFill::resolve(o.backgroundColors, appearance),
        o.backgroundAngle, l.circle, direction);

    l.arc.start = g * 360.0;
    // Progress is scaled by the track's share of the circle, and the cap stops it going round more
    // than once; gap 0.25 with progress 1.5 gives 405, capped to 360.
    l.arc.sweep = std::min((1.0 - g) * drawableProgress(percentage) * 360.0, 360.0);
    // The border narrows the progress arc on both sides so the track shows around it.
    l.arc.width = thickness - 2 * border;
    l.arc.cap = o.lineCap;
    l.arc.join = Qt::RoundJoin;
    l.arc.fill = GradientFill::make(GradientFill::resolve(o.foregroundColors, appearance),
        o.foregroundAngle, l.circle, direction);

    l.shadow.color = o.shadowColor.resolve(appearance);
    l.shadow.radius = drawableLength(o.shadowRadius);
    l.shadow.offset
        = QPointF(drawableLength(o.shadowOffsetX, false), drawableLength(o.shadowOffsetY, false));
    return l;
}

CustomProgressBarGauge::CustomProgressBarGauge(double percentage, double gapPercentage,
    bool animates, platform::Animator &animator, Options options, QWidget *parent)
    : ProgressView(percentage, animates, animator, parent), m_gapPercentage(gapPercentage),
      m_options(std::move(options))
{
}

CustomProgressBarGauge::Look CustomProgressBarGauge::currentLook() const
{
    return look(
        environment(), m_gapPercentage, m_options, drawnPercentage(), size(), layoutDirection());
}

void CustomProgressBarGauge::paintEvent(QPaintEvent *)
{
    const Look l = currentLook();
    // The first paint always redraws because m_painted is still empty.
    const bool fresh = m_painted != l;
    m_painted = l;
    paintThroughCache(fresh, [&l](QPainter &p) {
        drawArc(p, l.circle, l.rotation, l.track);
        drawArc(p, l.circle, l.rotation, l.arc, l.shadow);
    });
}

} // namespace kestrin
