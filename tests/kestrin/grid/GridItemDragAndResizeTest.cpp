// Moving and resizing a grid item: the coordinator's arithmetic on plain numbers, and the pieces
// on a canvas driven by synthetic pointer events through the hosting window.
#include "Kestrin/grid/GridItemUserDragAndResize.h"
#include "Kestrin/windows/InvisibleHitArea.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrin;
using Coordinator = GridItemUserDragAndResizeCoordinator;
using P = ResizeHandlePosition;

namespace {

Coordinator make(GridResolution grid, double w, double h, double minW, double maxW, double minH,
    double maxH, QPointF location = {})
{
    return Coordinator(
        GridItemFrameConstraints(grid, minW, maxW, minH, maxH), GridItemFrame(w, h, location));
}

TEST(GridItemCoordinator, CopiesItsFrameAndSnapsOnlyOnTheFirstMove)
{
    auto c = make(GridResolution::x16, 96, 64, 64, 128, 48, 96, {5, 7});
    EXPECT_EQ(c.gridResolution(), 16);
    EXPECT_EQ(c.hitAreaThickness(), 16);
    EXPECT_EQ(c.gridObjectLocation(), QPointF(5, 7)) << "drawn off the grid until moved";
    EXPECT_EQ(c.preciseObjectLocation(), QPointF(5, 7));
    EXPECT_FALSE(c.isResizing());

    struct Case
    {
        QPointF precise;
        QPointF snapped;
    };
    for (const Case &s : {Case {{1, -15}, {16, 0}}, Case {{16, 16}, {16, 16}},
             Case {{-17, 0.5}, {-16, 16}}, Case {{-32, -32}, {-32, -32}}}) {
        c.setPreciseObjectLocation(s.precise);
        EXPECT_EQ(c.gridObjectLocation(), s.snapped) << s.precise.x() << ", " << s.precise.y();
    }
    // A move follows the pointer's location in the layout rectangle; the end settles on the grid.
    c.moveChanged({100, 60}, {160, 128});
    EXPECT_EQ(c.preciseObjectLocation(), QPointF(20, -4));
    EXPECT_EQ(c.gridObjectLocation(), QPointF(32, 0));
    c.moveEnded();
    EXPECT_EQ(c.preciseObjectLocation(), QPointF(32, 0));
    EXPECT_EQ(c.gridObjectLocation(), QPointF(32, 0));
}

TEST(GridItemCoordinator, ResizesInWholeStepsWithinBoundsKeepingTheOppositeEdge)
{
    struct Case
    {
        const char *what;
        GridResolution grid;
        double size, min, max;
        P handle;
        double translation;
        double newSize;
        double shift;
    };
    const Case cases[] = {
        {"trailing 7: under half a step", GridResolution::x16, 96, 64, 128, P::trailing, 7, 96, 0},
        {"trailing 8", GridResolution::x16, 96, 64, 128, P::trailing, 8, 112, 8},
        {"leading -8", GridResolution::x16, 96, 64, 128, P::leading, -8, 112, -8},
        {"leading +20 shrinks", GridResolution::x16, 96, 64, 128, P::leading, 20, 80, 8},
        {"trailing to the maximum", GridResolution::x16, 96, 64, 128, P::trailing, 100, 128, 16},
        {"trailing below the minimum", GridResolution::x16, 96, 64, 128, P::trailing, -100, 64,
            -16},
        // Clamped to 120: the centre moves by half of the 20 applied, not of the 40 asked.
        {"bottom 40 clamped", GridResolution::x10, 100, 80, 120, P::bottom, 40, 120, 10},
        {"top -20", GridResolution::x10, 100, 80, 120, P::top, -20, 120, -10},
        {"top at the maximum: nothing", GridResolution::x10, 120, 80, 120, P::top, -30, 120, 0},
        // A bound off the grid: 5 applied, so the centre moves by 2.5 and the leading edge stays.
        {"trailing to an odd maximum", GridResolution::x10, 100, 80, 105, P::trailing, 30, 105,
            2.5},
        {"leading to an odd maximum", GridResolution::x10, 100, 80, 105, P::leading, -30, 105,
            -2.5},
        // A negative minimum (stored JSON may hold one) still stops at nothing.
        {"leading past a negative minimum", GridResolution::x10, 30, -50, 120, P::leading, 200, 0,
            15},
        {"bottom with negative bounds", GridResolution::x10, 20, -50, -10, P::bottom, -100, 0, -10},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        const bool horizontal = k.handle == P::leading || k.handle == P::trailing;
        auto c = horizontal ? make(k.grid, k.size, 50, k.min, k.max, 50, 50)
                            : make(k.grid, 50, k.size, 50, 50, k.min, k.max);
        QSignalSpy widths(&c, &Coordinator::objectWidthChanged);
        QSignalSpy heights(&c, &Coordinator::objectHeightChanged);
        c.resizeChanged(
            horizontal ? QPointF(k.translation, 3) : QPointF(3, k.translation), k.handle);
        EXPECT_TRUE(c.isResizing());
        EXPECT_EQ(horizontal ? c.objectWidth() : c.objectHeight(), k.newSize);
        EXPECT_EQ(horizontal ? c.objectHeight() : c.objectWidth(), 50) << "the other axis stays";
        const QPointF expected = horizontal ? QPointF(k.shift, 0) : QPointF(0, k.shift);
        EXPECT_EQ(c.gridObjectLocation(), expected);
        EXPECT_EQ(widths.count() + heights.count(), k.newSize == k.size ? 0 : 1);
        // While resizing the precise location is left alone and no snap happens.
        EXPECT_EQ(c.preciseObjectLocation(), QPointF());
    }
}

TEST(GridItemCoordinator, ResizeEndKeepsAHalfStepCentreUntilTheNextMove)
{
    auto c = make(GridResolution::x10, 100, 100, 80, 120, 80, 120);
    QSignalSpy resizing(&c, &Coordinator::isResizingChanged);
    c.resizeChanged({0, 40}, P::bottom);
    c.resizeChanged({0, 0}, P::bottom);
    EXPECT_EQ(resizing.count(), 1);
    c.resizeEnded();
    EXPECT_FALSE(c.isResizing());
    EXPECT_EQ(resizing.count(), 2);
    EXPECT_EQ(c.gridObjectLocation(), QPointF(0, 10));
    EXPECT_EQ(c.preciseObjectLocation(), QPointF(0, 10));
    // From 5 (half a step) a move snaps up again.
    c.resizeChanged({-10, 0}, P::leading);
    c.resizeEnded();
    EXPECT_EQ(c.gridObjectLocation(), QPointF(-5, 10));
    c.moveEnded();
    EXPECT_EQ(c.gridObjectLocation(), QPointF(0, 10));
    EXPECT_EQ(c.frame(), GridItemFrame(110, 120, QPointF(0, 10)));
}

// The layout of the pieces for each combination of resizable axes, editing and resizing: handles
// only where the item can resize, and the move layer only while editing and not resizing.
TEST(GridItemDragAndResize, LayoutHasHandlesOnlyWhereTheBoundsAllowAndTheMoveLayerWhenEditing)
{
    const auto l = [](bool horizontal, bool vertical, bool resizable, bool editing, bool resizing) {
        return GridItemUserDragAndResize::layout({200, 150}, 96, 64, 16, {16, 0}, {5, 3},
            horizontal, vertical, resizable, editing, resizing);
    };
    const auto full = l(true, true, true, true, false);
    EXPECT_EQ(full.frame, QRectF(200 - 80 + 16, 150 - 64, 160, 128));
    EXPECT_EQ(full.content, QRectF(16, 16, 128, 96));
    EXPECT_EQ(full.handles[0], QRectF(16, 0, 128, 16)); // top
    EXPECT_EQ(full.handles[1], QRectF(16, 112, 128, 16)); // bottom
    EXPECT_EQ(full.handles[2], QRectF(0, 16, 16, 96)); // leading
    EXPECT_EQ(full.handles[3], QRectF(144, 16, 16, 96)); // trailing
    // Inset by a step so the handles stay reachable, and moved by the precise location.
    EXPECT_EQ(full.moveLayer, QRectF(120 + 16 + 5, 86 + 16 + 3, 128, 96));

    const auto fixedWidth = l(false, true, true, true, false);
    EXPECT_TRUE(fixedWidth.handles[2].isEmpty());
    EXPECT_TRUE(fixedWidth.handles[3].isEmpty());
    EXPECT_FALSE(fixedWidth.handles[0].isEmpty());
    const auto notResizable = l(true, true, false, true, false);
    for (const QRectF &h : notResizable.handles)
        EXPECT_TRUE(h.isEmpty());
    EXPECT_EQ(notResizable.moveLayer, QRectF(125, 89, 160, 128)) << "the whole padded area";
    EXPECT_TRUE(l(true, true, true, true, true).moveLayer.isEmpty()) << "gone while resizing";
    const auto notEditing = l(true, true, true, false, false);
    EXPECT_TRUE(notEditing.moveLayer.isEmpty());
    for (const QRectF &h : notEditing.handles)
        EXPECT_TRUE(h.isEmpty());
    EXPECT_EQ(GridItemFrameView::backgroundColor(false).alpha(), 0);
    EXPECT_EQ(GridItemFrameView::backgroundColor(true), QColor(255, 204, 0));
}

// A canvas with one item (grid 16, 96 × 64, widths 64…128, heights 48…96) laid out at (300, 200).
class Canvas
{
public:
    explicit Canvas(bool resizable = true)
        : coordinator(GridItemFrameConstraints(GridResolution::x16, 64, 128, 48, 96),
            GridItemFrame(96, 64, {}))
    {
        window.resize(600, 400);
        content = new QWidget;
        item = new GridItemUserDragAndResize(&window, content, &coordinator, resizable, true);
        item->setLayoutCenter({300, 200});
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Sends a pointer event at a window position, as the window system would.
    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, at, window.mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(window.windowHandle(), &e);
    }
    void press(QPointF at) { send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void drag(QPointF at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void release(QPointF at) { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    // The centre of a widget, in window coordinates.
    QPointF centreOf(const QWidget *w) const
    {
        return QPointF(w->mapTo(&window, QPoint(0, 0)))
            + QPointF(w->width() / 2.0, w->height() / 2.0);
    }

    Coordinator coordinator;
    QWidget window;
    QWidget *content = nullptr;
    GridItemUserDragAndResize *item = nullptr;
};

TEST(GridItemDragAndResize, TrailingHandleDragAppliesOnceWhateverEventsFollowInPlace)
{
    Canvas canvas;
    GridItemResizeGrabView *trailing = canvas.item->handle(P::trailing);
    ASSERT_TRUE(trailing->isVisible());
    EXPECT_EQ(trailing->cursor().shape(), GridItemResizeGrabView::cursorFor(P::trailing).shape());
    const QPointF start = canvas.centreOf(trailing);
    canvas.press(start);
    canvas.drag(start + QPointF(9, 0)); // under the 10-point start
    EXPECT_FALSE(canvas.coordinator.isResizing());
    EXPECT_EQ(canvas.coordinator.objectWidth(), 96);
    canvas.drag(start + QPointF(12, 0)); // d = 16
    EXPECT_TRUE(canvas.coordinator.isResizing());
    EXPECT_EQ(canvas.coordinator.objectWidth(), 112);
    EXPECT_FALSE(canvas.item->moveLayer()->isVisible()) << "no move layer while resizing";
    // The handle moved with the edge: more events at the same place apply nothing more.
    for (int i = 0; i < 5; ++i)
        canvas.drag(start + QPointF(12, 0));
    EXPECT_EQ(canvas.coordinator.objectWidth(), 112);
    EXPECT_EQ(canvas.coordinator.gridObjectLocation(), QPointF(8, 0));
    // The leading edge stayed where it was.
    EXPECT_EQ(canvas.item->frameView()->geometry().left(), 300 - (96 + 64) / 2);
    canvas.release(start + QPointF(12, 0));
    EXPECT_FALSE(canvas.coordinator.isResizing());
    EXPECT_TRUE(canvas.item->moveLayer()->isVisible());
}

TEST(GridItemDragAndResize, AResizeThatLosesItsHandleStillEnds)
{
    Canvas canvas;
    GridItemResizeGrabView *bottom = canvas.item->handle(P::bottom);
    const QPointF start = canvas.centreOf(bottom);
    canvas.press(start);
    canvas.drag(start + QPointF(0, 20));
    EXPECT_TRUE(canvas.coordinator.isResizing());
    EXPECT_EQ(canvas.coordinator.objectHeight(), 80);
    // Editing ends mid-drag: the handles go, and with them the drag.
    canvas.item->setEditing(false);
    EXPECT_FALSE(canvas.coordinator.isResizing());
    canvas.item->setEditing(true);
    EXPECT_TRUE(canvas.item->moveLayer()->isVisible()) << "the move layer is back";

    // A release that went elsewhere shows as a move without the button.
    const QPointF again = canvas.centreOf(bottom);
    canvas.press(again);
    canvas.drag(again + QPointF(0, 12));
    EXPECT_TRUE(canvas.coordinator.isResizing());
    canvas.send(QEvent::MouseMove, again + QPointF(0, 12), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(canvas.coordinator.isResizing());
}

TEST(GridItemDragAndResize, MoveDragFollowsThePointerWithoutOscillatingAndSnapsAtTheEnd)
{
    Canvas canvas;
    QWidget *layer = canvas.item->moveLayer();
    ASSERT_TRUE(layer->isVisible());
    EXPECT_EQ(layer->cursor().shape(), Qt::OpenHandCursor);
    // Grab the layer at the layout rectangle's centre, so the item does not jump.
    const QPointF start(300, 200);
    canvas.press(start);
    std::vector<QPointF> precise;
    QObject::connect(&canvas.coordinator, &Coordinator::preciseObjectLocationChanged,
        [&] { precise.push_back(canvas.coordinator.preciseObjectLocation()); });
    for (int step = 1; step <= 5; ++step) {
        canvas.drag(start + QPointF(step * 7, step * 3));
        canvas.drag(start + QPointF(step * 7, step * 3)); // the same place again
    }
    // Each position once, none repeated back and forth.
    ASSERT_EQ(precise.size(), 4u) << "the first 7 points are under the drag's start";
    EXPECT_EQ(precise.front(), QPointF(14, 6));
    EXPECT_EQ(precise.back(), QPointF(35, 15));
    EXPECT_EQ(canvas.coordinator.gridObjectLocation(), QPointF(48, 16));
    EXPECT_EQ(layer->geometry().topLeft(), QPoint(300 - 80 + 16 + 35, 200 - 64 + 16 + 15));
    canvas.release(start + QPointF(35, 15));
    EXPECT_EQ(canvas.coordinator.preciseObjectLocation(), QPointF(48, 16));
    EXPECT_EQ(canvas.item->frameView()->geometry().topLeft(), QPoint(300 - 80 + 48, 200 - 64 + 16));
}

TEST(GridItemDragAndResize, DeletingAnItemMidDragLeavesNothingOnTheCanvas)
{
    Canvas canvas;
    QPointer<QWidget> content = canvas.content;
    const QPointF start = canvas.centreOf(canvas.item->handle(P::bottom));
    canvas.press(start);
    canvas.drag(start + QPointF(0, 20));
    ASSERT_TRUE(canvas.coordinator.isResizing());
    delete canvas.item;
    EXPECT_TRUE(canvas.window.findChildren<QObject *>().isEmpty());
    EXPECT_TRUE(content.isNull()) << "the item owns its content";
    EXPECT_FALSE(canvas.coordinator.isResizing()) << "the drag ended with its handle";
    // The coordinator no longer drives anything.
    canvas.coordinator.setPreciseObjectLocation({64, 64});
    EXPECT_EQ(canvas.coordinator.gridObjectLocation(), QPointF(64, 64));
}

TEST(GridItemDragAndResize, WithoutResizingTheMoveLayerCoversThePaddedAreaAndNoHandleShows)
{
    Canvas canvas(false);
    for (P p : {P::top, P::bottom, P::leading, P::trailing})
        EXPECT_FALSE(canvas.item->handle(p)->isVisible());
    EXPECT_EQ(canvas.item->moveLayer()->geometry(), canvas.item->frameView()->geometry());
    canvas.item->setEditing(false);
    EXPECT_FALSE(canvas.item->moveLayer()->isVisible());
}

} // namespace
