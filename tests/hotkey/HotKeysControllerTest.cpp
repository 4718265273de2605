/*
 * Tests HotKeysController against a FakeHotKeyBackend, which records registrations, simulates
 * presses and can refuse a key or fail to install the event handler. Each HotKey registers through
 * the controller as it is built and gets a box holding its id and its registration handle, which
 * stays 0 when refused. Events are matched back to a key by signature and id. The tests cover the
 * dispatch rules, pausing and resuming, refused registrations, the growing id counter and its end,
 * and what happens when keys, handlers or the controller go away in different orders.
 */
#include "HotKey/src/HotKeysController.h"
#include "HotKey/src/HotKey.h"
#include "platform/testing/FakeHotKeyBackend.h"

#include <gtest/gtest.h>

#include <memory>

using namespace hotkey;
using platform::GlobalHotKeyEvent;
using platform::testing::FakeHotKeyBackend;

namespace {

constexpr std::int32_t kNotHandled = HotKeysController::kEventNotHandledErr;
constexpr std::uint32_t kPressed = GlobalHotKeyEvent::kPressed;
constexpr std::uint32_t kReleased = GlobalHotKeyEvent::kReleased;

class HotKeysControllerTest : public ::testing::Test
{
protected:
    std::uint32_t signature() const { return HotKeysController::eventHotKeySignature(); }
    // Returns 0 for a key with no box; real ids start at 1, so 0 never names a registered key.
    std::uint32_t idOf(const HotKey &key)
    {
        const auto *box = controller.box(key);
        return box ? box->carbonHotKeyID : 0;
    }

    // Declared before controller, so it is built first and outlives it.
    FakeHotKeyBackend backend;
    HotKeysController controller {backend};
    const KeyCombo cmdM {Key::m, modifier::kCommand};
};

} // namespace

TEST_F(HotKeysControllerTest, SignatureIsTheFourCharacterCode)
{
    EXPECT_EQ(signature(), 0x5A684B79u); // 'Z' 'h' 'K' 'y'
}

// The key registers as it is built, and this first accepted registration also installs the event
// handler; 0x2E is Key::m's code and 0x100 the modifiers cmdM registers with.
TEST_F(HotKeysControllerTest, CreationRegistersWithHandlersInPlace)
{
    int downs = 0;
    HotKey key(controller, cmdM, [&] { ++downs; });
    ASSERT_EQ(backend.registrations().size(), 1u);
    const auto &registration = backend.registrations().front();
    EXPECT_EQ(registration.keyCode, 0x2Eu);
    EXPECT_EQ(registration.modifiers, 0x100u);
    EXPECT_EQ(registration.signature, signature());
    EXPECT_EQ(registration.id, 1u);
    EXPECT_TRUE(controller.hasEventHandler());
    EXPECT_EQ(backend.installCount(), 1);

    EXPECT_EQ(backend.press(0x2E, 0x100), HotKeysController::kNoErr);
    EXPECT_EQ(downs, 1);
}

// Each row gets one field of the event wrong at a time; the counters are reset per row so each row
// expects only its own downs and ups.
TEST_F(HotKeysControllerTest, DispatchReturnTable)
{
    int downs = 0, ups = 0;
    HotKey both(
        controller, cmdM, [&] { ++downs; }, [&] { ++ups; });
    HotKey downOnly(controller, KeyCombo(Key::a, modifier::kCommand), [&] { ++downs; });
    HotKey none(controller, KeyCombo(Key::b, modifier::kCommand));
    const std::uint32_t idBoth = idOf(both), idDown = idOf(downOnly), idNone = idOf(none);

    struct Case
    {
        const char *name;
        std::int32_t parameterStatus;
        std::uint32_t signature;
        std::uint32_t id;
        std::uint32_t kind;
        std::int32_t expected;
        int downs;
        int ups;
    };
    // A nonzero parameter status is returned unchanged even when the signature and id are valid.
    const Case cases[] = {
        {"pressed", 0, signature(), idBoth, kPressed, 0, 1, 0},
        {"released", 0, signature(), idBoth, kReleased, 0, 0, 1},
        {"other kind", 0, signature(), idBoth, 7, kNotHandled, 0, 0},
        {"foreign signature", 0, 0x41424344, idBoth, kPressed, kNotHandled, 0, 0},
        {"unknown id", 0, signature(), 999, kPressed, kNotHandled, 0, 0},
        {"parameter unreadable", -9870, signature(), idBoth, kPressed, -9870, 0, 0},
        {"released without handler", 0, signature(), idDown, kReleased, kNotHandled, 0, 0},
        {"pressed without handler", 0, signature(), idNone, kPressed, kNotHandled, 0, 0},
        {"pressed down-only", 0, signature(), idDown, kPressed, 0, 1, 0},
    };
    for (const Case &c : cases) {
        downs = ups = 0;
        GlobalHotKeyEvent event;
        event.parameterStatus = c.parameterStatus;
        event.signature = c.signature;
        event.id = c.id;
        event.kind = c.kind;
        EXPECT_EQ(backend.deliver(&event), c.expected) << c.name;
        EXPECT_EQ(downs, c.downs) << c.name;
        EXPECT_EQ(ups, c.ups) << c.name;
    }
    // A null event is refused rather than read.
    EXPECT_EQ(controller.handleEvent(nullptr), kNotHandled);
}

TEST_F(HotKeysControllerTest, PausedKeyIsNotHandledAndResumesUnderANewId)
{
    int downs = 0;
    HotKey key(controller, cmdM, [&] { ++downs; });
    const std::uint32_t oldId = idOf(key);
    key.setIsPaused(true);
    EXPECT_FALSE(controller.box(key));
    EXPECT_FALSE(backend.isRegistered(0x2E, 0x100));
    EXPECT_EQ(backend.deliver(signature(), oldId, kPressed), kNotHandled);

    key.setIsPaused(true); // twice: finds nothing
    key.setIsPaused(false);
    const std::uint32_t newId = idOf(key);
    // Resuming registers again under the next id, 1 → 2, and the old id stays dead.
    EXPECT_EQ(newId, oldId + 1);
    EXPECT_EQ(backend.deliver(signature(), oldId, kPressed), kNotHandled);
    EXPECT_EQ(backend.deliver(signature(), newId, kPressed), 0);
    key.setIsPaused(false); // registered already: nothing happens
    EXPECT_EQ(idOf(key), newId);
    // hotKeysCount counts ids handed out, not live keys: there is one key, yet it equals 2 here.
    EXPECT_EQ(controller.hotKeysCount(), newId);
    EXPECT_EQ(downs, 1);
}

TEST_F(HotKeysControllerTest, HandlerSetAfterCreationIsTheOneThatRuns)
{
    HotKey key(controller, cmdM);
    int downs = 0;
    key.setKeyDownHandler([&] { ++downs; });
    EXPECT_EQ(backend.press(0x2E, 0x100), 0);
    EXPECT_EQ(downs, 1);
}

TEST_F(HotKeysControllerTest, RefusedRegistrationKeepsItsBoxAndNeverFires)
{
    backend.setTaken(0x2E, 0x100);
    int downs = 0;
    HotKey key(controller, cmdM, [&] { ++downs; });
    const auto *box = controller.box(key);
    ASSERT_TRUE(box);
    // A refused registration keeps its box with carbonEventHotKey 0, and still uses up id 1.
    EXPECT_EQ(box->carbonEventHotKey, 0u);
    EXPECT_FALSE(controller.hasEventHandler()); // installed on the first accepted registration
    EXPECT_EQ(controller.hotKeysCount(), 1u);
    EXPECT_EQ(backend.press(0x2E, 0x100), kNotHandled);
    EXPECT_EQ(downs, 0);

    backend.setTaken(0x2E, 0x100, false);
    key.setIsPaused(true);
    key.setIsPaused(false); // asks again under a new id
    // The retry takes id 2, because id 1 was spent on the refusal.
    EXPECT_EQ(idOf(key), 2u);
    EXPECT_TRUE(controller.hasEventHandler());
    EXPECT_EQ(backend.press(0x2E, 0x100), 0);
    EXPECT_EQ(downs, 1);
}

TEST_F(HotKeysControllerTest, FailedHandlerInstallIsRetriedByTheNextRegistration)
{
    backend.setFailInstall(true);
    HotKey first(controller, cmdM);
    EXPECT_FALSE(controller.hasEventHandler());
    backend.setFailInstall(false);
    HotKey second(controller, KeyCombo(Key::a, modifier::kCommand));
    EXPECT_TRUE(controller.hasEventHandler());
    // Still one install: the failed attempt does not count.
    EXPECT_EQ(backend.installCount(), 1);
}

TEST_F(HotKeysControllerTest, ReplacingWithTheSameCombinationKeepsItWorking)
{
    int oldDowns = 0, newDowns = 0;
    auto active = std::make_unique<HotKey>(controller, cmdM);
    active->setKeyDownHandler([&] { ++oldDowns; });
    // The engine's order: create the new key first, then release the old one.
    auto replacement = std::make_unique<HotKey>(controller, cmdM);
    replacement->setKeyDownHandler([&] { ++newDowns; });
    EXPECT_EQ(backend.press(0x2E, 0x100), 0);
    EXPECT_EQ(newDowns, 1); // the most recent registration gets the press, once
    EXPECT_EQ(oldDowns, 0);
    // Assigning destroys the old key; the press still reaches the replacement, so destroying a key
    // must leave another key's registration of the same combination working.
    active = std::move(replacement);
    EXPECT_EQ(backend.press(0x2E, 0x100), 0);
    EXPECT_EQ(newDowns, 2);
    EXPECT_EQ(oldDowns, 0);
}

TEST_F(HotKeysControllerTest, DestructionUnregistersAndIdsAreNeverReused)
{
    std::uint32_t firstId = 0;
    {
        HotKey key(controller, cmdM);
        firstId = idOf(key);
    }
    EXPECT_TRUE(controller.hotKeys().empty());
    EXPECT_TRUE(backend.registrations().empty());
    EXPECT_EQ(backend.deliver(signature(), firstId, kPressed), kNotHandled);
    HotKey next(controller, cmdM);
    // The next key gets firstId + 1 even though firstId was released.
    EXPECT_EQ(idOf(next), firstId + 1);
}

TEST_F(HotKeysControllerTest, HandlerMayReleaseItsOwnHotKey)
{
    std::unique_ptr<HotKey> key;
    // The handler destroys its own HotKey while the press is being dispatched; the dispatch must
    // still return 0 and leave no keys behind.
    key = std::make_unique<HotKey>(controller, cmdM, [&] { key.reset(); });
    EXPECT_EQ(backend.press(0x2E, 0x100), 0);
    EXPECT_FALSE(key);
    EXPECT_TRUE(controller.hotKeys().empty());
}

TEST_F(HotKeysControllerTest, IdCounterEndRefusesFurtherRegistrations)
{
    // Puts the counter one below the top of the 32-bit range.
    controller.setHotKeysCountForTesting(0xFFFFFFFEu);
    HotKey last(controller, cmdM);
    EXPECT_EQ(idOf(last), 0xFFFFFFFFu);
    // No id is left after 0xFFFFFFFF, so this key gets no box and Key::a, code 0x00, is never
    // registered.
    HotKey beyond(controller, KeyCombo(Key::a, modifier::kCommand));
    EXPECT_FALSE(controller.box(beyond));
    EXPECT_FALSE(backend.isRegistered(0x00, 0x100));
}

TEST(HotKeysControllerLifetime, ControllerGoingFirstDetachesLiveHotKeys)
{
    FakeHotKeyBackend backend;
    auto controller = std::make_unique<HotKeysController>(backend);
    HotKey key(*controller, KeyCombo(Key::m, modifier::kCommand));
    // Destroying the controller first removes every registration and the handler while the key
    // still exists.
    controller.reset();
    EXPECT_TRUE(backend.registrations().empty());
    EXPECT_FALSE(backend.hasHandler());
    key.setIsPaused(true); // detached: no crash, nothing to do
    key.setIsPaused(false);
}

TEST(GlobalHotKeyBackendChoice, WithoutX11EveryRegistrationIsRefusedQuietly)
{
    // Unit tests run on the offscreen platform.
    const auto backend = platform::createGlobalHotKeyBackend();
    ASSERT_TRUE(backend);
    // The backend exists but reports itself unavailable; keys still get a box, but never a
    // registration handle or an event handler.
    EXPECT_FALSE(backend->isAvailable());
    HotKeysController controller(*backend);
    int downs = 0;
    HotKey key(controller, Key::m, modifier::kCommand, [&] { ++downs; });
    ASSERT_TRUE(controller.box(key));
    EXPECT_EQ(controller.box(key)->carbonEventHotKey, 0u);
    EXPECT_FALSE(controller.hasEventHandler());
}
