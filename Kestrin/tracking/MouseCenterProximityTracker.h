#pragma once

#include "Kestrin/tracking/MouseTrackingArea.h"
#include "platform/Animation.h"

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <optional>

namespace kestrin {

// Pulls something towards the pointer over a view: writes offsets from the view's centre to the
// pointer (y down) scaled by attraction forces, and how close the pointer is to the centre (1 at
// the centre, 0 at the edges), all inside the caller's animation. Leaving the view resets the
// three to 0 inside the same animation. It reacts to changes only: a move that reports the same
// location writes nothing.
class MouseCenterProximityTracker final : public QObject
{
    Q_OBJECT
public:
    // A missing force counts 0, which keeps that axis's offset at 0.
    MouseCenterProximityTracker(QWidget *content, Binding<double> xOffset, Binding<double> yOffset,
        Binding<double> averageCenterProximityPercentage, std::optional<double> xAttractionForce,
        std::optional<double> yAttractionForce, std::optional<platform::Animation> animation,
        bool trackingAreaIsOval);

    struct Values
    {
        double xOffset = 0;
        double yOffset = 0;
        double averageCenterProximityPercentage = 0;
        bool operator==(const Values &) const = default;
    };
    // What a location (y up) over a view of `viewSize` writes. Each axis's closeness is
    // coordinate ÷ half the side, mirrored past the centre (2 − it) and rounded to two decimals;
    // a zero half side counts 0 on its axis, so nothing that is not a number reaches a binding.
    static Values values(
        QPointF eventLocation, QSizeF viewSize, double xAttractionForce, double yAttractionForce);

    bool mouseOver() const { return m_mouseOver; }
    MouseTrackingArea *trackingArea() const { return m_area; }

private:
    void mouseOverChanged(bool mouseOver);
    void eventLocationChanged(QPointF location);
    void write(const Values &values);

    QPointer<QWidget> m_content;
    Binding<double> m_xOffset;
    Binding<double> m_yOffset;
    Binding<double> m_average;
    double m_xForce;
    double m_yForce;
    std::optional<platform::Animation> m_animation;
    bool m_mouseOver = false;
    QPointF m_eventLocation;
    MouseTrackingArea *m_area;
};

} // namespace kestrin
