#pragma once

#include "Kestrin/tracking/MouseTrackingArea.h"

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

namespace kestrin {

// Writes the pointer's position inside a view, origin at its top left, on every move over it;
// the position keeps its last value once the pointer leaves.
class MousePositionTracker final : public QObject
{
    Q_OBJECT
public:
    MousePositionTracker(QWidget *content, Binding<QPointF> position, BoolBinding mouseOver,
        bool trackingAreaIsOval);

    // (x, height − y) for a location with y up.
    static QPointF position(QPointF eventLocation, QSizeF viewSize);

    MouseTrackingArea *trackingArea() const { return m_area; }

private:
    void eventLocationChanged(QPointF location);

    QPointer<QWidget> m_content;
    Binding<QPointF> m_position;
    QPointF m_eventLocation;
    MouseTrackingArea *m_area;
};

} // namespace kestrin
