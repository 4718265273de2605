// The inspector column: its width rule as a table, and drags of its leading edge on a window
// that keeps the column at its trailing side, driven through the window on the fake clock.
#include "Kestrin/grid/MacInspectorWrapper.h"
#include "platform/testing/VirtualTime.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using kestrin::MacInspectorWrapper;

namespace {

TEST(MacInspectorWrapper, WidthsAreClampedAndRoundedToATenth)
{
    struct Case
    {
        double requested;
        double written;
    };
    for (const Case &c : {Case {100, 192.0}, Case {191.99, 192.0}, Case {192, 192.0},
             Case {900, 368.0}, Case {368.04, 368.0}, Case {250.04, 250.0}, Case {250.05, 250.1},
             Case {-1e300, 192.0}, Case {1e300, 368.0}, Case {std::nan(""), 192.0}}) {
        EXPECT_EQ(MacInspectorWrapper::clampedWidth(c.requested), c.written) << c.requested;
    }
}

// A 700-wide window whose layout keeps the column at the trailing edge.
class Column
{
public:
    explicit Column(double width = 250, bool divider = true) : m_width(width)
    {
        window.resize(700, 300);
        auto *layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addStretch(1);
        contents = new QWidget;
        wrapper = new MacInspectorWrapper(contents, divider,
            {[this] { return m_width; },
                [this](double w) {
                    m_width = w;
                    writes.push_back(w);
                }},
            &time);
        layout->addWidget(wrapper);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, at, window.mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(window.windowHandle(), &e);
        QCoreApplication::processEvents(); // the layout follows a new width
    }
    void press(QPointF at) { send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void drag(QPointF at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void release(QPointF at) { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    // The middle of the handle, in window coordinates.
    QPointF handlePoint() const
    {
        return QPointF(wrapper->handle()->mapTo(&window, QPoint(0, 0))) + QPointF(4, 150);
    }
    double width() const { return m_width; }
    // Time passes on the fake clock, and the window lays itself out as it would between events.
    void advance(double seconds)
    {
        time.advance(seconds);
        QCoreApplication::processEvents();
    }

    platform::testing::VirtualTime time;
    QWidget window;
    QWidget *contents = nullptr;
    MacInspectorWrapper *wrapper = nullptr;
    std::vector<double> writes;

private:
    double m_width;
};

TEST(MacInspectorWrapper, DraggingTheEdgeLeftWidensOnceWithWhateverEventsFollowInPlace)
{
    Column column;
    EXPECT_EQ(column.wrapper->width(), 250);
    EXPECT_EQ(column.wrapper->geometry().right(), 699) << "at the trailing edge";
    const QPointF start = column.handlePoint();
    column.press(start);
    column.drag(start - QPointF(20, 0));
    EXPECT_TRUE(column.writes.empty()) << "written 5 ms after the last change";
    column.advance(0.005);
    EXPECT_EQ(column.writes, std::vector<double> {270.0});
    EXPECT_EQ(column.wrapper->width(), 270);
    // The handle moved with the edge: further events in place write nothing more.
    for (int i = 0; i < 3; ++i) {
        column.drag(start - QPointF(20, 0));
        column.advance(0.005);
    }
    EXPECT_EQ(column.writes, std::vector<double> {270.0});
    column.release(start - QPointF(20, 0));
}

TEST(MacInspectorWrapper, ABurstWritesOnceTheLastWidthAndShortDragsNothing)
{
    Column column;
    const QPointF start = column.handlePoint();
    column.press(start);
    column.drag(start + QPointF(9, 0)); // under 10 points
    column.advance(0.01);
    EXPECT_TRUE(column.writes.empty());
    // Within 5 ms of each other: only the last runs.
    column.drag(start + QPointF(12, 0));
    column.advance(0.002);
    column.drag(start + QPointF(30, 0));
    column.advance(0.002);
    column.drag(start + QPointF(41, 0));
    column.advance(0.005);
    EXPECT_EQ(column.writes, std::vector<double> {209.0});
    column.release(start);

    // Far either way: the limits exactly; an unchanged width is not written again.
    Column far;
    const QPointF edge = far.handlePoint();
    far.press(edge);
    far.drag(edge + QPointF(300, 0));
    far.advance(0.005);
    EXPECT_EQ(far.writes, std::vector<double> {192.0});
    far.release(edge + QPointF(300, 0));
    const QPointF moved = far.handlePoint();
    far.press(moved);
    far.drag(moved + QPointF(40, 0)); // still below the minimum
    far.advance(0.005);
    EXPECT_EQ(far.writes, std::vector<double> {192.0});
    far.drag(moved - QPointF(400, 0));
    far.advance(0.005);
    EXPECT_EQ(far.writes, (std::vector<double> {192.0, 368.0}));
}

TEST(MacInspectorWrapper, DividerIsOptionalAndTheHandleWorksWithoutIt)
{
    Column column(300, false);
    const QImage image = column.wrapper->grab().toImage();
    EXPECT_EQ(image.pixel(0, 100), image.pixel(5, 100));
    const QPointF start = column.handlePoint();
    column.press(start);
    column.drag(start - QPointF(15, 0));
    column.advance(0.005);
    EXPECT_EQ(column.writes, std::vector<double> {315.0});

    Column divided(300, true);
    const QImage withDivider = divided.wrapper->grab().toImage();
    EXPECT_NE(withDivider.pixel(0, 100), withDivider.pixel(5, 100));
}

} // namespace
