/*
 * Computes a full ring's geometry, gradients and shadow as a comparable Look, then paints the
 * track and the progress arc through the cached image. The cache is redrawn only when the Look
 * differs from the last one painted. insetCircleSquare gives the square that the stroke centres
 * run on, so a stroke of the given thickness stays inside the widget.
 */
#include "Kestrin/controls/CustomProgressBarCircleFull.h"

#include <QPainter>

namespace kestrin {

QRectF insetCircleSquare(const QRectF &rect, double inset)
{
    // Example: a 100×80 rect inset by 6 becomes 88×68, giving a 68-point square centred at (50,
    // 40).
    const QRectF r = rect.adjusted(inset, inset, -inset, -inset);
    const double side = std::max(0.0, std::min(r.width(), r.height()));
    return QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
}

CustomProgressBarCircleFull::Look CustomProgressBarCircleFull::look(
    const ControlEnvironment &environment, const Options &o, double percentage, const QSizeF &size,
    Qt::LayoutDirection direction)
{
    const ColorAppearance appearance = environment.appearance();
    const double thickness = drawableLength(o.thickness);
    const double border = drawableLength(o.borderWidth);
    Look l;
    // Inset by half the thickness because a pen strokes half its width on each side of the path.
    l.circle = insetCircleSquare(QRectF(QPointF(0, 0), size), thickness * 0.5);

    l.track.start = 0;
    l.track.sweep = 360;
    l.track.width = thickness;
    l.track.cap = Qt::FlatCap;
    l.track.join = Qt::MiterJoin;
    l.track.fill = GradientFill::make(GradientFill::resolve(o.backgroundColors, appearance),
        o.backgroundAngle, l.circle, direction);

    l.arc.start = 0;
    // Capped at 1, so larger values draw exactly one full turn.
    l.arc.sweep = std::min(drawableProgress(percentage), 1.0) * 360.0;
    // Narrower than the track by the border on both sides; thickness 12 with border 2 gives an
    // 8-point arc.
    l.arc.width = thickness - 2 * border;
    l.arc.cap = Qt::RoundCap;
    l.arc.join = Qt::RoundJoin;
    l.arc.fill = GradientFill::make(GradientFill::resolve(o.foregroundColors, appearance),
        o.foregroundAngle, l.circle, direction);
    // Only the arc is drawn turned by this; the track is drawn at rotation 0.
    l.rotation = drawableLength(o.startAngleDegree, false);

    l.shadow.color = o.shadowColor.resolve(appearance);
    l.shadow.radius = drawableLength(o.shadowRadius);
    l.shadow.offset
        = QPointF(drawableLength(o.shadowOffsetX, false), drawableLength(o.shadowOffsetY, false));
    return l;
}

CustomProgressBarCircleFull::CustomProgressBarCircleFull(double percentage, bool animates,
    platform::Animator &animator, Options options, QWidget *parent)
    : ProgressView(percentage, animates, animator, parent), m_options(std::move(options))
{
}

CustomProgressBarCircleFull::Look CustomProgressBarCircleFull::currentLook() const
{
    return look(environment(), m_options, drawnPercentage(), size(), layoutDirection());
}

void CustomProgressBarCircleFull::paintEvent(QPaintEvent *)
{
    const Look l = currentLook();
    // Compared before storing; the first paint always redraws because m_painted is still empty.
    const bool fresh = m_painted != l;
    m_painted = l;
    paintThroughCache(fresh, [&l](QPainter &p) {
        drawArc(p, l.circle, 0, l.track);
        drawArc(p, l.circle, l.rotation, l.arc, l.shadow);
    });
}

} // namespace kestrin
