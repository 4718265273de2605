// The tracking area driven by synthetic pointer events sent to the hosting window, as the
// window system delivers them.
#include "Kestrin/tracking/MouseTrackingArea.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <variant>
#include <vector>

using namespace kestrin;

namespace {

// What the bindings received, in order.
struct Over
{
    bool value;
    bool operator==(const Over &) const = default;
};
struct Down
{
    bool value;
    bool operator==(const Down &) const = default;
};
struct At
{
    QPointF value;
    bool operator==(const At &) const = default;
};
using Write = std::variant<Over, Down, At>;

// A 300 × 200 window with a 100 × 80 view at (50, 40).
class Host
{
public:
    explicit Host(unsigned options = TrackingOptions::trackers, bool oval = false)
    {
        window.resize(300, 200);
        view = new QWidget(&window);
        view->setGeometry(50, 40, 100, 80);
        area = new MouseTrackingArea(view,
            {[this] { return over; },
                [this](bool v) {
                    over = v;
                    writes.push_back(Over {v});
                }},
            {[this] { return down; },
                [this](bool v) {
                    down = v;
                    writes.push_back(Down {v});
                }},
            {[this] { return location; },
                [this](QPointF p) {
                    location = p;
                    writes.push_back(At {p});
                }},
            options, oval);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(area->watchedWindow(), window.windowHandle());
    }

    // Window coordinates of a point given in the view's own (y down).
    void move(QPointF inView, Qt::MouseButtons held = Qt::NoButton)
    {
        send(QEvent::MouseMove, inView, Qt::NoButton, held);
    }
    void press(QPointF inView)
    {
        send(QEvent::MouseButtonPress, inView, Qt::LeftButton, Qt::LeftButton);
    }
    void release(QPointF inView)
    {
        send(QEvent::MouseButtonRelease, inView, Qt::LeftButton, Qt::NoButton);
    }
    void leaveWindow()
    {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(window.windowHandle(), &e);
    }
    std::vector<Write> take() { return std::exchange(writes, {}); }

    bool over = false;
    bool down = false;
    QPointF location;
    std::vector<Write> writes;
    // Declared after the state the bindings write: closing the window on destruction hides the
    // view, and the area reports that exit while the state must still be alive.
    QWidget window;
    QWidget *view = nullptr;
    MouseTrackingArea *area = nullptr;

private:
    void send(QEvent::Type type, QPointF inView, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        const QPointF local = inView + QPointF(view->pos());
        QMouseEvent e(type, local, window.mapToGlobal(local), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(window.windowHandle(), &e);
    }
};

TEST(MouseTrackingArea, RectangleWritesEnterEveryMoveFlippedAndExitKeepingTheLocation)
{
    Host host;
    host.move({-10, 10}); // outside: nothing
    EXPECT_TRUE(host.take().empty());
    host.move({10, 10});
    EXPECT_EQ(host.take(), (std::vector<Write> {Over {true}, At {{10, 70}}}));
    host.move({99.5, 79.5});
    host.move({99.5, 79.5}); // the area writes every move; the trackers look for changes
    EXPECT_EQ(host.take(), (std::vector<Write> {At {{99.5, 0.5}}, At {{99.5, 0.5}}}));
    host.move({100, 40}); // the right edge belongs to the neighbour
    EXPECT_EQ(host.take(), (std::vector<Write> {Over {false}}));
    EXPECT_EQ(host.location, QPointF(99.5, 0.5));
    // Leaving the window is leaving the view.
    host.move({50, 40});
    host.take();
    host.leaveWindow();
    EXPECT_EQ(host.take(), (std::vector<Write> {Over {false}}));
}

TEST(MouseTrackingArea, OvalCountsOnlyTheInscribedEllipseOfTheCurrentBounds)
{
    Host host(TrackingOptions::trackers, true);
    host.move({3, 3}); // in the bounds, outside the ellipse: hover false, no location
    EXPECT_EQ(host.take(), (std::vector<Write> {Over {false}}));
    host.move({50, 40});
    EXPECT_EQ(host.take(), (std::vector<Write> {Over {true}, At {{50, 40}}}));
    host.move({1, 40}); // on the ellipse's left end
    EXPECT_EQ(host.take(), (std::vector<Write> {Over {true}, At {{1, 40}}}));
    // Before anything was painted and after a resize alike, the ellipse is the bounds'.
    host.view->resize(200, 80);
    host.move({150, 40});
    EXPECT_EQ(host.take(), (std::vector<Write> {Over {true}, At {{150, 40}}}));
    host.move({196, 4});
    EXPECT_EQ(host.take(), (std::vector<Write> {Over {false}}));
    host.move({250, 40}); // the bounds left: exit writes false as well
    EXPECT_EQ(host.take(), (std::vector<Write> {Over {false}}));
}

TEST(MouseTrackingArea, PrimaryButtonDownInsideThenUpWhereverItIsReleased)
{
    Host host;
    host.press({-20, 10}); // outside
    host.release({-20, 10});
    EXPECT_TRUE(host.take().empty());
    host.move({20, 20});
    host.take();
    host.press({20, 20});
    // A drag is no move: the location stays while the button is held.
    host.move({30, 30}, Qt::LeftButton);
    host.release({200, 150});
    EXPECT_EQ(host.take(), (std::vector<Write> {Down {true}, Over {false}, Down {false}}));
    // Another button does nothing.
    host.move({20, 20});
    host.take();
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(70, 60),
        host.window.mapToGlobal(QPointF(70, 60)), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(host.window.windowHandle(), &right);
    EXPECT_TRUE(host.take().empty());
}

TEST(MouseTrackingArea, AChildLyingOverTheViewDoesNotHideThePointer)
{
    Host host;
    // A sibling stacked above the view, and a child of the view, both taking the pointer.
    auto *cover = new QWidget(&host.window);
    cover->setGeometry(40, 30, 120, 100);
    cover->setMouseTracking(true);
    cover->show();
    auto *child = new QWidget(host.view);
    child->setGeometry(0, 0, 100, 80);
    child->setMouseTracking(true);
    child->show();
    host.move({25, 25});
    EXPECT_EQ(host.take(), (std::vector<Write> {Over {true}, At {{25, 55}}}));
}

TEST(MouseTrackingArea, OptionsChooseWhatIsWrittenAndTheVisibleRectClips)
{
    {
        SCOPED_TRACE("without moves only the hover flag");
        Host host(TrackingOptions::mouseEnteredAndExited | TrackingOptions::activeAlways
            | TrackingOptions::inVisibleRect);
        host.move({10, 10});
        host.move({20, 10});
        host.move({-5, 10});
        EXPECT_EQ(host.take(), (std::vector<Write> {Over {true}, Over {false}}));
    }
    {
        SCOPED_TRACE("without enter and exit only locations");
        Host host(TrackingOptions::mouseMoved | TrackingOptions::activeAlways
            | TrackingOptions::inVisibleRect);
        host.move({10, 10});
        host.move({-5, 10});
        EXPECT_EQ(host.take(), (std::vector<Write> {At {{10, 70}}}));
    }
    {
        SCOPED_TRACE("the part a parent clips away is outside");
        Host host;
        host.view->move(250, 40); // 50 of its 100 points stick out of the 300-wide window
        host.move({40, 10});
        EXPECT_EQ(host.take(), (std::vector<Write> {Over {true}, At {{40, 70}}}));
        host.move({60, 10});
        EXPECT_EQ(host.take(), (std::vector<Write> {Over {false}}));
    }
    {
        SCOPED_TRACE("a hidden view is never inside");
        Host host;
        host.move({10, 10});
        host.take();
        host.view->hide();
        EXPECT_EQ(host.take(), (std::vector<Write> {Over {false}}));
        host.move({12, 10});
        EXPECT_TRUE(host.take().empty());
    }
}

TEST(NSCursorCoordinator, HoldsTwoShapesAndNotifiesFlagChangesOnly)
{
    NSCursorCoordinator coordinator(QCursor(Qt::PointingHandCursor), QCursor(Qt::ClosedHandCursor));
    EXPECT_EQ(coordinator.mouseOverCursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(coordinator.mouseDownCursor().shape(), Qt::ClosedHandCursor);
    EXPECT_FALSE(coordinator.mouseOver());
    EXPECT_FALSE(coordinator.mouseDown());
    int overChanges = 0, downChanges = 0;
    QObject::connect(&coordinator, &NSCursorCoordinator::mouseOverChanged, [&] { ++overChanges; });
    QObject::connect(&coordinator, &NSCursorCoordinator::mouseDownChanged, [&] { ++downChanges; });
    coordinator.setMouseOver(true);
    coordinator.setMouseOver(true);
    coordinator.setProperty("mouseDown", true);
    EXPECT_EQ(overChanges, 1);
    EXPECT_EQ(downChanges, 1);
    EXPECT_TRUE(coordinator.mouseDown());
}

} // namespace
