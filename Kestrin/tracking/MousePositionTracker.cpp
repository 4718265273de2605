/*
 * Passes the caller's hover binding straight to a tracking area and turns each new location it
 * reports into a position with the origin at the view's top left.
 */
#include "Kestrin/tracking/MousePositionTracker.h"

namespace kestrin {

MousePositionTracker::MousePositionTracker(
    QWidget *content, Binding<QPointF> position, BoolBinding mouseOver, bool trackingAreaIsOval)
    : QObject(content), m_content(content), m_position(std::move(position))
{
    m_area = new MouseTrackingArea(content, std::move(mouseOver), BoolBinding::constant(false),
        {[this] { return m_eventLocation; },
            [this](QPointF location) { eventLocationChanged(location); }},
        TrackingOptions::trackers, trackingAreaIsOval);
    m_area->setParent(this);
}

QPointF MousePositionTracker::position(QPointF eventLocation, QSizeF viewSize)
{
    // View 100 high, location (30, 75) with y up: position (30, 25).
    return QPointF(eventLocation.x(), viewSize.height() - eventLocation.y());
}

void MousePositionTracker::eventLocationChanged(QPointF location)
{
    if (location == m_eventLocation)
        return;
    m_eventLocation = location;
    // Uses the view's current height, and writes nothing once the view is gone or the binding has
    // no setter.
    if (m_content && m_position.set)
        m_position.set(position(location, QSizeF(m_content->size())));
}

} // namespace kestrin
