// The value field: its row, its colours by focus, activity and contrast, the focus ring's
// animation, arrow-key stepping (also with real presses on a real server) and the trailing
// buttons.
#include "Kestrin/windows/ValueField.h"
#include "platform/desktop/LocalKeyMonitor.h"
#include "platform/testing/VirtualTime.h"
#include "tests/support/XTestInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using kestrin::Color;
using kestrin::ColorSchemeContrast;
using kestrin::ControlActiveState;
using kestrin::SystemEffect;
using kestrin::ValueField;

namespace {

// This filter counts Up key presses that reach the watched object. It returns false, so each event
// still goes on to its widget.
struct KeyPressCounter : QObject
{
    int upPresses = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Up)
            ++upPresses;
        return false;
    }
};

// Virtual time drives the animator, so a test steps the ring animation by hand. calls records the
// order in which the field's callbacks fire.
class ValueFieldTest : public ::testing::Test
{
protected:
    platform::testing::VirtualTime time;
    // The animator is declared after time because members initialise in declaration order and the
    // animator takes time's address.
    platform::Animator animator {&time};
    platform::LocalKeyMonitor monitor;
    QString text = QStringLiteral("12");
    QStringList calls;

    ValueField::Parameters parameters()
    {
        ValueField::Parameters p;
        p.localizedTitle = QStringLiteral("Width");
        // The binding reads and writes the fixture's text, so an edit shows up there at once.
        p.text = {[this] { return text; }, [this](const QString &t) { text = t; }};
        p.showsStepper = true;
        p.showsBorder = true;
        // record returns a closure that appends the given name to calls.
        const auto record = [this](const char *name) { return [this, name] { calls << name; }; };
        p.stepUpAction = record("stepUp");
        p.stepDownAction = record("stepDown");
        p.upArrowKeyAction = record("up");
        p.downArrowKeyAction = record("down");
        p.shiftUpArrowKeyAction = record("shiftUp");
        p.shiftDownArrowKeyAction = record("shiftDown");
        p.onFocusChanged = [this](bool f) { calls << (f ? "focus" : "blur"); };
        p.onEditingChanged = [this](bool e) { calls << (e ? "editing" : "done"); };
        p.contextButtonAction = record("context");
        return p;
    }
};

// A prefix or suffix label appears whenever one is given, even an empty one. The stepper reserves
// one 24-point box, and a context button reserves a second box only when its symbol is non-empty.
TEST_F(ValueFieldTest, TheRowHoldsOnlyWhatIsGivenAndReservesRoomForTheButtons)
{
    const struct
    {
        std::optional<QString> prefix, suffix;
        bool stepper;
        std::optional<QString> context;
        std::size_t boxes;
    } cases[] {
        {std::nullopt, std::nullopt, false, std::nullopt, 0},
        {QString(), QStringLiteral("pt"), true, std::nullopt, 1},
        {QStringLiteral("±"), std::nullopt, false, QString(), 0}, // empty symbol: no button
        {QStringLiteral("x"), QStringLiteral("px"), true, QStringLiteral("link"), 2},
    };
    for (const auto &c : cases) {
        ValueField::Parameters p = parameters();
        p.prefix = c.prefix;
        p.suffix = c.suffix;
        p.showsStepper = c.stepper;
        p.contextButtonSystemImage = c.context;
        ValueField field(p, monitor, animator);
        field.resize(180, 40);
        EXPECT_EQ(field.prefixLabel() != nullptr, c.prefix.has_value());
        EXPECT_EQ(field.suffixLabel() != nullptr, c.suffix.has_value());
        EXPECT_EQ(field.reservedBoxes().size(), c.boxes);
        for (QWidget *box : field.reservedBoxes())
            EXPECT_EQ(box->width(), 24);
        EXPECT_EQ(field.stepUpButton() != nullptr, c.stepper);
        // In the table, a context button only ever comes with a stepper, so two boxes mean the
        // context button exists.
        EXPECT_EQ(field.contextButton() != nullptr, c.boxes == 2);
        // The title is shown as the placeholder text.
        EXPECT_EQ(field.textField()->placeholderText(), "Width");
        EXPECT_EQ(field.textField()->text(), "12");
        if (field.prefixLabel()) { // the 2-point padding also around an empty prefix
            EXPECT_EQ(field.prefixLabel()->contentsMargins().right(), 2);
        }
    }
}

// Key and active states give the same look, and only inactive falls back to label colours with 0
// in the fourth slot. Increased contrast changes only the last entry, which becomes
// labelTextSecondary.
TEST_F(ValueFieldTest, ColoursFollowFocusActivityAndContrast)
{
    const auto accent = Color::controlAccent();
    const auto pressed = Color::controlAccent(SystemEffect::pressed);
    const struct
    {
        bool focused;
        ControlActiveState state;
        ColorSchemeContrast contrast;
        ValueField::Look look;
    } cases[] {
        {true, ControlActiveState::key, ColorSchemeContrast::standard,
            {pressed, accent, Color::Semantic::keyboardFocusIndicatorColor(), 1,
                accent.withOpacity(0.7)}},
        {true, ControlActiveState::active, ColorSchemeContrast::standard,
            {pressed, accent, Color::Semantic::keyboardFocusIndicatorColor(), 1,
                accent.withOpacity(0.7)}},
        {true, ControlActiveState::inactive, ColorSchemeContrast::standard,
            {Color::Semantic::labelTextPrimary(), Color::Semantic::labelTextSecondary(),
                Color::Semantic::unemphasizedSelectedContentBackgroundColor(), 0,
                Color::Semantic::controlBorder()}},
        {false, ControlActiveState::key, ColorSchemeContrast::standard,
            {Color::Semantic::labelTextPrimary(), Color::Semantic::labelTextSecondary(),
                Color::Semantic::keyboardFocusIndicatorColor(), 1,
                Color::Semantic::controlBorder()}},
        {true, ControlActiveState::key, ColorSchemeContrast::increased,
            {pressed, accent, Color::Semantic::keyboardFocusIndicatorColor(), 1,
                Color::Semantic::labelTextSecondary()}},
        {false, ControlActiveState::inactive, ColorSchemeContrast::increased,
            {Color::Semantic::labelTextPrimary(), Color::Semantic::labelTextSecondary(),
                Color::Semantic::unemphasizedSelectedContentBackgroundColor(), 0,
                Color::Semantic::labelTextSecondary()}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ValueField::look(c.focused, c.state, c.contrast), c.look)
            << c.focused << " " << int(c.state) << " " << int(c.contrast);
}

TEST_F(ValueFieldTest, TheRingGrowsInOnFocusAndLeavesAtOnce)
{
    // The target pairs a ring width with an opacity: a focused field aims at 8 points fully shown,
    // and an unfocused one at 32 points hidden.
    EXPECT_EQ(ValueField::ringTarget(true), (ValueField::RingTarget {8, 1}));
    EXPECT_EQ(ValueField::ringTarget(false), (ValueField::RingTarget {32, 0}));
    // The second argument is reduce motion. When it is set there is no animation either way;
    // otherwise focusing runs a 0.3 s curve and leaving has zero duration.
    EXPECT_FALSE(ValueField::ringAnimation(true, true));
    EXPECT_FALSE(ValueField::ringAnimation(false, true));
    EXPECT_EQ(ValueField::ringAnimation(true, false),
        platform::Animation::timingCurve(0.25, 1.0, 0.5, 1.0, 0.3));
    EXPECT_EQ(ValueField::ringAnimation(false, false)->duration, 0);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new ValueField(parameters(), monitor, animator, &window);
    auto *other = new QLineEdit(&window);
    layout->addWidget(field);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The field in the active window reports the key state.
    EXPECT_EQ(field->controlActiveState(), ControlActiveState::key);

    field->textField()->setFocus();
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(field->ringWidthTarget(), 8);
    // Right after focusing, the width still sits at the unfocused 32 and is heading for 8.
    EXPECT_EQ(field->ringWidth(), 32); // animating from the wide ring
    // 0.15 s is half of the 0.3 s curve, so the width lies strictly between the two ends.
    time.advance(0.15);
    EXPECT_GT(field->ringWidth(), 8);
    EXPECT_LT(field->ringWidth(), 32);
    // After 0.35 s in total the curve has finished, so the width rests at 8.
    time.advance(0.2);
    EXPECT_EQ(field->ringWidth(), 8);
    EXPECT_EQ(field->ringColorOpacity(), 1);

    other->setFocus();
    EXPECT_FALSE(field->isFocused());
    // runPending completes the zero-length leaving animation, which hides the ring.
    time.runPending();
    EXPECT_EQ(field->ringColorOpacity(), 0);
    // Focus and editing start together and end together, in this order.
    EXPECT_EQ(calls, (QStringList {"focus", "editing", "blur", "done"}));

    // Reduce motion: the ring jumps.
    kestrin::ViewEnvironment env = field->environment();
    // With reduce motion set, refocusing sets the width and opacity directly, and no animation is
    // left running.
    env.reduceMotion = true;
    field->setEnvironment(env);
    field->textField()->setFocus();
    EXPECT_EQ(field->ringWidth(), 8);
    EXPECT_EQ(field->ringColorOpacity(), 1);
    EXPECT_FALSE(field->isAnimating());
}

TEST_F(ValueFieldTest, ArrowsStepOnlyWhileFocusedAndNeverMoveTheCaret)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new ValueField(parameters(), monitor, animator, &window);
    auto *other = new QLineEdit(&window);
    layout->addWidget(field);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->textField()->setFocus();
    // Placing the caret at 1 lets the test show that the arrow keys do not move it.
    field->textField()->setCursorPosition(1);
    calls.clear();

    // Keys go through the window so they travel the application's normal routing to the focus
    // widget.
    QTest::keyClick(window.windowHandle(), Qt::Key_Up);
    QTest::keyClick(window.windowHandle(), Qt::Key_Down);
    QTest::keyClick(window.windowHandle(), Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(window.windowHandle(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(calls, (QStringList {"up", "down", "shiftUp", "shiftDown"}));
    EXPECT_EQ(field->textField()->cursorPosition(), 1);

    // Return commits nothing beyond what the binding already holds.
    QTest::keyClick(window.windowHandle(), Qt::Key_3);
    EXPECT_EQ(text, "132");
    QTest::keyClick(window.windowHandle(), Qt::Key_Return);
    EXPECT_EQ(text, "132");

    other->setFocus();
    calls.clear();
    // Unfocused, the arrow reaches the application: the other field receives it.
    KeyPressCounter counter;
    // Once the field has lost focus, the Up key reaches the other line edit and does not call any
    // of the field's actions.
    other->installEventFilter(&counter);
    QTest::keyClick(window.windowHandle(), Qt::Key_Up);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(counter.upPresses, 1);
}

// Another window of ours becoming active, or a popup opening over the field, leaves the field
// focused and editing; arrows typed there go there and not to the field.
TEST_F(ValueFieldTest, StaysFocusedWhileAnotherWindowOrAPopupHasTheKeyboard)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new ValueField(parameters(), monitor, animator, &window);
    layout->addWidget(field);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->textField()->setFocus();
    // Advancing one second lets the 0.3 s focus animation finish before the window switch.
    time.advance(1);
    calls.clear();

    QWidget panel; // as the colour panel would be
    auto *panelField = new QLineEdit(&panel);
    (new QVBoxLayout(&panel))->addWidget(panelField);
    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    ASSERT_TRUE(panelField->hasFocus());
    EXPECT_TRUE(field->isFocused());
    // While another window has the keyboard, the field stays focused but reports the active state
    // rather than key.
    EXPECT_EQ(field->controlActiveState(), ControlActiveState::active);
    KeyPressCounter counter;
    panelField->installEventFilter(&counter);
    QTest::keyClick(panel.windowHandle(), Qt::Key_Up);
    EXPECT_EQ(counter.upPresses, 1) << "the arrow reaches the other window";

    // Back in the field's window: the ring is there at once, not grown in again.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(field->isFocused());
    // Returning to the window shows the ring at its settled width with no grow-in animation.
    EXPECT_FALSE(field->isAnimating());
    EXPECT_EQ(field->ringWidth(), 8);
    QTest::keyClick(window.windowHandle(), Qt::Key_Up);
    EXPECT_EQ(calls, (QStringList {"up"})) << "no blur or done on the way";
    calls.clear();

    // A popup over the field, as its context menu: its arrows move through the menu.
    QMenu menu(&window);
    menu.addAction(QStringLiteral("Copy"));
    menu.addAction(QStringLiteral("Paste"));
    // The menu opens over the field while the field keeps its focus.
    menu.popup(window.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_TRUE(field->isFocused());
    QTest::keyClick(menu.windowHandle(), Qt::Key_Down);
    EXPECT_NE(menu.activeAction(), nullptr);
    menu.close();
    EXPECT_TRUE(field->isFocused());
    // The arrow went to the menu, and closing the menu sent no blur or done.
    EXPECT_TRUE(calls.isEmpty()) << calls.join(u',').toStdString();

    // Focus moving to another widget still ends editing.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto *other = new QLineEdit(&window);
    layout->addWidget(other);
    other->show();
    other->setFocus();
    EXPECT_FALSE(field->isFocused());
    // Focus moving to a sibling widget ends both focus and editing, in that order.
    EXPECT_EQ(calls, (QStringList {"blur", "done"}));
}

TEST_F(ValueFieldTest, ButtonsRunTheirActionsWithoutTakingFocus)
{
    ValueField::Parameters p = parameters();
    p.contextButtonSystemImage = QStringLiteral("link");
    p.prefix = QStringLiteral("W");
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new ValueField(p, monitor, animator, &window);
    layout->addWidget(field);
    window.resize(220, 60);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The window's first focus went to the field. Clearing it lets the test show that button
    // clicks do not bring focus back.
    field->textField()->clearFocus(); // the window gave the field its first focus
    ASSERT_FALSE(field->isFocused());
    calls.clear();

    QTest::mouseClick(field->stepUpButton(), Qt::LeftButton);
    QTest::mouseClick(field->stepDownButton(), Qt::LeftButton);
    QTest::mouseClick(field->contextButton(), Qt::LeftButton);
    EXPECT_EQ(calls, (QStringList {"stepUp", "stepDown", "context"}));
    EXPECT_FALSE(field->isFocused());
    // The context button sits at the trailing edge, the stepper left of it, both inside.
    const QRectF surface = field->surfaceRect();
    // geometry().right() is x + width − 1, hence the + 1. The context button ends 2 points inside
    // the surface's right edge.
    EXPECT_EQ(field->contextButton()->geometry().right() + 1, int(surface.right() - 2));
    EXPECT_LT(field->stepUpButton()->geometry().right(), field->contextButton()->geometry().left());
    EXPECT_EQ(field->stepUpButton()->width(), 24);

    // A tap on the prefix focuses the field.
    QTest::mouseClick(field->prefixLabel(), Qt::LeftButton);
    EXPECT_TRUE(field->isFocused());
    // The arrow-key observer must agree with the field, since arrows step the field only while it
    // is focused.
    EXPECT_TRUE(field->arrowKeyObserver().isFocused());
}

// Real presses on the test server: a field in a popup of its own (a panel that drops down) has
// the keyboard while its popup is the open one, so its arrows step it; a menu opened over a
// field, in a popup or in a plain window, takes the arrows instead.
class X11ValueField : public ValueFieldTest
{
protected:
    // X key codes of the arrows on an evdev keymap.
    static constexpr std::uint8_t kUp = 111, kDown = 116;
    // This sends real key events to the test server.
    testsupport::XTestInput input;

    // A tap is followed by a sync, so the key reaches the server before the test goes on waiting.
    void press(std::uint8_t key)
    {
        input.tap(key);
        input.sync();
    }
};

TEST_F(X11ValueField, ArrowsStepAFieldInItsOwnPopupAndMoveThroughAMenuOverIt)
{
    // Without a server connection, none of the presses below would arrive.
    ASSERT_TRUE(input.isConnected());
    for (const Qt::WindowType type : {Qt::Popup, Qt::Window}) {
        SCOPED_TRACE(type == Qt::Popup ? "field in a popup" : "field in a window");
        // The popup case shows a field whose own window is an open popup, and the other case a
        // plain top-level window.
        QWidget window(nullptr, type);
        auto *field = new ValueField(parameters(), monitor, animator, &window);
        (new QVBoxLayout(&window))->addWidget(field);
        window.move(200, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Only the plain window needs activating to get the keyboard. The popup gets it by being
        // opened.
        if (type == Qt::Window) {
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        }
        field->textField()->setFocus();
        // Real events arrive asynchronously, so the test polls rather than checking at once.
        ASSERT_TRUE(testsupport::waitUntil([&] { return field->isFocused(); }));
        field->textField()->setCursorPosition(1);
        calls.clear();

        press(kUp);
        EXPECT_TRUE(testsupport::waitUntil([&] { return calls.size() >= 1; }));
        press(kDown);
        EXPECT_TRUE(testsupport::waitUntil([&] { return calls.size() >= 2; }));
        // Pending events are delivered before the exact comparison, so no late step action is
        // missed.
        QApplication::processEvents();
        EXPECT_EQ(calls.join(u',').toStdString(), "up,down");
        EXPECT_EQ(field->textField()->cursorPosition(), 1);

        QMenu menu(&window);
        menu.addAction(QStringLiteral("Copy"));
        menu.addAction(QStringLiteral("Paste"));
        menu.popup(window.mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
        // The Down key selects an item in the menu and does not step the field. The field keeps
        // its focus throughout.
        press(kDown);
        EXPECT_TRUE(testsupport::waitUntil([&] { return menu.activeAction() != nullptr; }));
        EXPECT_EQ(calls.join(u',').toStdString(), "up,down");
        EXPECT_TRUE(field->isFocused());
        menu.close();
    }
}

} // namespace
