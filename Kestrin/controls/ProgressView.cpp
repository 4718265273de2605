/*
 * Holds the owner's raw percentage plus a tweened drawable copy that repaints the view on every
 * step, and provides the arc drawing shared by the progress views. drawArc converts clockwise
 * degrees into Qt's convention and rotates the path about the circle's centre. When a shadow is
 * given, it is rendered into a separate image, blurred, and drawn before the arc so it lies
 * beneath it.
 */
#include "Kestrin/controls/ProgressView.h"

#include "Kestrin/foundation/BoxBlur.h"
#include "Kestrin/foundation/Color.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kestrin {

ProgressView::ProgressView(
    double percentage, bool animates, platform::Animator &animator, QWidget *parent)
    : ControlView(parent), m_percentage(percentage), m_animates(animates),
      m_drawn(&animator, drawableProgress(percentage), this)
{
    connect(&m_drawn, &platform::AnimatedReal::changed, this, qOverload<>(&QWidget::update));
}

void ProgressView::setPercentage(double percentage)
{
    // NaN != NaN: compare the bits that matter.
    if (percentage == m_percentage || (std::isnan(percentage) && std::isnan(m_percentage)))
        return;
    m_percentage = percentage;
    m_drawn.setTarget(
        drawableProgress(percentage), m_animates ? std::optional(changeAnimation()) : std::nullopt);
    // The signal carries the raw value, not the drawable one.
    emit percentageChanged(percentage);
}

QList<DynamicColor> ProgressView::defaultForeground()
{
    return {Color::controlAccent()};
}

QList<DynamicColor> ProgressView::defaultBackground()
{
    return {Color::controlAccent().withOpacity(0.36)};
}

QPainterPath ProgressView::arcPath(const QRectF &circle, const Arc &arc)
{
    // Qt's angles run counter-clockwise; ours clockwise (y down).
    QPainterPath path;
    path.arcMoveTo(circle, -arc.start);
    // The sweep is capped at a full turn. Example: start 90, sweep 45 becomes Qt start −90, span
    // −45, which runs from 6 o'clock clockwise toward half past seven.
    path.arcTo(circle, -arc.start, -std::min(arc.sweep, 360.0));
    return path;
}

void ProgressView::drawArc(
    QPainter &painter, const QRectF &circle, double rotation, const Arc &arc, const Shadow &shadow)
{
    if (!arc.isVisible())
        return;
    const QPointF c = circle.center();
    QTransform turn;
    turn.translate(c.x(), c.y());
    turn.rotate(rotation);
    turn.translate(-c.x(), -c.y());
    const QPainterPath path = arcPath(circle, arc);

    if (shadow.color.alpha() > 0) {
        // The shadow's offset turns with the arc.
        const QPointF offset = QTransform().rotate(rotation).map(shadow.offset);
        const QPaintDevice *device = painter.device();
        const qreal ratio = device->devicePixelRatioF();
        // The mask covers the paint device from its origin and starts with the painter's current
        // transform, so the shadow lands where the arc does when it is later drawn with no
        // transform.
        QImage mask(QSize(device->width(), device->height()), QImage::Format_ARGB32_Premultiplied);
        mask.setDevicePixelRatio(ratio);
        mask.fill(Qt::transparent);
        {
            QPainter m(&mask);
            m.setRenderHint(QPainter::Antialiasing);
            m.setTransform(painter.transform());
            // The offset is applied outside the turn, which is why it was rotated by hand above
            // and is not rotated a second time.
            m.translate(offset);
            m.setTransform(turn, true);
            QPen pen(shadow.color, arc.width, Qt::SolidLine, arc.cap, arc.join);
            m.strokePath(path, pen);
        }
        if (shadow.radius > 0)
            mask = boxBlurred(mask, shadow.radius * ratio);
        mask.setDevicePixelRatio(ratio);
        painter.save();
        // The mask already carries the painter's transform, so drawing it under that transform
        // again would shift it twice.
        painter.resetTransform();
        painter.drawImage(QPointF(0, 0), mask);
        painter.restore();
    }

    painter.save();
    // The turn is combined with, not substituted for, the caller's transform.
    painter.setTransform(turn, true);
    QPen pen(arc.fill.brush(), arc.width, Qt::SolidLine, arc.cap, arc.join);
    pen.setMiterLimit(10);
    painter.strokePath(path, pen);
    painter.restore();
}

} // namespace kestrin
