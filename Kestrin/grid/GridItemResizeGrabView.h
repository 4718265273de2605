#pragma once

#include "Kestrin/grid/GridItemUserDragAndResizeCoordinator.h"

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QWidget>

namespace kestrin {

// One edge handle of a grid item: a translucent red band that darkens under the pointer, shows
// the resize pointer for its axis, and resizes the item through the coordinator when dragged
// past the minimum distance. The drag's translation is measured in the handle's current
// coordinates (the handle moves with its edge), so each event applies only what is not yet
// applied. A drag that ends without a release still ends the resize.
class GridItemResizeGrabView final : public QWidget
{
    Q_OBJECT
public:
    GridItemResizeGrabView(GridItemUserDragAndResizeCoordinator *coordinator,
        ResizeHandlePosition position, QWidget *parent = nullptr);
    ~GridItemResizeGrabView() override;

    ResizeHandlePosition position() const { return m_position; }
    bool isHovering() const { return m_isHovering; }
    bool isDragging() const { return m_dragging; }

    // Red at 0.5 while hovered, 0.25 otherwise.
    static QColor fillColor(bool hovering);
    // The resize shape for the handle's axis.
    static QCursor cursorFor(ResizeHandlePosition position);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void endDrag();

    QPointer<GridItemUserDragAndResizeCoordinator> m_coordinator;
    const ResizeHandlePosition m_position;
    bool m_isHovering = false;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPoint;
};

} // namespace kestrin
