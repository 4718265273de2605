/*
 * Holds an item's live size and two locations, precise and snapped to the grid, and changes them
 * as move and resize drags report in. Every precise-location change is followed by a snap that
 * sets the grid location, except while resizing, when a resize shifts the grid location directly
 * by half its size change. Each field change emits its own signal, which drives the views' layout.
 */
#include "Kestrin/grid/GridItemUserDragAndResizeCoordinator.h"

#include <algorithm>
#include <cmath>

namespace kestrin {

GridItemUserDragAndResizeCoordinator::GridItemUserDragAndResizeCoordinator(
    const GridItemFrameConstraints &constraints, const GridItemFrame &frame, QObject *parent)
    : QObject(parent), m_gridResolution(constraints.gridResolution().rawValue()),
      m_preciseObjectLocation(frame.location()), m_gridObjectLocation(frame.location()),
      m_minWidth(constraints.minWidth()), m_objectWidth(frame.width()),
      m_minHeight(constraints.minHeight()), m_maxWidth(constraints.maxWidth()),
      m_objectHeight(frame.height()), m_maxHeight(constraints.maxHeight())
{
}

QPointF GridItemUserDragAndResizeCoordinator::snapped(QPointF location, double r)
{
    // Ceiling on each axis: with r 10, (12, -17) becomes (20, -10).
    return QPointF(r * std::ceil(location.x() / r), r * std::ceil(location.y() / r));
}

GridItemUserDragAndResizeCoordinator::Resize GridItemUserDragAndResizeCoordinator::resized(
    double size, double translation, bool grows, double r, double min, double max)
{
    // With size 100, r 10 and bounds 50 to 120: a growing translation of 14 gives d 10, size 110,
    // shift 5; 37 gives 140, clamped to 120, shift 10; a leading drag of -14 gives d -10, size 110
    // and shift -5, so the centre moves left with the edge.
    const double d = r * std::round(translation / r);
    const double candidate = grows ? size + d : size - d;
    double clamped = candidate >= min ? candidate : min;
    clamped = clamped < max ? clamped : max;
    // Stored constraints may carry a negative bound; an item shrunk below nothing vanishes and
    // cannot be grabbed again.
    clamped = std::max(clamped, 0.0);
    // Half of what was applied, signed along the drag and unrounded: a bound off the grid leaves
    // an odd change, and rounding its half would move the opposite edge.
    const double applied = grows ? clamped - size : size - clamped;
    return {clamped, applied * 0.5};
}

void GridItemUserDragAndResizeCoordinator::setPreciseObjectLocation(QPointF location)
{
    if (location != m_preciseObjectLocation) {
        m_preciseObjectLocation = location;
        emit preciseObjectLocationChanged();
    }
    snapToGrid();
}

void GridItemUserDragAndResizeCoordinator::snapToGrid()
{
    // Held while resizing, so the half-step centre shifts of a resize are not snapped away.
    if (m_isResizing)
        return;
    setGridObjectLocation(snapped(m_preciseObjectLocation, m_gridResolution));
}

void GridItemUserDragAndResizeCoordinator::moveChanged(QPointF location, QSizeF size)
{
    setPreciseObjectLocation(
        QPointF(location.x() - size.width() * 0.5, location.y() - size.height() * 0.5));
}

void GridItemUserDragAndResizeCoordinator::moveEnded()
{
    // Puts the precise location back on the grid location, so the move layer lines up with the
    // frame again.
    setPreciseObjectLocation(m_gridObjectLocation);
}

void GridItemUserDragAndResizeCoordinator::resizeChanged(
    QPointF translation, ResizeHandlePosition position)
{
    // Set first; its signal hides the move layer, and a change that applies nothing returns with
    // resizing still set until resizeEnded.
    setIsResizing(true);
    const double r = m_gridResolution;
    switch (position) {
    case ResizeHandlePosition::leading:
    case ResizeHandlePosition::trailing: {
        const Resize next = resized(m_objectWidth, translation.x(),
            position == ResizeHandlePosition::trailing, r, m_minWidth, m_maxWidth);
        if (next.size == m_objectWidth)
            return;
        m_objectWidth = next.size;
        emit objectWidthChanged();
        setGridObjectLocation(m_gridObjectLocation + QPointF(next.centreShift, 0));
        break;
    }
    case ResizeHandlePosition::top:
    case ResizeHandlePosition::bottom: {
        const Resize next = resized(m_objectHeight, translation.y(),
            position == ResizeHandlePosition::bottom, r, m_minHeight, m_maxHeight);
        if (next.size == m_objectHeight)
            return;
        m_objectHeight = next.size;
        emit objectHeightChanged();
        setGridObjectLocation(m_gridObjectLocation + QPointF(0, next.centreShift));
        break;
    }
    }
}

void GridItemUserDragAndResizeCoordinator::resizeEnded()
{
    // Still resizing here, so the snap that follows the change leaves the location as it is.
    setPreciseObjectLocation(m_gridObjectLocation);
    setIsResizing(false);
}

GridItemFrame GridItemUserDragAndResizeCoordinator::frame() const
{
    return GridItemFrame(m_objectWidth, m_objectHeight, m_gridObjectLocation);
}

void GridItemUserDragAndResizeCoordinator::setGridObjectLocation(QPointF location)
{
    if (location == m_gridObjectLocation)
        return;
    m_gridObjectLocation = location;
    emit gridObjectLocationChanged();
}

void GridItemUserDragAndResizeCoordinator::setIsResizing(bool resizing)
{
    if (resizing == m_isResizing)
        return;
    m_isResizing = resizing;
    emit isResizingChanged();
}

} // namespace kestrin
