#pragma once

#include "Kestrin/grid/GridItemFrame.h"

#include <QObject>
#include <QPointF>
#include <QSizeF>

namespace kestrin {

// The edge of an item that a resize handle sits on.
enum class ResizeHandlePosition { top, bottom, leading, trailing };

// The live size and location of an item that the user moves over a canvas in grid steps and
// resizes by its edges, and all the arithmetic of doing so. It copies the frame and constraints
// it is made from and never writes back to them; the host reads the published values when it
// wants to store a new frame.
//
// The locations are offsets of the item's centre from its layout position, y down.
class GridItemUserDragAndResizeCoordinator final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QPointF preciseObjectLocation READ preciseObjectLocation WRITE
            setPreciseObjectLocation NOTIFY preciseObjectLocationChanged)
    Q_PROPERTY(QPointF gridObjectLocation READ gridObjectLocation NOTIFY gridObjectLocationChanged)
    Q_PROPERTY(double objectWidth READ objectWidth NOTIFY objectWidthChanged)
    Q_PROPERTY(double objectHeight READ objectHeight NOTIFY objectHeightChanged)
    Q_PROPERTY(bool isResizing READ isResizing NOTIFY isResizingChanged)
public:
    // Drags start once the pointer is this far from where it was pressed, in points.
    static constexpr double kMinimumDragDistance = 10;

    GridItemUserDragAndResizeCoordinator(const GridItemFrameConstraints &constraints,
        const GridItemFrame &frame, QObject *parent = nullptr);

    double gridResolution() const { return m_gridResolution; }
    // The width of the handle bands and of the margins around the item: one grid step.
    double hitAreaThickness() const { return m_gridResolution; }
    double minWidth() const { return m_minWidth; }
    double maxWidth() const { return m_maxWidth; }
    double minHeight() const { return m_minHeight; }
    double maxHeight() const { return m_maxHeight; }

    QPointF preciseObjectLocation() const { return m_preciseObjectLocation; }
    QPointF gridObjectLocation() const { return m_gridObjectLocation; }
    double objectWidth() const { return m_objectWidth; }
    double objectHeight() const { return m_objectHeight; }
    bool isResizing() const { return m_isResizing; }

    // Every change of the precise location is followed by a snap to the grid.
    void setPreciseObjectLocation(QPointF location);
    // Up to the next grid line on each axis (ceiling); nothing while resizing.
    void snapToGrid();

    // A move drag at `location`, measured in the item's layout rectangle of `size`: the centre
    // follows the pointer.
    void moveChanged(QPointF location, QSizeF size);
    void moveEnded();
    // A resize drag of a handle with its translation measured in the handle's current
    // coordinates, so each change applies only what is not applied yet: whole grid steps of it
    // resize the item within its bounds, and the centre moves by half the change applied, so the
    // opposite edge stays.
    void resizeChanged(QPointF translation, ResizeHandlePosition position);
    // Also how a drag that ends without a release (grab lost, handle gone) ends.
    void resizeEnded();

    // Whether the item has handles on an axis: only when its bounds let it resize there.
    bool resizesHorizontally() const { return m_minWidth != m_maxWidth; }
    bool resizesVertically() const { return m_minHeight != m_maxHeight; }

    // The current values as a frame (at the snapped location).
    GridItemFrame frame() const;

    // r × ceil(v / r) on each axis.
    static QPointF snapped(QPointF location, double gridResolution);
    // d = r × round(t / r); the size moves by ±d within [min, max] (min first, then max) and
    // never below zero; the centre moves by half of the change applied.
    struct Resize
    {
        double size;
        double centreShift;
    };
    static Resize resized(
        double size, double translation, bool grows, double gridResolution, double min, double max);

signals:
    void preciseObjectLocationChanged();
    void gridObjectLocationChanged();
    void objectWidthChanged();
    void objectHeightChanged();
    void isResizingChanged();

private:
    void setGridObjectLocation(QPointF location);
    void setIsResizing(bool resizing);

    double m_gridResolution;
    QPointF m_preciseObjectLocation;
    QPointF m_gridObjectLocation;
    double m_minWidth;
    double m_objectWidth;
    double m_minHeight;
    double m_maxWidth;
    double m_objectHeight;
    double m_maxHeight;
    bool m_isResizing = false;
};

} // namespace kestrin
