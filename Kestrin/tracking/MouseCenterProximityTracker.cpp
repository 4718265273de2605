/*
 * Owns a tracking area whose hover and location bindings point back at the tracker's own fields,
 * so each hover change and move arrives in mouseOverChanged and eventLocationChanged. Those keep
 * the last reported values to ignore repeats, turn a location into offsets and closeness with
 * values(), and pass the result to write(), which sets whichever of the caller's three bindings
 * has a setter.
 */
#include "Kestrin/tracking/MouseCenterProximityTracker.h"

#include "Kestrin/foundation/Geometry.h"

namespace kestrin {

namespace {

double closeness(double coordinate, double centre)
{
    if (centre == 0)
        return 0;
    // With centre 100: x 50 gives 0.5, x 100 gives 1, x 150 gives 1.5, mirrored to 0.5.
    double p = coordinate / centre;
    if (coordinate > centre)
        p = 2 - p;
    return Geometry::rounded(p, RoundingPrecision::hundrets);
}

} // namespace

MouseCenterProximityTracker::MouseCenterProximityTracker(QWidget *content, Binding<double> xOffset,
    Binding<double> yOffset, Binding<double> averageCenterProximityPercentage,
    std::optional<double> xAttractionForce, std::optional<double> yAttractionForce,
    std::optional<platform::Animation> animation, bool trackingAreaIsOval)
    : QObject(content), m_content(content), m_xOffset(std::move(xOffset)),
      m_yOffset(std::move(yOffset)), m_average(std::move(averageCenterProximityPercentage)),
      m_xForce(xAttractionForce.value_or(0.0)), m_yForce(yAttractionForce.value_or(0.0)),
      m_animation(std::move(animation))
{
    m_area = new MouseTrackingArea(content,
        {[this] { return m_mouseOver; }, [this](bool over) { mouseOverChanged(over); }},
        BoolBinding::constant(false),
        {[this] { return m_eventLocation; },
            [this](QPointF location) { eventLocationChanged(location); }},
        TrackingOptions::trackers, trackingAreaIsOval);
    // Reparented to the tracker, so the area is deleted with it; the tracker itself is a child of
    // the content view.
    m_area->setParent(this);
}

MouseCenterProximityTracker::Values MouseCenterProximityTracker::values(
    QPointF eventLocation, QSizeF viewSize, double xAttractionForce, double yAttractionForce)
{
    const double x = eventLocation.x(), y = eventLocation.y();
    const QPointF centre(viewSize.width() * 0.5, viewSize.height() * 0.5);
    Values v;
    // View 200 by 100, location (150, 25), forces 0.1 and 0.2: xOffset (150 − 100) × 0.1 = 5,
    // yOffset (50 − 25) × 0.2 = 5, closeness 0.5 on each axis, average 0.5.
    v.xOffset = (x - viewSize.width() * 0.5) * xAttractionForce;
    v.yOffset = (viewSize.height() * 0.5 - y) * yAttractionForce;
    v.averageCenterProximityPercentage
        = (closeness(x, centre.x()) + closeness(y, centre.y())) * 0.5;
    return v;
}

void MouseCenterProximityTracker::write(const Values &values)
{
    if (m_xOffset.set)
        m_xOffset.set(values.xOffset);
    if (m_yOffset.set)
        m_yOffset.set(values.yOffset);
    if (m_average.set)
        m_average.set(values.averageCenterProximityPercentage);
}

void MouseCenterProximityTracker::mouseOverChanged(bool mouseOver)
{
    if (mouseOver == m_mouseOver)
        return;
    m_mouseOver = mouseOver;
    // Entering writes nothing; the first location that follows brings the values.
    if (!mouseOver)
        platform::withAnimation(m_animation, [this] { write({}); });
}

void MouseCenterProximityTracker::eventLocationChanged(QPointF location)
{
    if (location == m_eventLocation)
        return;
    m_eventLocation = location;
    if (!m_mouseOver) {
        // A location that arrives while the pointer is not over the view resets to 0 at once,
        // without the caller's animation.
        platform::withAnimation(std::nullopt, [this] { write({}); });
        return;
    }
    if (!m_content)
        return;
    const Values v = values(location, QSizeF(m_content->size()), m_xForce, m_yForce);
    platform::withAnimation(m_animation, [&] { write(v); });
}

} // namespace kestrin
