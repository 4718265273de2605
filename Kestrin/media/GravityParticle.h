#pragma once

#include "Kestrin/foundation/MacDevice.h"
#include "platform/Animation.h"

#include <QMarginsF>
#include <QPainterPath>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrin {

class MouseCenterProximityTracker;

// A decorative shape that leans toward the pointer while the pointer is over the circle
// inscribed in its tracking area, shrinking and fading as the pointer nears the centre. With
// reduce motion, or on a machine that is not of the silicon family, it stays still.
// The shape is drawn whole, never clipped: the widget is the tracking area grown on each side
// by margin(), what the shape can reach past the area (a visible size larger than the area, a
// scale damping above 1) plus the farthest the pointer can pull it. A caller's layout grows by
// that margin; only the centred circle of the tracking area senses the pointer.
class GravityParticle final : public QWidget
{
    Q_OBJECT
public:
    // The shape drawn, for a frame of the visible size.
    using Shape = std::function<QPainterPath(const QRectF &frame)>;

    struct Parameters
    {
        double scaleDamping = 0;
        double opacityDamping = 0;
        double xAttractionForce = 0;
        double yAttractionForce = 0;
    };
    struct Drawn
    {
        double scale;
        double opacity;
        double dx;
        double dy;

        bool operator==(const Drawn &) const = default;
    };
    // What is drawn for the tracker's values: p is the proximity, 1 at the centre.
    static Drawn drawn(const Parameters &parameters, bool reduceMotion,
        MacDevice::DeviceArchitecture architecture, double xOffset, double yOffset, double p);

    GravityParticle(Shape shape, QSizeF trackingArea, QSizeF visibleSize, double scaleDamping,
        double opacityDamping, double xAttractionForce, double yAttractionForce,
        std::optional<platform::Animation> animation, platform::Animator *animator,
        MacDevice::DeviceArchitecture architecture = MacDevice::architecture(),
        QWidget *parent = nullptr);
    ~GravityParticle() override;

    void setReduceMotion(bool reduceMotion);
    bool reduceMotion() const { return m_reduceMotion; }
    MacDevice::DeviceArchitecture macDeviceArchitecture() const { return m_architecture; }

    // The tracker's values as they are shown now, and what they make.
    double xOffset() const { return m_xOffset->value(); }
    double yOffset() const { return m_yOffset->value(); }
    double averageCenterProximityPercentage() const { return m_proximity->value(); }
    Drawn drawnNow() const;

    QSize sizeHint() const override;

    // How far the drawing may reach past the tracking area on each side.
    static QMarginsF margin(QSizeF trackingArea, QSizeF visibleSize, const Parameters &parameters);
    // Where the tracking area lies in the widget: centred.
    QRectF trackingRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Shape m_shape;
    QSizeF m_trackingArea;
    QSizeF m_visibleSize;
    Parameters m_parameters;
    MacDevice::DeviceArchitecture m_architecture;
    bool m_reduceMotion = false;
    platform::AnimatedReal *m_xOffset;
    platform::AnimatedReal *m_yOffset;
    platform::AnimatedReal *m_proximity;
    QWidget *m_sensingSurface;
    MouseCenterProximityTracker *m_tracker = nullptr;
};

} // namespace kestrin
