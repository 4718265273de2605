/*
 * Implements an edge resize handle. A left press records the press point, and moves past the
 * coordinator's minimum distance start a drag that reports the running translation together with
 * the handle's position. A release, a move without the button, hiding or destruction each end the
 * drag. Only a drag that passed the threshold reports resizeEnded.
 */
#include "Kestrin/grid/GridItemResizeGrabView.h"

#include "Kestrin/foundation/ExtendedCursor.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace kestrin {

GridItemResizeGrabView::GridItemResizeGrabView(GridItemUserDragAndResizeCoordinator *coordinator,
    ResizeHandlePosition position, QWidget *parent)
    : QWidget(parent), m_coordinator(coordinator), m_position(position)
{
    // Hover enter and leave events feed the highlight flag kept in event().
    setAttribute(Qt::WA_Hover);
    // Moves without the button reach it too, so a release it never saw still ends the drag.
    setMouseTracking(true);
    // The widget's own shape shows while the pointer is over it; leaving gives the arrow back.
    setCursor(cursorFor(position));
}

GridItemResizeGrabView::~GridItemResizeGrabView()
{
    // A handle destroyed mid-drag still tells the coordinator that the resize ended.
    endDrag();
}

QColor GridItemResizeGrabView::fillColor(bool hovering)
{
    QColor red(255, 59, 48);
    red.setAlphaF(hovering ? 0.5f : 0.25f);
    return red;
}

QCursor GridItemResizeGrabView::cursorFor(ResizeHandlePosition position)
{
    const bool vertical
        = position == ResizeHandlePosition::top || position == ResizeHandlePosition::bottom;
    return ExtendedCursors::cursor(
        vertical ? ExtendedCursor::verticalResize : ExtendedCursor::horizontalResize);
}

void GridItemResizeGrabView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), fillColor(m_isHovering));
}

bool GridItemResizeGrabView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverLeave: {
        const bool hovering = event->type() == QEvent::HoverEnter;
        if (hovering != m_isHovering) {
            m_isHovering = hovering;
            update();
        }
        break;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

void GridItemResizeGrabView::mousePressEvent(QMouseEvent *event)
{
    // Ignoring the event lets other buttons reach the parent widget.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    m_dragging = false;
    m_pressPoint = event->position();
}

void GridItemResizeGrabView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    // The release went elsewhere (a grab taken away): the drag is over.
    if (!(event->buttons() & Qt::LeftButton)) {
        endDrag();
        return;
    }
    const QPointF translation = event->position() - m_pressPoint;
    // The threshold applies only until the drag starts; after that every move, however small, is
    // reported.
    if (!m_dragging
        && std::hypot(translation.x(), translation.y())
            < GridItemUserDragAndResizeCoordinator::kMinimumDragDistance)
        return;
    m_dragging = true;
    // QPointer becomes null when the coordinator is destroyed, so reports are then dropped.
    if (m_coordinator)
        m_coordinator->resizeChanged(translation, m_position);
}

void GridItemResizeGrabView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        endDrag();
}

void GridItemResizeGrabView::hideEvent(QHideEvent *event)
{
    // A hidden widget may get no release or HoverLeave, so the drag and the highlight are cleared
    // here.
    endDrag();
    if (m_isHovering) {
        m_isHovering = false;
        update();
    }
    QWidget::hideEvent(event);
}

void GridItemResizeGrabView::endDrag()
{
    // A press released before the threshold ends nothing at the coordinator.
    const bool wasDragging = m_dragging;
    m_pressed = false;
    m_dragging = false;
    if (wasDragging && m_coordinator)
        m_coordinator->resizeEnded();
}

} // namespace kestrin
