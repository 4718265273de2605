// Key recording and arrow keys through the local key monitor, with real key presses delivered
// to a window.
#include "Kestrin/windows/KeyObserver.h"
#include "Kestrin/windows/ArrowKeyObserver.h"
#include "platform/NotificationCenter.h"
#include "platform/desktop/LocalKeyMonitor.h"
#include "platform/testing/LogCapture.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kestrin;

namespace {

// A window with a focused text field that shows which presses got through.
class KeyFixture : public ::testing::Test
{
protected:
    // Runs before every test: the window is shown and activated and the field takes focus. The
    // wait fails the test early if the window never becomes active, because the presses below are
    // sent to the window's handle and the field must hold focus to receive the presses that pass
    // through.
    void SetUp() override
    {
        m_field = new QLineEdit(&m_window);
        m_window.show();
        m_window.activateWindow();
        m_field->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }
    // Sends a real press and release to the window handle, so the local key monitor sees the key
    // before the focused field does.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_window.windowHandle(), key, modifiers);
    }

    // Members are built in declaration order, so the notification centre and monitor exist before
    // the window and outlive it.
    platform::NotificationCenter m_notifications;
    platform::LocalKeyMonitor m_monitor;
    QWidget m_window;
    QLineEdit *m_field = nullptr;
};

class KeyObserverRecording : public KeyFixture
{
};

TEST_F(KeyObserverRecording, ALetterIsRecordedLowerCasedAndConsumed)
{
    // The third argument is the starting recorded character. Later tests show it is kept when
    // recording ends without a letter.
    KeyObserver observer(m_monitor, m_notifications, std::nullopt, {});
    observer.setIsRecording(true);
    // Shift+A is stored as "a". The press ends recording, removes the observer's monitor and is
    // consumed, so the field stays empty.
    press(Qt::Key_A, Qt::ShiftModifier);
    EXPECT_EQ(observer.recordedKeyCharacter(), std::optional<QString>(QStringLiteral("a")));
    EXPECT_FALSE(observer.isRecording());
    EXPECT_FALSE(observer.hasMonitor());
    EXPECT_TRUE(m_field->text().isEmpty()) << "the press reached the field";
    // After recording, presses flow normally again.
    press(Qt::Key_B);
    EXPECT_EQ(m_field->text(), QStringLiteral("b"));
}

TEST_F(KeyObserverRecording, WIsRecordedLikeAnyLetter)
{
    KeyObserver observer(m_monitor, m_notifications, QStringLiteral("q"), {});
    // "w" is outside the standard characters yet is still recorded, so that list does not filter
    // what recording accepts.
    EXPECT_FALSE(KeyObserver::standardCharacters().contains(QStringLiteral("w")));
    observer.setIsRecording(true);
    press(Qt::Key_W);
    EXPECT_EQ(observer.recordedKeyCharacter(), std::optional<QString>(QStringLiteral("w")));
}

TEST_F(KeyObserverRecording, EscapeBackspaceAndArrowsEndRecordingAndPassThrough)
{
    m_field->setText(QStringLiteral("xyz"));
    m_field->setCursorPosition(3);
    KeyObserver observer(m_monitor, m_notifications, QStringLiteral("q"), {});
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Backspace, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,
             Qt::Key_Down}) {
        const int cursor = m_field->cursorPosition();
        const QString text = m_field->text();
        // Recording restarts on each pass because every one of these keys ends it without
        // replacing the stored "q". The field still receives the key: backspace deletes the last
        // character and left moves the cursor back one.
        observer.setIsRecording(true);
        press(key);
        EXPECT_FALSE(observer.isRecording()) << key;
        EXPECT_EQ(observer.recordedKeyCharacter(), std::optional<QString>(QStringLiteral("q")))
            << key;
        if (key == Qt::Key_Backspace)
            EXPECT_EQ(m_field->text(), text.left(text.size() - 1)) << "backspace was swallowed";
        if (key == Qt::Key_Left)
            EXPECT_EQ(m_field->cursorPosition(), cursor - 1) << "left arrow was swallowed";
    }
}

TEST_F(KeyObserverRecording, OnlyOneObserverRecordsAtATime)
{
    KeyObserver first(m_monitor, m_notifications, std::nullopt, {});
    KeyObserver second(m_monitor, m_notifications, std::nullopt, {});
    first.setIsRecording(true);
    // Starting the second recording stops the first and drops its monitor, so the K press reaches
    // only the second observer.
    second.setIsRecording(true);
    EXPECT_FALSE(first.isRecording());
    EXPECT_FALSE(first.hasMonitor());
    EXPECT_TRUE(second.isRecording());
    press(Qt::Key_K);
    EXPECT_EQ(second.recordedKeyCharacter(), std::optional<QString>(QStringLiteral("k")));
    EXPECT_EQ(first.recordedKeyCharacter(), std::nullopt);
}

TEST_F(KeyObserverRecording, ANotificationWithAnUnknownObjectChangesNothing)
{
    platform::testing::LogCapture log;
    KeyObserver observer(m_monitor, m_notifications, std::nullopt, {});
    observer.setIsRecording(true);
    // The posted object is the integer 42, not an observer, so the handler logs an error and
    // recording stays on. Stopping afterwards still removes the monitor, leaving the shared
    // monitor with no registrations.
    m_notifications.post(QString::fromLatin1(KeyObserver::kStartedRecordingNotification), 42);
    EXPECT_TRUE(observer.isRecording());
    EXPECT_TRUE(log.contains(QStringLiteral("Error: recordingEventReceived with unknown object")));
    observer.setIsRecording(false);
    EXPECT_FALSE(observer.hasMonitor());
    EXPECT_EQ(m_monitor.monitorCount(), 0u);
}

class ArrowKeys : public KeyFixture
{
protected:
    QStringList calls;
    // Each action appends its name, so calls keeps the order in which the observer dispatched the
    // arrows.
    ArrowKeyObserver observer {m_monitor, [this] { calls << "up"; }, [this] { calls << "down"; },
        [this] { calls << "shiftUp"; }, [this] { calls << "shiftDown"; }};
};

TEST_F(ArrowKeys, PassThroughUnlessFocused)
{
    m_field->setText(QStringLiteral("ab"));
    press(Qt::Key_Up);
    press(Qt::Key_Down);
    EXPECT_TRUE(calls.isEmpty());
    // While unfocused, the observer lets arrows through: Down moves the field's cursor to the end
    // of "ab", position 2.
    EXPECT_EQ(m_field->cursorPosition(), 2); // the field handled Down (to the end)
}

TEST_F(ArrowKeys, FocusedArrowsRunTheirActionAndAreSwallowed)
{
    observer.setIsFocused(true);
    m_field->setText(QStringLiteral("ab"));
    m_field->setCursorPosition(0);
    press(Qt::Key_Up, Qt::ShiftModifier);
    press(Qt::Key_Down);
    press(Qt::Key_Down, Qt::ShiftModifier);
    press(Qt::Key_Up);
    EXPECT_EQ(calls, (QStringList {"shiftUp", "down", "shiftDown", "up"}));
    // Shift picks the shifted action for each direction. The cursor stays at 0, showing that no
    // arrow reached the field.
    EXPECT_EQ(m_field->cursorPosition(), 0) << "an arrow reached the field";
    press(Qt::Key_Left); // other keys are not its business
    press(Qt::Key_X);
    // X is inserted at position 0 to give "xab", so keys other than the arrows pass straight to
    // the field.
    EXPECT_EQ(m_field->text(), QStringLiteral("xab"));
}

TEST(LocalKeyMonitor, TranslatesQtKeysToTheOriginalKeyCodes)
{
    const struct
    {
        Qt::Key key;
        std::uint16_t code;
    } cases[] = {{Qt::Key_Up, 126}, {Qt::Key_Down, 125}, {Qt::Key_Left, 123}, {Qt::Key_Right, 124},
        {Qt::Key_Escape, 0x35}, {Qt::Key_Backspace, 0x33}, {Qt::Key_A, 0x00}, {Qt::Key_W, 0x0D}};
    for (const auto &c : cases) {
        // Every case is built with Shift held, and the translated modifier flags must contain bit
        // 0x20000 for it.
        QKeyEvent event(QEvent::KeyPress, c.key, Qt::ShiftModifier);
        const auto translated = platform::LocalKeyMonitor::translate(event);
        ASSERT_TRUE(translated) << c.key;
        EXPECT_EQ(translated->keyCode, c.code) << c.key;
        EXPECT_EQ(translated->modifierFlags & 0x20000, 0x20000u);
    }
}

} // namespace
