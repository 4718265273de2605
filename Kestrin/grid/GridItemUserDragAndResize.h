#pragma once

#include "Kestrin/grid/GridItemResizeGrabView.h"
#include "Kestrin/grid/GridItemUserDragAndResizeCoordinator.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <array>

namespace kestrin {

class InvisibleHitArea;

// The item's frame on the canvas: the content in its live size with a margin of one grid step,
// a yellow background while editing, and the edge handles.
class GridItemFrameView final : public QWidget
{
    Q_OBJECT
public:
    explicit GridItemFrameView(QWidget *parent = nullptr);

    bool isEditing() const { return m_isEditing; }
    void setEditing(bool editing);
    // Yellow while editing, clear otherwise.
    static QColor backgroundColor(bool editing);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isEditing = false;
};

// Lets the user move an item over a canvas in grid steps and resize it by its edges. Qt clips a
// child to its parent, so the pieces are laid out on the canvas the host gives: the item frame
// (content, background and handles) at the item's layout rectangle moved by the snapped
// location, and above it the move layer, an invisible hit area moved by the precise location.
// The move drag is measured in the layout rectangle, which stays put, so the moving layer does
// not feed back into its own drag.
//
// The host places the item by the centre of its layout rectangle, whose size is the item's live
// size plus four grid steps each way (a margin and a handle band on every edge).
//
// The item takes the content widget over: deleting the item removes its pieces from the canvas
// and deletes the content with them.
class GridItemUserDragAndResize final : public QObject
{
    Q_OBJECT
public:
    GridItemUserDragAndResize(QWidget *canvas, QWidget *content,
        GridItemUserDragAndResizeCoordinator *coordinator, bool isResizable, bool isEditing);
    ~GridItemUserDragAndResize() override;

    void setLayoutCenter(QPointF center);
    QPointF layoutCenter() const { return m_layoutCenter; }
    void setResizable(bool resizable);
    void setEditing(bool editing);
    bool isResizable() const { return m_isResizable; }
    bool isEditing() const { return m_isEditing; }

    // The layout rectangle in canvas coordinates.
    QRectF layoutRect() const;
    // The rectangles the pieces take, for given values (canvas coordinates; handles in the item
    // frame's coordinates). An empty rectangle is a piece that is absent.
    struct Layout
    {
        QRectF frame;
        QRectF content;
        std::array<QRectF, 4> handles; // top, bottom, leading, trailing
        QRectF moveLayer;
    };
    static Layout layout(QPointF layoutCenter, double width, double height, double thickness,
        QPointF gridLocation, QPointF preciseLocation, bool resizesHorizontally,
        bool resizesVertically, bool isResizable, bool isEditing, bool isResizing);

    GridItemFrameView *frameView() const { return m_frame; }
    QWidget *moveLayer() const;
    GridItemResizeGrabView *handle(ResizeHandlePosition position) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void relayout();
    void applyLayout();
    void endMove();
    QPointF inLayoutRect(QPointF moveLayerPoint) const;

    QPointer<QWidget> m_canvas;
    QPointer<QWidget> m_content;
    QPointer<GridItemUserDragAndResizeCoordinator> m_coordinator;
    QPointer<GridItemFrameView> m_frame;
    QPointer<InvisibleHitArea> m_moveLayer;
    std::array<QPointer<GridItemResizeGrabView>, 4> m_handles;
    QPointF m_layoutCenter;
    bool m_isResizable;
    bool m_isEditing;
    bool m_layingOut = false;
    bool m_layoutAgain = false;
    bool m_movePressed = false;
    bool m_moving = false;
    QPointF m_movePress;
};

} // namespace kestrin
