/*
 * Watches a view and its top-level window to report hover, left-button presses and pointer
 * location into bindings. The filter on the view follows showing, hiding and reparenting. The
 * filter on the window feeds each move, crossing and click to pointerMoved(), which maps the
 * position into the view, tests it against trackingRect() and, for an oval, the ellipse. m_inside
 * and m_pressed remember whether the pointer is inside and whether a press began there.
 * NSCursorCoordinator holds two cursors and hover and press flags that signal only when they
 * change.
 */
#include "Kestrin/tracking/MouseTrackingArea.h"

#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>

namespace kestrin {

MouseTrackingArea::MouseTrackingArea(QWidget *view, BoolBinding mouseOver, BoolBinding mouseDown,
    Binding<QPointF> locationInWindow, unsigned options, bool trackingAreaIsOval)
    : QObject(view), m_view(view), m_mouseOver(std::move(mouseOver)),
      m_mouseDown(std::move(mouseDown)), m_location(std::move(locationInWindow)),
      m_options(options), m_oval(trackingAreaIsOval)
{
    view->installEventFilter(this);
    // The window handle may not exist yet; watchWindow() runs again when the view is shown,
    // reparented or gets a new native window.
    watchWindow();
}

QRectF MouseTrackingArea::trackingRect() const
{
    if (!m_view)
        return {};
    QRectF r(m_view->rect());
    if (!(m_options & TrackingOptions::inVisibleRect))
        return r;
    // What the ancestors clip away cannot be under the pointer as this view.
    QPointF origin;
    const QWidget *w = m_view;
    while (!w->isWindow() && w->parentWidget()) {
        origin += w->pos();
        const QWidget *parent = w->parentWidget();
        // A view at (10, 0) and 100 wide inside an 80-wide parent keeps x from 0 to 70.
        r = r.intersected(QRectF(parent->rect()).translated(-origin));
        w = parent;
    }
    return r;
}

bool MouseTrackingArea::ovalContains(const QRectF &bounds, QPointF point)
{
    const double rx = bounds.width() / 2, ry = bounds.height() / 2;
    // A zero, negative or NaN radius contains nothing.
    if (!(rx > 0) || !(ry > 0))
        return false;
    const double dx = (point.x() - bounds.center().x()) / rx;
    const double dy = (point.y() - bounds.center().y()) / ry;
    // Bounds 100 by 50 at the origin: (100, 25) gives dx 1 and dy 0, so a point on the rim counts
    // as inside.
    return dx * dx + dy * dy <= 1.0;
}

QPointF MouseTrackingArea::flipped(QPointF point, double height)
{
    // Height 100: (10, 30) becomes (10, 70).
    return QPointF(point.x(), height - point.y());
}

void MouseTrackingArea::watchWindow()
{
    QWindow *window = m_view ? m_view->window()->windowHandle() : nullptr;
    if (window == m_window)
        return;
    // Unhooks the previous window so a reparented view stops receiving its events.
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

bool MouseTrackingArea::isLive() const
{
    // A hidden view never counts the pointer as inside; unless activeAlways is set, the view's
    // window must also be active.
    return m_view && m_view->isVisible()
        && ((m_options & TrackingOptions::activeAlways) || m_view->isActiveWindow());
}

void MouseTrackingArea::pointerMoved(QPointF windowPosition, bool buttonsHeld)
{
    bool inside = false;
    QPointF p;
    if (isLive()) {
        p = m_view->mapFrom(m_view->window(), windowPosition);
        const QRectF r = trackingRect();
        // Half-open: a point on the right or bottom edge is outside.
        inside = p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
    }
    if (!inside) {
        if (m_inside)
            exited();
        return;
    }
    if (!m_inside) {
        m_inside = true;
        // An oval decides on the move that follows.
        if ((m_options & TrackingOptions::mouseEnteredAndExited) && !m_oval && m_mouseOver.set)
            m_mouseOver.set(true);
    }
    // Moves with a button held are drags, which a tracking area does not report as moves.
    if (!(m_options & TrackingOptions::mouseMoved) || buttonsHeld)
        return;
    if (m_oval) {
        const bool inOval = ovalContains(QRectF(m_view->rect()), p);
        if (m_mouseOver.set)
            m_mouseOver.set(inOval);
        // Outside the oval no location is written, so the last one inside remains.
        if (!inOval)
            return;
    }
    if (m_location.set)
        m_location.set(flipped(p, m_view->height()));
}

void MouseTrackingArea::exited()
{
    m_inside = false;
    if ((m_options & TrackingOptions::mouseEnteredAndExited) && m_mouseOver.set)
        m_mouseOver.set(false);
}

bool MouseTrackingArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::ParentChange:
        case QEvent::WinIdChange:
            watchWindow();
            break;
        case QEvent::Hide:
            // Hiding the view counts as leaving, so hover does not stay set on a hidden view.
            if (m_inside)
                exited();
            break;
        default:
            break;
        }
        // The view's events are only observed, never consumed.
        return false;
    }
    if (watched != m_window || !m_view)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto *e = static_cast<QMouseEvent *>(event);
        pointerMoved(e->position(), e->buttons() != Qt::NoButton);
        break;
    }
    case QEvent::Enter: {
        // A pointer that jumps into the window and rests there, or a window shown under a resting
        // pointer, brings the crossing and no move: the crossing's position is the move.
        // A plain QEvent of this type carries no position.
        if (const auto *e = dynamic_cast<QEnterEvent *>(event))
            pointerMoved(e->position(), e->buttons() != Qt::NoButton);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton)
            break;
        // Runs the crossing test first so a press on entry already finds m_inside set; it passes
        // buttons held so the press writes no location.
        pointerMoved(e->position(), true);
        if (m_inside && !m_pressed) {
            m_pressed = true;
            if (m_mouseDown.set)
                m_mouseDown.set(true);
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto *e = static_cast<QMouseEvent *>(event);
        pointerMoved(e->position(), true);
        // Releasing clears the press even when the pointer has left the view.
        if (e->button() == Qt::LeftButton && m_pressed) {
            m_pressed = false;
            if (m_mouseDown.set)
                m_mouseDown.set(false);
        }
        break;
    }
    case QEvent::Leave:
        if (m_inside)
            exited();
        break;
    default:
        break;
    }
    return false;
}

NSCursorCoordinator::NSCursorCoordinator(
    const QCursor &mouseOverCursor, const QCursor &mouseDownCursor, QObject *parent)
    : QObject(parent), m_mouseOverCursor(mouseOverCursor), m_mouseDownCursor(mouseDownCursor)
{
}

void NSCursorCoordinator::setMouseOver(bool value)
{
    // Setting the same value again emits nothing.
    if (m_mouseOver == value)
        return;
    m_mouseOver = value;
    emit mouseOverChanged();
}

void NSCursorCoordinator::setMouseDown(bool value)
{
    if (m_mouseDown == value)
        return;
    m_mouseDown = value;
    emit mouseDownChanged();
}

} // namespace kestrin
