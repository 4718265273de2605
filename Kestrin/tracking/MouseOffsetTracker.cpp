/*
 * Passes the caller's hover binding straight to a tracking area and keeps only the location for
 * itself, turning each new location into an offset from the view's centre.
 */
#include "Kestrin/tracking/MouseOffsetTracker.h"

namespace kestrin {

MouseOffsetTracker::MouseOffsetTracker(
    QWidget *content, Binding<QPointF> offset, BoolBinding mouseOver, bool trackingAreaIsOval)
    : QObject(content), m_content(content), m_offset(std::move(offset))
{
    m_area = new MouseTrackingArea(content, std::move(mouseOver), BoolBinding::constant(false),
        {[this] { return m_eventLocation; },
            [this](QPointF location) { eventLocationChanged(location); }},
        TrackingOptions::trackers, trackingAreaIsOval);
    m_area->setParent(this);
}

QPointF MouseOffsetTracker::offset(QPointF eventLocation, QSizeF viewSize)
{
    // View 200 by 100, location (150, 75) with y up: offset (50, −25), right of and above the
    // centre.
    return QPointF(
        eventLocation.x() - viewSize.width() * 0.5, viewSize.height() * 0.5 - eventLocation.y());
}

void MouseOffsetTracker::eventLocationChanged(QPointF location)
{
    if (location == m_eventLocation)
        return;
    m_eventLocation = location;
    // The size now, not one captured when first shown: layouts resize views after that.
    if (m_content && m_offset.set)
        m_offset.set(offset(location, QSizeF(m_content->size())));
}

} // namespace kestrin
