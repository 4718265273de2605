/*
 * Draws a shape that is pulled toward the pointer and shrunk and faded as the pointer nears the
 * centre of a tracking area. A proximity tracker attached to a child widget over the tracking
 * rectangle writes x and y offsets and a proximity through bindings into three animated reals, and
 * each change of those repaints the widget. Painting reads the current values through drawn(),
 * which turns them into a scale, an opacity and a translation, except under reduced motion or on a
 * non-silicon architecture. The widget's size adds margins around the tracking area so the largest
 * scale and the furthest pull still fit inside it.
 */
#include "Kestrin/media/GravityParticle.h"

#include "Kestrin/tracking/MouseCenterProximityTracker.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrin {

GravityParticle::Drawn GravityParticle::drawn(const Parameters &parameters, bool reduceMotion,
    MacDevice::DeviceArchitecture architecture, double xOffset, double yOffset, double p)
{
    // Under reduced motion or on a non-silicon device the shape is drawn still: unscaled, opaque
    // and centred.
    if (reduceMotion || architecture != MacDevice::DeviceArchitecture::silicon)
        return {1.0, 1.0, 0.0, 0.0};
    // Each value runs linearly from 1 at p = 0 to its damping at p = 1. For example, scaleDamping
    // 0.5 with p 0.4 gives 0.5 + 0.6 × 0.5 = 0.8.
    return {parameters.scaleDamping + (1 - p) * (1 - parameters.scaleDamping),
        parameters.opacityDamping + (1 - p) * (1 - parameters.opacityDamping), xOffset, yOffset};
}

GravityParticle::GravityParticle(Shape shape, QSizeF trackingArea, QSizeF visibleSize,
    double scaleDamping, double opacityDamping, double xAttractionForce, double yAttractionForce,
    std::optional<platform::Animation> animation, platform::Animator *animator,
    MacDevice::DeviceArchitecture architecture, QWidget *parent)
    : QWidget(parent), m_shape(std::move(shape)), m_trackingArea(trackingArea),
      m_visibleSize(visibleSize), m_parameters {scaleDamping, opacityDamping, xAttractionForce,
                                      yAttractionForce},
      m_architecture(architecture), m_xOffset(new platform::AnimatedReal(animator, 0, this)),
      m_yOffset(new platform::AnimatedReal(animator, 0, this)),
      m_proximity(new platform::AnimatedReal(animator, 0, this)),
      m_sensingSurface(new QWidget(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The surface only gives the tracker its circle; the pointer's events go where they would.
    m_sensingSurface->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_sensingSurface->setAttribute(Qt::WA_NoSystemBackground);
    // The widget is sized before the surface is placed, because trackingRect() centres on the
    // widget's current rect.
    resize(sizeHint());
    m_sensingSurface->setGeometry(trackingRect().toRect());
    // A change in any of the three values asks for a repaint, and update() merges repeated
    // requests into one paint.
    for (auto *value : {m_xOffset, m_yOffset, m_proximity})
        connect(value, &platform::AnimatedReal::changed, this, qOverload<>(&QWidget::update));
    // The tracker writes inside its animation; each value follows with the change's animation.
    const auto binding = [](platform::AnimatedReal *value) {
        // The getter returns the target, not the in-flight value, so the tracker reads back what
        // it last wrote even while the animation is still moving.
        return Binding<double> {
            [value] { return value->target(); }, [value](double v) { value->setTarget(v); }};
    };
    // Only the circle inscribed in the tracking area senses the pointer.
    m_tracker
        = new MouseCenterProximityTracker(m_sensingSurface, binding(m_xOffset), binding(m_yOffset),
            binding(m_proximity), xAttractionForce, yAttractionForce, std::move(animation), true);
}

GravityParticle::~GravityParticle() = default;

void GravityParticle::setReduceMotion(bool reduceMotion)
{
    if (m_reduceMotion == reduceMotion)
        return;
    m_reduceMotion = reduceMotion;
    update();
}

GravityParticle::Drawn GravityParticle::drawnNow() const
{
    return drawn(m_parameters, m_reduceMotion, m_architecture, m_xOffset->value(),
        m_yOffset->value(), m_proximity->value());
}

QMarginsF GravityParticle::margin(
    QSizeF trackingArea, QSizeF visibleSize, const Parameters &parameters)
{
    // The scale runs from 1 (pointer outside) to scaleDamping (at the centre); the pull is the
    // pointer's distance from the centre, at most half the area, times the force.
    const double damping = std::isfinite(parameters.scaleDamping) ? parameters.scaleDamping : 1.0;
    // A damping above 1 enlarges the shape and needs room; the absolute value covers a negative
    // scale, and a scale below 1 never needs more room than the shape at full size.
    const double scale = std::max(1.0, std::abs(damping));
    const auto side = [scale](double area, double visible, double force) {
        // Example: area 100, visible 80, scale 1.5 gives an overhang of (120 − 100) / 2 = 10; a
        // force of 0.2 adds a pull of 0.2 × 100 / 2 = 10, so the side is ceil(20) = 20.
        const double overhang = std::max(0.0, (visible * scale - area) / 2);
        // A non-finite force adds no pull, and a negative area counts as 0.
        const double pull = std::isfinite(force) ? std::abs(force) * std::max(0.0, area) / 2 : 0;
        return std::ceil(overhang + pull);
    };
    const double x = side(trackingArea.width(), visibleSize.width(), parameters.xAttractionForce);
    const double y = side(trackingArea.height(), visibleSize.height(), parameters.yAttractionForce);
    return QMarginsF(x, y, x, y);
}

QSize GravityParticle::sizeHint() const
{
    const QMarginsF m = margin(m_trackingArea, m_visibleSize, m_parameters);
    return QSizeF(m_trackingArea.width() + m.left() + m.right(),
        m_trackingArea.height() + m.top() + m.bottom())
        .toSize();
}

QRectF GravityParticle::trackingRect() const
{
    const QPointF centre = QRectF(rect()).center();
    return QRectF(
        centre - QPointF(m_trackingArea.width(), m_trackingArea.height()) / 2, m_trackingArea);
}

void GravityParticle::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps the sensing surface centred as the widget's size changes.
    m_sensingSurface->setGeometry(trackingRect().toRect());
}

void GravityParticle::paintEvent(QPaintEvent *)
{
    // A shape that tests false draws nothing.
    if (!m_shape)
        return;
    const Drawn d = drawnNow();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // The painter is translated before it is scaled, so the shape scales about its displaced
    // centre and the offset itself is not scaled.
    painter.translate(centre + QPointF(d.dx, d.dy));
    painter.scale(d.scale, d.scale);
    // Clamped because a damping outside 0 to 1 would carry the opacity outside that range.
    painter.setOpacity(std::clamp(d.opacity, 0.0, 1.0));
    const QRectF frame(
        QPointF(-m_visibleSize.width() / 2, -m_visibleSize.height() / 2), m_visibleSize);
    painter.fillPath(m_shape(frame), palette().color(QPalette::WindowText));
}

} // namespace kestrin
