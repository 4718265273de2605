/*
 * Drives the cursor model and the X11 event monitor against a private X server with two heads.
 * Pointer, button and key input comes in through XTest, and the tests check the rig's overlay
 * frame, the monitor's counters and the modifier flags words it delivers. SetUp starts the server,
 * arranges the screen list, creates a monitor that maps root pixels to global points, and opens an
 * input connection on that display. Each test then calls startModel(), which installs the monitor
 * as the model's event source. The last test builds its monitor and input without naming a display
 * and checks local monitors against a real widget.
 */
#include "engine/testing/CursorTestRig.h"
#include "platform/x11/X11EventMonitor.h"
#include "platform/x11/X11HotKeyBackend.h"
#include "tests/support/ScopedProcess.h"
#include "tests/support/XTestInput.h"
#include "tests/support/Xmodmap.h"

#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

using namespace lumaro;
using lumaro::testing::CursorTestRig;
using testsupport::waitUntil;

namespace {

// A private server whose root holds two heads side by side: 800×600 (primary) and 640×480 to
// its right, tops aligned; in global points (y up) the second head spans y 120…600. Xvfb's
// Xinerama does not join its screens into one root, so the root is one wide screen and the
// heads come from the screen list, as the screens service reports RandR monitors.
class X11Engine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The root is 1440×600 wide, enough for both heads: 800 + 640 across.
        m_xvfb = testsupport::startXvfb(
            {QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1440x600x24")},
            &m_display);
        ASSERT_TRUE(m_xvfb) << "Xvfb did not start";
        m_screens = {platform::testing::FakeScreens::make(
                         QStringLiteral("a"), QRect(0, 0, 800, 600), 1.0, true),
            platform::testing::FakeScreens::make(QStringLiteral("b"), QRect(800, 0, 640, 480))};
        platform::screencoords::arrange(m_screens);
        const auto screens = m_screens;
        // The lambda keeps its own copy of the arranged screens. Pixel (100,100) on head a, 600
        // high, becomes point (100, 600 - 100) = (100,500).
        m_monitor = platform::X11EventMonitor::create(
            [screens](QPoint p) { return platform::screencoords::pointFromPixel(screens, p); },
            m_display.toLatin1().constData());
        ASSERT_TRUE(m_monitor);
        m_input = std::make_unique<testsupport::XTestInput>(m_display.toLatin1().constData());
        ASSERT_TRUE(m_input->isConnected());
    }

    // Gives the rig the same screens the monitor uses. It advances past kShowWindowDelay so the
    // overlay is already shown when a test starts.
    CursorModel &startModel()
    {
        rig.screens.setArrangedScreens(m_screens);
        CursorModelEnvironment env = rig.environment();
        env.events = m_monitor.get();
        rig.model = std::make_unique<CursorModel>(env);
        rig.time.advance(CursorModel::kShowWindowDelay);
        return *rig.model;
    }

    // Each move a frame apart, so none waits for the frame's end.
    void moveTo(QPoint pixel)
    {
        // Virtual time moves a frame (0.05) ahead before each move.
        rig.time.advance(0.05);
        m_input->moveTo(pixel);
        m_input->sync();
    }

    CursorTestRig rig;
    QString m_display;
    std::unique_ptr<testsupport::ScopedProcess> m_xvfb;
    std::vector<platform::Screen> m_screens;
    std::unique_ptr<platform::X11EventMonitor> m_monitor;
    std::unique_ptr<testsupport::XTestInput> m_input;
};

TEST_F(X11Engine, OverlayFollowsThePointerAcrossTwoScreens)
{
    startModel();
    ASSERT_TRUE(rig.overlay.isShown());
    // Pixel (100,100) on head a becomes point (100,500).
    moveTo(QPoint(100, 100));
    EXPECT_TRUE(waitUntil([&] { return rig.overlay.frame().center() == QPointF(100, 500); }))
        << rig.overlay.frame().center().x() << "," << rig.overlay.frame().center().y();
    // Pixel (1000,300) is on head b, whose top is at point y 600, so it becomes (1000, 600 - 300)
    // = (1000,300).
    moveTo(QPoint(1000, 300));
    EXPECT_TRUE(waitUntil([&] { return rig.overlay.frame().center() == QPointF(1000, 300); }))
        << rig.overlay.frame().center().x() << "," << rig.overlay.frame().center().y();
    // The monitor reports the pointer in the same global points.
    EXPECT_EQ(m_monitor->mouseLocation(), QPointF(1000, 300));
}

TEST_F(X11Engine, QuietAfterTheMoveEndsAndWokenByTheNextOne)
{
    startModel();
    moveTo(QPoint(200, 200));
    ASSERT_TRUE(waitUntil([&] { return rig.overlay.frame().center() == QPointF(200, 400); }));
    // While moving, the pointer is polled per frame; once it rests, raw motion wakes us again.
    waitUntil([] { return false; }, 100);
    const auto rested = m_monitor->counters();
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(m_monitor->counters().wakeups, rested.wakeups);
    moveTo(QPoint(250, 260));
    EXPECT_TRUE(waitUntil([&] { return rig.overlay.frame().center() == QPointF(250, 340); }));
    // The next move has to arrive as raw motion.
    EXPECT_GT(m_monitor->counters().rawMotionEvents, rested.rawMotionEvents);
}

TEST_F(X11Engine, AWarpWithoutInputEventsIsFollowedAtTheNextTick)
{
    startModel();
    moveTo(QPoint(100, 100));
    ASSERT_TRUE(waitUntil([&] { return rig.overlay.frame().center() == QPointF(100, 500); }));
    waitUntil([] { return false; }, 100);
    xcb_connection_t *other = m_input->connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    // The pointer is warped from another connection. As the test's name has it, this makes no
    // input event, so the overlay stays at (100,500) until the model's timer fires.
    xcb_warp_pointer(other, XCB_NONE, screen->root, 0, 0, 0, 0, 700, 100);
    m_input->sync();
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(rig.overlay.frame().center(), QPointF(100, 500));
    rig.time.advance(CursorModel::kTimerInterval);
    // One kTimerInterval of virtual time is enough: pixel (700,100) becomes point (700,500) with
    // no further wait.
    EXPECT_EQ(rig.overlay.frame().center(), QPointF(700, 500));
}

TEST_F(X11Engine, ButtonOverAnotherProgramsWindowSetsThePressedFlag)
{
    CursorModel &model = startModel();
    // Another client's window under the pointer.
    xcb_connection_t *other = m_input->connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    const xcb_window_t window = xcb_generate_id(other);
    // Another client's window covering the pointer's spot at (200,200), with an empty event mask.
    xcb_create_window(other, XCB_COPY_FROM_PARENT, window, screen->root, 50, 50, 300, 300, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(other, window);
    xcb_flush(other);
    moveTo(QPoint(200, 200));

    m_input->button(1, true);
    m_input->sync();
    EXPECT_TRUE(waitUntil([&] { return model.leftMouseDown(); }));
    m_input->button(1, false);
    m_input->sync();
    EXPECT_TRUE(waitUntil([&] {
        // The release is polled while virtual time moves, so any timing the model applies to it
        // can pass.
        rig.time.advance(0.01);
        return !model.leftMouseDown();
    }));
    m_input->button(3, true);
    m_input->sync();
    EXPECT_TRUE(waitUntil([&] { return model.rightMouseDown(); }));
    m_input->button(3, false);
}

TEST_F(X11Engine, ModifierKeysMakeTheFlagsWordWithSides)
{
    // Collects every flags word the monitor delivers for modifier changes.
    std::vector<std::uint64_t> words;
    m_monitor->addGlobalMonitor(platform::eventmask::kFlagsChanged, nullptr,
        [&](const platform::InputEvent &e) { words.push_back(e.modifierFlags); });
    // Evdev key codes of a pc105 keymap: Control_L 37, Control_R 105, Super_L 133, a 38.
    const std::pair<std::uint8_t, std::uint64_t> keys[]
        = {{37, 0x40101}, {105, 0x42100}, {133, 0x800100}};
    for (const auto &[code, word] : keys) {
        words.clear();
        m_input->key(code, true);
        m_input->sync();
        EXPECT_TRUE(waitUntil([&] { return !words.empty(); })) << int(code);
        if (!words.empty())
            EXPECT_EQ(words.back(), word) << int(code);
        m_input->key(code, false);
        m_input->sync();
        // Words were cleared before the press, so at least two entries means both press and
        // release arrived. With nothing held, the word here is 0x100.
        EXPECT_TRUE(waitUntil([&] { return words.size() >= 2 && words.back() == 0x100; }));
    }
    // A plain key changes no modifier and reaches nobody.
    words.clear();
    // 'a' is not a modifier, so no flags-changed event may arrive.
    m_input->tap(38);
    m_input->sync();
    waitUntil([] { return false; }, 200);
    EXPECT_TRUE(words.empty());
}

// A keymap may put Alt and Super on other modifiers than Mod1 and Mod4 (here Alt on Mod3 and
// Super on Mod1). The flags word and the hot-key grabs both read the server's modifier map, so
// the magnifier key and the hot key mean the same keys.
TEST_F(X11Engine, AltAndSuperFollowTheModifierMapForFlagsAndHotKeysAlike)
{
    auto hotKeys = platform::x11::X11HotKeyBackend::create(m_display.toLatin1().constData());
    ASSERT_TRUE(hotKeys);
    int presses = 0;
    // Counts only press events; the handler returns 0.
    hotKeys->installEventHandler([&](const platform::GlobalHotKeyEvent *event) {
        if (event->kind == platform::GlobalHotKeyEvent::kPressed)
            ++presses;
        return 0;
    });
    std::vector<std::uint64_t> words;
    m_monitor->addGlobalMonitor(platform::eventmask::kFlagsChanged, nullptr,
        [&](const platform::InputEvent &e) { words.push_back(e.modifierFlags); });

    // Alt moves to Mod3 and Super to Mod1, then the server is synced so both the backend and the
    // monitor can see the new map.
    ASSERT_TRUE(testsupport::xmodmap(m_display,
        {"clear mod1", "clear mod4", "add mod3 = Alt_L Alt_R", "add mod1 = Super_L Super_R"}));
    m_input->sync();
    // Option+M ("m" is key code 0x2E): grabbed with Alt's new modifier.
    const auto handle
        = hotKeys->registerHotKey(0x2E, platform::GlobalHotKeyBackend::kOptionMask, 1, 1);
    ASSERT_NE(handle, 0u);
    // The grab is redone when the map changes, so the test waits until it uses Mod3.
    ASSERT_TRUE(waitUntil([&] {
        const auto grab = hotKeys->currentGrab(handle);
        return grab && grab->modifiers == XCB_MOD_MASK_3;
    }));

    // Evdev codes: Alt_L 64, Super_L 133, m 58.
    const std::pair<std::uint8_t, std::uint64_t> keys[] = {{64, 0x80120}, {133, 0x800100}};
    for (const auto &[code, word] : keys) {
        words.clear();
        m_input->key(code, true);
        m_input->sync();
        EXPECT_TRUE(waitUntil([&] { return !words.empty() && words.back() == word; }))
            << int(code) << ": 0x" << std::hex << (words.empty() ? 0 : words.back());
        m_input->key(code, false);
        m_input->sync();
        EXPECT_TRUE(waitUntil([&] { return !words.empty() && words.back() == 0x100; }));
    }
    // Alt held, m tapped, Alt released: exactly one hot-key press.
    m_input->key(64, true);
    m_input->tap(58);
    m_input->key(64, false);
    m_input->sync();
    EXPECT_TRUE(waitUntil([&] { return presses == 1; }));
}

TEST_F(X11Engine, MagnifierKeyTurnsTheLensOn)
{
    // 0x40101 is the word Control_L produced in the flags test. Right control gave 0x42100 there,
    // yet it must still turn the lens on.
    rig.defaults.set(QStringLiteral("magnifierKey"), quint64(0x40101));
    CursorModel &model = startModel();
    m_input->key(105, true); // right control also counts for the left-control setting
    m_input->sync();
    EXPECT_TRUE(waitUntil([&] { return model.magnifierKeyDown(); }));
    m_input->key(105, false);
    m_input->sync();
    EXPECT_TRUE(waitUntil([&] { return !model.magnifierKeyDown(); }));
}

TEST_F(X11Engine, ShiftReleasedWhileControlStaysHeldTurnsTheLensOnCapsLockIgnored)
{
    rig.defaults.set(QStringLiteral("magnifierKey"), quint64(0x40101));
    CursorModel &model = startModel();
    std::vector<std::uint64_t> words;
    m_monitor->addGlobalMonitor(platform::eventmask::kFlagsChanged, nullptr,
        [&](const platform::InputEvent &e) { words.push_back(e.modifierFlags); });
    auto key = [&](std::uint8_t code, bool down, std::uint64_t word) {
        m_input->key(code, down);
        m_input->sync();
        return waitUntil([&] { return !words.empty() && words.back() == word; });
    };
    // Evdev codes: Shift_L 50, Control_L 37, Caps_Lock 66.
    ASSERT_TRUE(key(50, true, 0x20102));
    ASSERT_TRUE(key(37, true, 0x60103));
    EXPECT_FALSE(model.magnifierKeyDown());
    ASSERT_TRUE(key(50, false, 0x40101));
    EXPECT_TRUE(model.magnifierKeyDown());
    ASSERT_TRUE(key(37, false, 0x100));
    EXPECT_FALSE(model.magnifierKeyDown());

    // Caps Lock is tapped, which leaves the lock on, so the word gains a lock part (0x10100).
    // Control then gives 0x50101, and the lens still comes on, so the lock part is ignored.
    m_input->tap(66);
    m_input->sync();
    ASSERT_TRUE(waitUntil([&] { return !words.empty() && words.back() == 0x10100; }));
    EXPECT_TRUE(key(37, true, 0x50101));
    EXPECT_TRUE(model.magnifierKeyDown());
    EXPECT_TRUE(key(37, false, 0x10100));
    EXPECT_FALSE(model.magnifierKeyDown());
    m_input->tap(66);
    m_input->sync();
    EXPECT_TRUE(waitUntil([&] { return words.back() == 0x100; }));
}

TEST_F(X11Engine, DisabledHighlightDropsTheMotionSelection)
{
    CursorModel &model = startModel();
    moveTo(QPoint(300, 300));
    // Waits until motion is actually being dispatched before disabling.
    ASSERT_TRUE(waitUntil([&] { return m_monitor->counters().motionDispatches > 0; }));
    model.setIsEnabled(false);
    // Gives the monitor time to drop its motion selection after the model is disabled.
    waitUntil([] { return false; }, 100);
    const auto before = m_monitor->counters().rawMotionEvents;
    for (int i = 0; i < 20; ++i)
        moveTo(QPoint(310 + i, 300));
    waitUntil([] { return false; }, 200);
    // Twenty moves while disabled must not add one raw motion event.
    EXPECT_EQ(m_monitor->counters().rawMotionEvents, before);
    model.setIsEnabled(true);
    moveTo(QPoint(500, 300));
    // Re-enabled, the overlay follows again; pixel (500,300) becomes point (500,300).
    EXPECT_TRUE(waitUntil([&] { return rig.overlay.frame().center() == QPointF(500, 300); }));
}

} // namespace

namespace {

// Our own windows on the test's display: their moves reach local monitors and the widgets both.
TEST(X11LocalMonitor, MovesOverOurWindowReachLocalMonitorsAndTheWidget)
{
    // Built without naming a display, unlike the fixture's monitor.
    auto monitor = platform::makeEventMonitor();
    ASSERT_TRUE(monitor->isAvailable());
    int local = 0;
    monitor->addLocalMonitor(
        platform::eventmask::kMouseMoved, nullptr, [&](const platform::InputEvent &) { ++local; });
    struct Window : QWidget
    {
        int moves = 0;
        void mouseMoveEvent(QMouseEvent *) override { ++moves; }
    } window;
    // Mouse tracking makes the widget get moves with no button held.
    window.setMouseTracking(true);
    window.setGeometry(100, 100, 200, 200);
    window.show();
    // The window must be exposed before the pointer moves, or no moves would reach it.
    ASSERT_TRUE(
        waitUntil([&] { return window.isVisible() && window.windowHandle()->isExposed(); }));
    testsupport::XTestInput input;
    // Both points lie inside the widget at (100..299, 100..299); the second makes a move within
    // it.
    input.moveTo(QPoint(150, 150));
    input.moveTo(QPoint(180, 170));
    EXPECT_TRUE(waitUntil([&] { return local > 0 && window.moves > 0; }))
        << local << " " << window.moves;
}

} // namespace
