/*
 * Checks how the platform input layer turns held modifier keys into a flags word, and that each
 * event mask constant is a single bit. It also checks that monitors fire only for events in their
 * own scope (global or local) and mask. A monitor tied to a context object stops firing once that
 * object is destroyed, and a monitor removed by id stops at once. The last test sends Qt test
 * mouse moves to a shown widget, instead of calling the fake, to show that local monitors see
 * those moves while the widget still receives them.
 */
#include "platform/desktop/EventMonitor.h"
#include "platform/testing/FakeEventMonitor.h"

#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(ModifierFlagsWord, HeldKeysMakeTheWordsOfTheOriginalEvents)
{
    struct Case
    {
        HeldModifiers held;
        std::uint64_t word;
    };
    // Builds a HeldModifiers from a default one changed by the given lambda, so each case sets
    // only the keys it names.
    auto h = [](auto fn) {
        HeldModifiers m;
        fn(m);
        return m;
    };
    // With nothing held the word is the base value. The last case holds two keys, and its word is
    // the bitwise OR of their single-key words: 0x20102 | 0x40101 = 0x60103.
    const Case cases[] = {
        {HeldModifiers {}, 0x100},
        {h([](auto &m) { m.leftControl = true; }), 0x40101},
        {h([](auto &m) { m.rightControl = true; }), 0x42100},
        {h([](auto &m) { m.leftAlt = true; }), 0x80120},
        {h([](auto &m) { m.rightAlt = true; }), 0x80140},
        {h([](auto &m) { m.super = true; }), 0x800100},
        {h([](auto &m) { m.leftShift = true; }), 0x20102},
        {h([](auto &m) { m.rightShift = true; }), 0x20104},
        {h([](auto &m) { m.capsLock = true; }), 0x10100},
        {h([](auto &m) { m.leftShift = m.leftControl = true; }), 0x60103},
    };
    // The expected word is printed in hex, so a failure shows which case it was.
    for (const Case &c : cases)
        EXPECT_EQ(modifierFlagsWord(c.held), c.word) << std::hex << c.word;
}

TEST(EventMonitor, MasksAreOneBitPerType)
{
    // Each constant has exactly one bit set, so masks for several event types can be combined with
    // | as the local monitor below does.
    EXPECT_EQ(eventmask::kMouseMoved, 0x20u);
    EXPECT_EQ(eventmask::kLeftMouseDragged, 0x40u);
    EXPECT_EQ(eventmask::kRightMouseDragged, 0x80u);
    EXPECT_EQ(eventmask::kOtherMouseDragged, 0x8000000u);
    EXPECT_EQ(eventmask::kLeftMouseDown, 0x2u);
    EXPECT_EQ(eventmask::kRightMouseDown, 0x8u);
    EXPECT_EQ(eventmask::kOtherMouseDown, 0x2000000u);
    EXPECT_EQ(eventmask::kLeftMouseUp, 0x4u);
    EXPECT_EQ(eventmask::kRightMouseUp, 0x10u);
    EXPECT_EQ(eventmask::kOtherMouseUp, 0x4000000u);
    EXPECT_EQ(eventmask::kScrollWheel, 0x400000u);
    EXPECT_EQ(eventmask::kFlagsChanged, 0x1000u);
}

TEST(EventMonitor, MonitorsSeeOnlyTheirScopeAndMaskAndDieWithTheirContext)
{
    platform::testing::FakeEventMonitor monitor;
    int global = 0, local = 0, flags = 0;
    auto context = std::make_unique<QObject>();
    monitor.addGlobalMonitor(eventmask::kMouseMoved, context.get(), [&](auto &) { ++global; });
    monitor.addLocalMonitor(eventmask::kMouseMoved, nullptr, [&](auto &) { ++local; });
    const auto id
        = monitor.addGlobalMonitor(eventmask::kFlagsChanged, nullptr, [&](auto &) { ++flags; });
    monitor.move({1, 1});
    monitor.moveLocal({2, 2});
    monitor.flags(0x40101);
    EXPECT_EQ(global, 1);
    EXPECT_EQ(local, 1);
    EXPECT_EQ(flags, 1);
    // Removing the flags monitor by id and destroying the mouse monitor's context leaves no global
    // monitor, so the combined global mask falls to zero and later moves and flag changes reach no
    // one.
    monitor.removeMonitor(id);
    context.reset();
    monitor.move({3, 3});
    monitor.flags(0x100);
    EXPECT_EQ(global, 1);
    EXPECT_EQ(flags, 1);
    EXPECT_EQ(monitor.globalMask(), 0u);
}

TEST(EventMonitor, LocalMovesOverOurWindowsReachLocalMonitorsAndAreNotConsumed)
{
    NullEventMonitor monitor;
    std::vector<InputEvent> seen;
    monitor.addLocalMonitor(eventmask::kMouseMoved | eventmask::kLeftMouseDragged, nullptr,
        [&](const InputEvent &e) { seen.push_back(e); });

    struct Window : QWidget
    {
        int moves = 0;
        void mouseMoveEvent(QMouseEvent *) override { ++moves; }
    } window;
    window.setMouseTracking(true);
    window.resize(200, 200);
    window.show();
    // These moves go through Qt's event delivery to a real widget with mouse tracking on, not
    // through the fake's own methods.
    QTest::mouseMove(&window, QPoint(20, 30));
    QTest::mouseMove(&window, QPoint(40, 50));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().type, EventType::MouseMoved);
    EXPECT_GT(window.moves, 0); // the widget still got its moves
}

} // namespace
