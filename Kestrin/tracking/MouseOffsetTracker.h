#pragma once

#include "Kestrin/tracking/MouseTrackingArea.h"

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

namespace kestrin {

// Writes the pointer's offset from the centre of a view, y down, on every move over it; the
// offset keeps its last value once the pointer leaves. The caller's hover binding follows the
// pointer in and out.
class MouseOffsetTracker final : public QObject
{
    Q_OBJECT
public:
    MouseOffsetTracker(
        QWidget *content, Binding<QPointF> offset, BoolBinding mouseOver, bool trackingAreaIsOval);

    // (x − width / 2, height / 2 − y) for a location with y up.
    static QPointF offset(QPointF eventLocation, QSizeF viewSize);

    MouseTrackingArea *trackingArea() const { return m_area; }

private:
    void eventLocationChanged(QPointF location);

    QPointer<QWidget> m_content;
    Binding<QPointF> m_offset;
    QPointF m_eventLocation;
    MouseTrackingArea *m_area;
};

} // namespace kestrin
