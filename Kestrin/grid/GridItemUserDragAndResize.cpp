/*
 * Builds an item's pieces on the canvas and keeps them in step with a coordinator. The constructor
 * puts the content inside a GridItemFrameView, adds four resize handles to that frame and an
 * invisible move layer on the canvas, and connects each coordinator change signal to relayout.
 * relayout feeds the coordinator's values through the static layout and places the widgets, hiding
 * any piece whose rectangle is empty. Mouse events on the move layer reach eventFilter, which
 * turns them into moveChanged and moveEnded calls; the coordinator's signals then lay everything
 * out again.
 */
#include "Kestrin/grid/GridItemUserDragAndResize.h"

#include "Kestrin/windows/InvisibleHitArea.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace kestrin {

namespace {

// Rounds each edge rather than the size, so rectangles that share an edge still meet: (0.4, 0.6,
// 10.2 × 10.2) has edges 0, 1, 11 and 11 and becomes QRect(0, 1, 11, 10).
QRect pixelRect(const QRectF &r)
{
    if (r.isEmpty())
        return {};
    const int left = int(std::lround(r.left())), top = int(std::lround(r.top()));
    return QRect(left, top, int(std::lround(r.right())) - left, int(std::lround(r.bottom())) - top);
}

// Same order as ResizeHandlePosition and Layout::handles, so a handle's index in m_handles equals
// its enum value, which handle() relies on.
constexpr std::array<ResizeHandlePosition, 4> kPositions {ResizeHandlePosition::top,
    ResizeHandlePosition::bottom, ResizeHandlePosition::leading, ResizeHandlePosition::trailing};

} // namespace

GridItemFrameView::GridItemFrameView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void GridItemFrameView::setEditing(bool editing)
{
    if (editing == m_isEditing)
        return;
    m_isEditing = editing;
    update();
}

QColor GridItemFrameView::backgroundColor(bool editing)
{
    return editing ? QColor(255, 204, 0) : QColor(Qt::transparent);
}

void GridItemFrameView::paintEvent(QPaintEvent *)
{
    if (!m_isEditing)
        return;
    QPainter p(this);
    p.fillRect(rect(), backgroundColor(true));
}

GridItemUserDragAndResize::GridItemUserDragAndResize(QWidget *canvas, QWidget *content,
    GridItemUserDragAndResizeCoordinator *coordinator, bool isResizable, bool isEditing)
    : QObject(canvas), m_canvas(canvas), m_content(content), m_coordinator(coordinator),
      m_isResizable(isResizable), m_isEditing(isEditing)
{
    m_frame = new GridItemFrameView(canvas);
    if (content)
        content->setParent(m_frame);
    for (std::size_t i = 0; i < kPositions.size(); ++i) {
        m_handles[i] = new GridItemResizeGrabView(coordinator, kPositions[i], m_frame);
        m_handles[i]->hide();
    }
    // A sibling of the frame on the canvas, raised on every layout, so it sits above the frame
    // wherever the two overlap.
    m_moveLayer = new InvisibleHitArea(canvas);
    m_moveLayer->setCursor(Qt::OpenHandCursor);
    m_moveLayer->installEventFilter(this);
    m_moveLayer->hide();

    const auto refresh = [this] { relayout(); };
    connect(coordinator, &GridItemUserDragAndResizeCoordinator::gridObjectLocationChanged, this,
        refresh);
    connect(coordinator, &GridItemUserDragAndResizeCoordinator::preciseObjectLocationChanged, this,
        refresh);
    connect(coordinator, &GridItemUserDragAndResizeCoordinator::objectWidthChanged, this, refresh);
    connect(coordinator, &GridItemUserDragAndResizeCoordinator::objectHeightChanged, this, refresh);
    connect(coordinator, &GridItemUserDragAndResizeCoordinator::isResizingChanged, this, refresh);
    relayout();
    m_frame->show();
}

GridItemUserDragAndResize::~GridItemUserDragAndResize()
{
    // Only a move that passed the drag threshold reports moveEnded, which puts the coordinator's
    // precise location back on the grid before the pieces go.
    endMove();
    // A handle that goes mid-drag ends its resize, and the coordinator's signals must not lay out
    // the pieces being deleted.
    if (m_coordinator)
        m_coordinator->disconnect(this);
    // The pieces live on the canvas, not under this object: without this they would stay there,
    // still wired to the coordinator. The content goes with the frame that holds it.
    delete m_moveLayer.data();
    delete m_frame.data();
}

QWidget *GridItemUserDragAndResize::moveLayer() const
{
    return m_moveLayer;
}

GridItemResizeGrabView *GridItemUserDragAndResize::handle(ResizeHandlePosition position) const
{
    return m_handles[std::size_t(position)];
}

void GridItemUserDragAndResize::setLayoutCenter(QPointF center)
{
    m_layoutCenter = center;
    relayout();
}

void GridItemUserDragAndResize::setResizable(bool resizable)
{
    m_isResizable = resizable;
    relayout();
}

void GridItemUserDragAndResize::setEditing(bool editing)
{
    m_isEditing = editing;
    relayout();
}

QRectF GridItemUserDragAndResize::layoutRect() const
{
    if (!m_coordinator)
        return {};
    const double t = m_coordinator->hitAreaThickness();
    // With width 100, height 50 and a step of 10 the rectangle is 140 × 90 around m_layoutCenter;
    // neither location enters, so it stays put during a drag.
    const QSizeF size(m_coordinator->objectWidth() + 4 * t, m_coordinator->objectHeight() + 4 * t);
    return QRectF(m_layoutCenter - QPointF(size.width() / 2, size.height() / 2), size);
}

GridItemUserDragAndResize::Layout GridItemUserDragAndResize::layout(QPointF layoutCenter,
    double width, double height, double t, QPointF gridLocation, QPointF preciseLocation,
    bool resizesHorizontally, bool resizesVertically, bool isResizable, bool isEditing,
    bool isResizing)
{
    Layout l;
    const QSizeF outer(width + 4 * t, height + 4 * t);
    const QRectF layoutRect(layoutCenter - QPointF(outer.width() / 2, outer.height() / 2), outer);
    // The frame follows the snapped location. With centre (200, 100) and the sizes above, the
    // frame at grid location (0, 0) is (130, 55, 140 × 90).
    l.frame = layoutRect.translated(gridLocation);
    // In frame coordinates one step in from each edge: (10, 10, 120 × 70) in the example, leaving
    // the outer step for the handle bands.
    l.content = QRectF(t, t, width + 2 * t, height + 2 * t);
    // Handles exist only while editing a resizable item, and only on an axis whose bounds allow
    // change; the rest stay empty and are hidden.
    if (isResizable && isEditing) {
        if (resizesVertically) {
            // Each band fills the outer step and stops one step short of the corners: top (10, 0,
            // 120 × 10), bottom (10, 80, 120 × 10).
            l.handles[0] = QRectF(t, 0, outer.width() - 2 * t, t);
            l.handles[1] = QRectF(t, outer.height() - t, outer.width() - 2 * t, t);
        }
        if (resizesHorizontally) {
            l.handles[2] = QRectF(0, t, t, outer.height() - 2 * t);
            l.handles[3] = QRectF(outer.width() - t, t, t, outer.height() - 2 * t);
        }
    }
    // No move layer during a resize; hiding it sends a Hide event, which ends any move in
    // progress.
    if (isEditing && !isResizing) {
        // A step in on a resizable item, so at rest the layer leaves the handle bands uncovered.
        const double inset = isResizable ? t : 0;
        l.moveLayer = layoutRect.adjusted(inset, inset, -inset, -inset).translated(preciseLocation);
    }
    return l;
}

void GridItemUserDragAndResize::relayout()
{
    if (!m_coordinator || !m_frame)
        return;
    // Hiding a handle mid-drag ends the resize, which asks for a layout again: finish this one
    // first, then lay out once more with the values that change left.
    if (m_layingOut) {
        m_layoutAgain = true;
        return;
    }
    m_layingOut = true;
    // Repeats while a nested request arrived during the pass, and stops if the coordinator or
    // frame has gone meanwhile.
    do {
        m_layoutAgain = false;
        applyLayout();
    } while (m_layoutAgain && m_coordinator && m_frame);
    m_layingOut = false;
}

void GridItemUserDragAndResize::applyLayout()
{
    const auto *c = m_coordinator.data();
    const Layout l
        = layout(m_layoutCenter, c->objectWidth(), c->objectHeight(), c->hitAreaThickness(),
            c->gridObjectLocation(), c->preciseObjectLocation(), c->resizesHorizontally(),
            c->resizesVertically(), m_isResizable, m_isEditing, c->isResizing());
    m_frame->setGeometry(pixelRect(l.frame));
    m_frame->setEditing(m_isEditing);
    if (m_content)
        m_content->setGeometry(pixelRect(l.content));
    for (std::size_t i = 0; i < m_handles.size(); ++i) {
        if (!m_handles[i])
            continue;
        if (l.handles[i].isEmpty()) {
            m_handles[i]->hide();
        } else {
            m_handles[i]->setGeometry(pixelRect(l.handles[i]));
            m_handles[i]->show();
            m_handles[i]->raise();
        }
    }
    if (m_moveLayer) {
        if (l.moveLayer.isEmpty()) {
            m_moveLayer->hide();
        } else {
            m_moveLayer->setGeometry(pixelRect(l.moveLayer));
            m_moveLayer->show();
            m_moveLayer->raise();
        }
    }
}

QPointF GridItemUserDragAndResize::inLayoutRect(QPointF moveLayerPoint) const
{
    // Example: layer at (140, 65), point (50, 20) and layout rectangle at (130, 55) give (60, 30).
    const QPointF onCanvas = QPointF(m_moveLayer->pos()) + moveLayerPoint;
    return onCanvas - layoutRect().topLeft();
}

void GridItemUserDragAndResize::endMove()
{
    const bool wasMoving = m_moving;
    m_movePressed = false;
    m_moving = false;
    if (wasMoving && m_coordinator)
        m_coordinator->moveEnded();
}

bool GridItemUserDragAndResize::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_moveLayer || !m_coordinator)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        m_movePressed = true;
        m_moving = false;
        // The press point is kept in layout-rectangle coordinates, against which each later move
        // is measured.
        m_movePress = inLayoutRect(e->position());
        return true;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (!m_movePressed)
            return false;
        if (!(e->buttons() & Qt::LeftButton)) {
            endMove();
            return true;
        }
        const QPointF location = inLayoutRect(e->position());
        const QPointF moved = location - m_movePress;
        // Moves closer than kMinimumDragDistance (10) to the press are eaten without moving the
        // item; 6 right and 8 down is exactly 10 and starts the drag. Once started, every move is
        // passed on.
        if (!m_moving
            && std::hypot(moved.x(), moved.y())
                < GridItemUserDragAndResizeCoordinator::kMinimumDragDistance)
            return true;
        m_moving = true;
        // The coordinator subtracts half the size, so the item's centre goes under the pointer: at
        // (100, 45) in a 140 × 90 rectangle the precise location becomes (30, 0).
        m_coordinator->moveChanged(location, layoutRect().size());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        endMove();
        return true;
    }
    // Returning false lets the layer handle its own Hide event as well.
    case QEvent::Hide:
        endMove();
        return false;
    default:
        return false;
    }
}

} // namespace kestrin
