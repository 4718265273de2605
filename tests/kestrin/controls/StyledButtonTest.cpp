// The button that hosts a pluggable style: which style is in force, what it is handed, and how
// the outset, the hit area and the offset tracker behave.
#include "ControlsFixture.h"

#include "Kestrin/controls/StyledButton.h"
#include "Kestrin/tracking/MouseOffsetTracker.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <vector>

using namespace kestrin;

namespace {

// Records what its button hands it.
struct Journal
{
    // Names of style callbacks, in the order they arrived.
    std::vector<std::string> calls;
    // The down flag, environment and frame seen by the most recent paint.
    bool lastDown = false;
    ControlEnvironment lastEnvironment;
    QRectF lastFrame;
    // Tracker callbacks in arrival order.
    std::vector<bool> trackedOver;
    std::vector<QPointF> trackedOffsets;
};

// Test style with a fixed frame size and outset; it logs every hook into a shared Journal and
// paints its frame red.
class RecordingStyle final : public ButtonStyle
{
public:
    // Holds the Journal by reference, so the Journal must outlive the style; each test declares
    // its Journal before the button, so it is destroyed after it.
    RecordingStyle(Journal &journal, QSizeF size, QMargins outset = {})
        : m_journal(journal), m_size(size), m_outset(outset)
    {
    }
    void attach(StyledButton &) override { m_journal.calls.push_back("attach"); }
    void detach(StyledButton &) override { m_journal.calls.push_back("detach"); }
    QSizeF frameSize(const StyledButton &, const ControlEnvironment &) const override
    {
        return m_size;
    }
    // The outset is added around the frame in the size hint and shifts the frame handed to paint.
    QMargins outset(const ControlEnvironment &) const override { return m_outset; }
    void paint(QPainter &p, const QRectF &frame, const StyledButton &button,
        const ControlEnvironment &environment) override
    {
        m_journal.calls.push_back("paint");
        m_journal.lastDown = button.isDown();
        m_journal.lastEnvironment = environment;
        m_journal.lastFrame = frame;
        p.fillRect(frame, Qt::red);
    }
    void hoverChanged(StyledButton &, bool inside, const ControlEnvironment &) override
    {
        m_journal.calls.push_back(inside ? "enter" : "leave");
    }
    void environmentChanged(StyledButton &, const ControlEnvironment &) override
    {
        m_journal.calls.push_back("environment");
    }
    void shown(StyledButton &) override { m_journal.calls.push_back("shown"); }
    void hidden(StyledButton &) override { m_journal.calls.push_back("hidden"); }
    void trackedMouseOverChanged(StyledButton &, bool over) override
    {
        m_journal.trackedOver.push_back(over);
    }
    void trackedOffsetChanged(StyledButton &, QPointF offset) override
    {
        m_journal.trackedOffsets.push_back(offset);
    }

private:
    Journal &m_journal;
    QSizeF m_size;
    QMargins m_outset;
};

using StyledButtonTest = kestrintest::ControlsTest;

// Linear search of the call log.
bool contains(const std::vector<std::string> &calls, const char *what)
{
    return std::find(calls.begin(), calls.end(), what) != calls.end();
}

TEST_F(StyledButtonTest, ItsOwnStyleWinsOverTheInheritedOneWhichWinsOverThePlainLook)
{
    Journal own, inherited;
    StyledButton button(QStringLiteral("Add"), &host);
    // With no style of its own the button falls back to PlainButtonStyle, which still gives a
    // positive width.
    EXPECT_FALSE(button.hasOwnButtonStyle());
    EXPECT_NE(dynamic_cast<PlainButtonStyle *>(&button.buttonStyle()), nullptr);
    EXPECT_GT(button.sizeHint().width(), 0);

    button.setInheritedButtonStyle(std::make_unique<RecordingStyle>(inherited, QSizeF(30, 20)));
    EXPECT_EQ(button.sizeHint(), QSize(30, 20));
    // The inherited style is attached as it is handed over.
    EXPECT_TRUE(contains(inherited.calls, "attach"));
    EXPECT_FALSE(button.hasOwnButtonStyle());

    // Frame 40.2×24 with an outset of 2 left, 2 top, 2 right and 3 bottom: width ceil(40.2) + 2 +
    // 2 = 45 and height 24 + 2 + 3 = 29.
    button.setButtonStyle(
        std::make_unique<RecordingStyle>(own, QSizeF(40.2, 24), QMargins(2, 2, 2, 3)));
    EXPECT_TRUE(button.hasOwnButtonStyle());
    // Setting the button's own style detaches the inherited one.
    EXPECT_EQ(inherited.calls.back(), "detach");
    // The frame rounded up, with room for what is drawn outside it.
    EXPECT_EQ(button.sizeHint(), QSize(45, 29));

    // A container handing out its style again leaves a button with its own style alone.
    inherited.calls.clear();
    button.setInheritedButtonStyle(std::make_unique<RecordingStyle>(inherited, QSizeF(30, 20)));
    // The new inherited style is not even attached while the button's own style is present.
    EXPECT_TRUE(inherited.calls.empty());
    EXPECT_EQ(button.sizeHint(), QSize(45, 29));

    button.setButtonStyle(nullptr);
    EXPECT_EQ(own.calls.back(), "detach");
    // Clearing the own style with nullptr detaches it, and the size hint falls back to an
    // inherited 30×20.
    EXPECT_EQ(button.sizeHint(), QSize(30, 20));
}

TEST_F(StyledButtonTest, HandsTheStyleTheEnvironmentThePressedFlagAndThePointersComingsAndGoings)
{
    Journal j;
    StyledButton button(QStringLiteral("Go"), &host);
    button.setButtonStyle(
        std::make_unique<RecordingStyle>(j, QSizeF(40, 20), QMargins(2, 2, 2, 2)));
    // A 40×20 frame with 2 of outset on each side gives a 44×24 button.
    button.resize(button.sizeHint());

    render(button);
    EXPECT_FALSE(j.lastDown);
    // The frame handed to paint is offset by the outset's top-left corner.
    EXPECT_EQ(j.lastFrame, QRectF(2, 2, 40, 20));
    EXPECT_EQ(j.lastEnvironment.view.colorScheme, ColorScheme::light);

    button.setDown(true);
    render(button);
    EXPECT_TRUE(j.lastDown);

    ControlEnvironment::setColorScheme(&host, ColorScheme::dark);
    // A scheme switch reaches the style through environmentChanged before any repaint.
    EXPECT_TRUE(contains(j.calls, "environment"));
    render(button);
    EXPECT_TRUE(j.lastEnvironment.isDark());

    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    j.calls.clear();
    QCoreApplication::sendEvent(&button, &enter);
    QCoreApplication::sendEvent(&button, &leave);
    // hoverChanged is called once per event, in delivery order.
    EXPECT_EQ(j.calls, (std::vector<std::string> {"enter", "leave"}));
}

TEST_F(StyledButtonTest, ClicksLandOnTheFrameOnlyNotOnTheOutset)
{
    Journal j;
    StyledButton button(&host);
    button.setButtonStyle(
        std::make_unique<RecordingStyle>(j, QSizeF(40, 20), QMargins(3, 3, 3, 3)));
    // 46×26, with the frame running from (3, 3) to (43, 23).
    button.resize(button.sizeHint());
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    // (20, 12) is inside the frame, so clicked is emitted.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 12)); // the shadow's margin
    // The count stays at 1 because x 1 lies in the outset.
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(StyledButtonTest, TheHostedTrackerWritesToTheStyleUntilRemoved)
{
    Journal j;
    // A real top-level window so that mouse moves sent to its window handle reach the tracker.
    QWidget window;
    window.resize(200, 100);
    auto *button = new StyledButton(&window);
    button->setButtonStyle(std::make_unique<RecordingStyle>(j, QSizeF(100, 40)));
    button->setGeometry(50, 30, 100, 40);
    // Passing true creates the tracker, which offsetTracker() then returns.
    button->hostOffsetTracker(true);
    ASSERT_NE(button->offsetTracker(), nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Showing the window calls the style's shown hook.
    EXPECT_TRUE(contains(j.calls, "shown"));

    auto move = [&](QPointF at) {
        QMouseEvent e(QEvent::MouseMove, at, window.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
            Qt::NoModifier);
        // Sent to the QWindow, so Qt dispatches it to the widgets as it would a real pointer move.
        QCoreApplication::sendEvent(window.windowHandle(), &e);
    };
    move({60, 40}); // (10, 10) in the button
    ASSERT_EQ(j.trackedOver, std::vector<bool> {true});
    ASSERT_FALSE(j.trackedOffsets.empty());
    // The button at (50, 30), 100×40, has its centre at (50, 20) in its own coordinates; the
    // pointer at (10, 10) gives (10 − 50, 10 − 20) = (−40, −10), an offset from the frame's
    // centre.
    EXPECT_EQ(j.trackedOffsets.back(), QPointF(-40, -10));

    button->hostOffsetTracker(false);
    EXPECT_EQ(button->offsetTracker(), nullptr);
    // Removing the tracker reports once that the pointer is no longer over the button.
    EXPECT_EQ(j.trackedOver, (std::vector<bool> {true, false}));
    move({70, 40});
    // Later moves add no further offsets.
    EXPECT_EQ(j.trackedOffsets.size(), 1u);
}

} // namespace
