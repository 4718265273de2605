#include "platform/x11/X11HotKeyBackend.h"
#include "HotKey/src/HotKey.h"
#include "HotKey/src/HotKeysController.h"
#include "platform/testing/LogCapture.h"
#include "tests/support/ScopedProcess.h"
#include "tests/support/XTestInput.h"
#include "tests/support/Xmodmap.h"

#include <QProcess>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace hotkey;
using platform::x11::X11HotKeyBackend;

namespace {

// X key codes of the evdev keymap Xvfb starts with.
constexpr std::uint8_t kSuperL = 133;
constexpr std::uint8_t kCapsLock = 66;
constexpr std::uint8_t kNumLock = 77;
constexpr std::uint8_t kKeyAtZ = 52; // "z" on us, "y" on de
constexpr std::uint8_t kKeyAtY = 29; // "y" on us, "z" on de
constexpr std::uint8_t kKeyAtM = 58;

bool setLayout(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("setxkbmap"), arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

void settle()
{
    testsupport::waitUntil([] { return false; }, 150);
}

class X11HotKeyBackendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(setLayout({"-layout", "us", "-option", ""}));
        backend = X11HotKeyBackend::create();
        ASSERT_TRUE(backend);
        controller = std::make_unique<HotKeysController>(*backend);
        ASSERT_TRUE(input.isConnected());
    }

    void TearDown() override
    {
        controller.reset();
        backend.reset();
        setLayout({"-layout", "us", "-option", ""});
    }

    // Super held, the key tapped; waits until `counter` reaches `expected`, then a moment
    // longer so that a second, unwanted event would show.
    bool pressWithSuper(std::uint8_t keycode, const int &counter, int expected)
    {
        input.key(kSuperL, true);
        input.tap(keycode);
        input.key(kSuperL, false);
        input.sync();
        const bool reached = testsupport::waitUntil([&] { return counter >= expected; }, 2000);
        settle();
        return reached;
    }

    std::optional<X11HotKeyBackend::Grab> grabOf(const HotKey &key)
    {
        const auto *box = controller->box(key);
        if (!box)
            return std::nullopt;
        return backend->currentGrab(box->carbonEventHotKey);
    }

    testsupport::XTestInput input;
    std::unique_ptr<X11HotKeyBackend> backend;
    std::unique_ptr<HotKeysController> controller;
};

} // namespace

TEST_F(X11HotKeyBackendTest, FiresOncePerPressAlsoWithLocksOn)
{
    int downs = 0, ups = 0;
    HotKey key(
        *controller, Key::m, modifier::kCommand, [&] { ++downs; }, [&] { ++ups; });
    ASSERT_TRUE(grabOf(key));
    // Some servers match passive grabs with locks on by themselves (Xvfb with XTest does),
    // others do not: every lock combination is grabbed.
    auto masks = backend->grabbedModifierMasks(controller->box(key)->carbonEventHotKey);
    std::sort(masks.begin(), masks.end());
    const std::uint16_t super = 0x40, lock = 0x2, numLock = 0x10;
    EXPECT_EQ(masks,
        (std::vector<std::uint16_t> {
            super, super | lock, super | numLock, super | lock | numLock}));

    EXPECT_TRUE(pressWithSuper(kKeyAtM, downs, 1));
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);

    input.tap(kCapsLock);
    EXPECT_TRUE(pressWithSuper(kKeyAtM, downs, 2));
    input.tap(kNumLock);
    EXPECT_TRUE(pressWithSuper(kKeyAtM, downs, 3));
    input.tap(kCapsLock);
    EXPECT_TRUE(pressWithSuper(kKeyAtM, downs, 4));
    input.tap(kNumLock);
    EXPECT_EQ(downs, 4);

    // Without Super the key is not ours.
    input.tap(kKeyAtM);
    input.sync();
    settle();
    EXPECT_EQ(downs, 4);
}

TEST_F(X11HotKeyBackendTest, HeldKeyFiresOneKeyDown)
{
    int downs = 0, ups = 0;
    HotKey key(
        *controller, Key::m, modifier::kCommand, [&] { ++downs; }, [&] { ++ups; });
    input.key(kSuperL, true);
    input.key(kKeyAtM, true);
    // Presses of a key that is already down, as auto-repeat delivers them.
    input.key(kKeyAtM, true);
    input.key(kKeyAtM, true);
    input.sync();
    ASSERT_TRUE(testsupport::waitUntil([&] { return downs >= 1; }, 2000));
    // Held past the server's auto-repeat delay, so repeats arrive if the server makes them.
    testsupport::waitUntil([] { return false; }, 1200);
    input.key(kKeyAtM, false);
    input.key(kSuperL, false);
    input.sync();
    ASSERT_TRUE(testsupport::waitUntil([&] { return ups >= 1; }, 2000));
    settle();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_TRUE(pressWithSuper(kKeyAtM, downs, 2));
    EXPECT_EQ(downs, 2);
}

TEST_F(X11HotKeyBackendTest, GrabsTheKeyThatTypesTheCharacterOnAGermanLayout)
{
    int downs = 0;
    HotKey z(*controller, Key::z, modifier::kCommand, [&] { ++downs; });
    ASSERT_TRUE(grabOf(z));
    EXPECT_EQ(grabOf(z)->keycode, kKeyAtZ);

    // The keymap changes under a live grab: it follows.
    ASSERT_TRUE(setLayout({"-layout", "de"}));
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return grabOf(z) && grabOf(z)->keycode == kKeyAtY; }, 3000));
    EXPECT_TRUE(pressWithSuper(kKeyAtY, downs, 1));
    EXPECT_FALSE(pressWithSuper(kKeyAtZ, downs, 2));
    EXPECT_EQ(downs, 1);

    // "/" needs Shift on this layout: the key at its US position stands in, logged once.
    platform::testing::LogCapture logs;
    int slashes = 0;
    HotKey slash(*controller, Key::slash, modifier::kCommand, [&] { ++slashes; });
    HotKey slashAgain(*controller, Key::slash, modifier::kCommand | modifier::kShift);
    ASSERT_TRUE(grabOf(slash));
    EXPECT_EQ(grabOf(slash)->keycode, 61);
    EXPECT_EQ(logs.messages("X11HotKeyBackend").size(), 1);
    EXPECT_TRUE(pressWithSuper(61, slashes, 1));
}

TEST_F(X11HotKeyBackendTest, FollowsTheActiveGroup)
{
    ASSERT_TRUE(setLayout({"-layout", "us,de", "-option", "grp:caps_toggle"}));
    settle();
    int downs = 0;
    HotKey z(*controller, Key::z, modifier::kCommand, [&] { ++downs; });
    ASSERT_TRUE(grabOf(z));
    EXPECT_EQ(grabOf(z)->keycode, kKeyAtZ);
    EXPECT_TRUE(pressWithSuper(kKeyAtZ, downs, 1));

    input.tap(kCapsLock); // second group
    input.sync();
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return grabOf(z) && grabOf(z)->keycode == kKeyAtY; }, 3000));
    EXPECT_TRUE(pressWithSuper(kKeyAtY, downs, 2));
    // Letters every group has at the same place keep their key.
    int ms = 0;
    HotKey m(*controller, Key::m, modifier::kCommand, [&] { ++ms; });
    EXPECT_TRUE(pressWithSuper(kKeyAtM, ms, 1));

    input.tap(kCapsLock); // back to the first group
    input.sync();
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return grabOf(z) && grabOf(z)->keycode == kKeyAtZ; }, 3000));
    EXPECT_TRUE(pressWithSuper(kKeyAtZ, downs, 3));
    EXPECT_EQ(downs, 3);
}

TEST_F(X11HotKeyBackendTest, CombinationHeldByAnotherClientIsRefusedAndLoggedOnce)
{
    auto other = X11HotKeyBackend::create();
    ASSERT_TRUE(other);
    const auto held = other->registerHotKey(0x2E, 0x100, 1, 1);
    ASSERT_NE(held, 0u);

    platform::testing::LogCapture logs;
    int downs = 0;
    auto key = std::make_unique<HotKey>(*controller, Key::m, modifier::kCommand, [&] { ++downs; });
    const auto *box = controller->box(*key);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->carbonEventHotKey, 0u);
    key->setIsPaused(true);
    key->setIsPaused(false); // asks again: still refused, not logged again
    EXPECT_EQ(controller->box(*key)->carbonEventHotKey, 0u);
    EXPECT_EQ(logs.messages("X11HotKeyBackend", platform::LogLevel::Error).size(), 1);

    // The other client gets the press; ours never fires.
    EXPECT_FALSE(pressWithSuper(kKeyAtM, downs, 1));
    EXPECT_EQ(downs, 0);

    // After the other client lets go, asking again succeeds.
    other->unregisterHotKey(held);
    key->setIsPaused(true);
    key->setIsPaused(false);
    EXPECT_NE(controller->box(*key)->carbonEventHotKey, 0u);
    EXPECT_TRUE(pressWithSuper(kKeyAtM, downs, 1));
}

TEST_F(X11HotKeyBackendTest, ReleasedCombinationCanBeGrabbedByAnotherClient)
{
    auto key = std::make_unique<HotKey>(*controller, Key::m, modifier::kCommand);
    ASSERT_TRUE(grabOf(*key));
    auto other = X11HotKeyBackend::create();
    ASSERT_TRUE(other);
    EXPECT_EQ(other->registerHotKey(0x2E, 0x100, 1, 1), 0u);
    key.reset();
    EXPECT_NE(other->registerHotKey(0x2E, 0x100, 1, 2), 0u);
}

TEST_F(X11HotKeyBackendTest, ChoosingTheSameCombinationTwiceKeepsItWorking)
{
    int downs = 0;
    std::unique_ptr<HotKey> active;
    // The engine's order: the new hot key is made while the old one still holds the grab.
    for (int choice = 1; choice <= 3; ++choice) {
        auto replacement = std::make_unique<HotKey>(*controller, Key::m, modifier::kCommand);
        replacement->setKeyDownHandler([&] { ++downs; });
        active = std::move(replacement);
        ASSERT_TRUE(grabOf(*active)) << choice;
        EXPECT_TRUE(pressWithSuper(kKeyAtM, downs, choice)) << choice;
        EXPECT_EQ(downs, choice);
    }
    // Releasing the last one frees the combination for everybody.
    active.reset();
    auto other = X11HotKeyBackend::create();
    EXPECT_NE(other->registerHotKey(0x2E, 0x100, 1, 1), 0u);
}

// The server goes away under live grabs: the loss is logged once, later registrations are
// refused, and releasing and destroying everything still works.
TEST(X11HotKeyBackendConnection, LostServerRefusesQuietlyAndNeverCrashes)
{
    QString display;
    auto server = testsupport::startXvfb({}, &display);
    ASSERT_TRUE(server);
    auto backend = X11HotKeyBackend::create(display.toLatin1().constData());
    ASSERT_TRUE(backend);
    platform::testing::LogCapture logs;
    const auto errors = [&] {
        return logs.messages("X11HotKeyBackend", platform::LogLevel::Error).size();
    };
    {
        HotKeysController controller(*backend);
        auto key = std::make_unique<HotKey>(controller, Key::m, modifier::kCommand, [] { });
        ASSERT_NE(controller.box(*key)->carbonEventHotKey, 0u);

        server->stop();
        EXPECT_TRUE(testsupport::waitUntil([&] { return errors() >= 1; }, 5000));
        HotKey later(controller, Key::n, modifier::kCommand, [] { });
        EXPECT_EQ(controller.box(later)->carbonEventHotKey, 0u);
        HotKey same(controller, Key::m, modifier::kCommand, [] { });
        EXPECT_EQ(controller.box(same)->carbonEventHotKey, 0u);
        key->setIsPaused(true);
        key->setIsPaused(false);
        key.reset();
        backend->processEvents();
        testsupport::waitUntil([] { return false; }, 100);
    }
    backend.reset();
    EXPECT_EQ(errors(), 1u);
}

// NumLock moves from Mod2 to Mod3 under a live grab: the grabs made with the old lock masks are
// released with those masks, so another client can take the old combinations, and the
// combination is held again with the new ones.
TEST(X11HotKeyBackendModifierMap, AMovedNumLockLeavesNoStaleGrab)
{
    QString display;
    auto server = testsupport::startXvfb({}, &display);
    ASSERT_TRUE(server);
    const QByteArray name = display.toLatin1();
    auto backend = X11HotKeyBackend::create(name.constData());
    ASSERT_TRUE(backend);
    HotKeysController controller(*backend);
    HotKey key(controller, Key::m, modifier::kControl, [] {});
    const auto handle = controller.box(key)->carbonEventHotKey;
    const auto grab = backend->currentGrab(handle);
    ASSERT_TRUE(grab);
    const int control = 0x4, lock = 0x2, mod2 = 0x10, mod3 = 0x20;
    const auto holds = [&](int mask) {
        const auto masks = backend->grabbedModifierMasks(handle);
        return std::find(masks.begin(), masks.end(), mask) != masks.end();
    };
    ASSERT_TRUE(holds(control | mod2));

    ASSERT_TRUE(testsupport::xmodmap(display, {"remove mod2 = Num_Lock", "add mod3 = Num_Lock"}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return holds(control | mod3); }, 3000));
    EXPECT_FALSE(holds(control | mod2));

    xcb_connection_t *other = xcb_connect(name.constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    const auto otherCanGrab = [&](int mask) {
        xcb_generic_error_t *error = xcb_request_check(other,
            xcb_grab_key_checked(
                other, 1, root, mask, grab->keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        const bool taken = error == nullptr;
        std::free(error);
        if (taken)
            xcb_ungrab_key(other, grab->keycode, root, mask);
        return taken;
    };
    for (const int old : {control | mod2, control | mod2 | lock})
        EXPECT_TRUE(otherCanGrab(old)) << "stale grab with modifiers 0x" << std::hex << old;
    for (const int held : {control, control | lock, control | mod3, control | mod3 | lock})
        EXPECT_FALSE(otherCanGrab(held)) << "modifiers 0x" << std::hex << held;
    xcb_disconnect(other);
}
