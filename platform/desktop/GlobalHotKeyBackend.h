#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// System-wide hot-key registration. Combinations are given in the models' own numbers: the
// original platform's virtual key code and its hot-key modifier mask; each implementation
// translates them for its window system. Events come back as (signature, id, kind) so that the
// dispatcher above knows nothing of the window system.
namespace platform {

struct GlobalHotKeyEvent
{
    static constexpr std::uint32_t kPressed = 5;
    static constexpr std::uint32_t kReleased = 6;

    // Non-zero when the event's hot-key id could not be read; the dispatcher passes it on.
    std::int32_t parameterStatus = 0;
    std::uint32_t signature = 0;
    std::uint32_t id = 0;
    std::uint32_t kind = 0;
};

// 0 means "no registration".
using GlobalHotKeyRegistration = std::uint64_t;

class GlobalHotKeyBackend
{
public:
    // The modifier mask of a combination.
    static constexpr std::uint32_t kCommandMask = 0x100; // Super on X11
    static constexpr std::uint32_t kShiftMask = 0x200;
    static constexpr std::uint32_t kOptionMask = 0x800; // Alt on X11
    static constexpr std::uint32_t kControlMask = 0x1000;

    // Returns a status: 0 when handled, anything else when not.
    using EventHandler = std::function<std::int32_t(const GlobalHotKeyEvent *event)>;

    virtual ~GlobalHotKeyBackend() = default;

    virtual bool isAvailable() const = 0;
    // Asks the window system for the combination. Returns 0 when it is refused (held by another
    // client, no key for the code, no connection). Registering a combination that an earlier,
    // still live registration of ours holds succeeds and shares the system's grab; a press then
    // goes to the most recent of them only.
    virtual GlobalHotKeyRegistration registerHotKey(
        std::uint32_t keyCode, std::uint32_t modifiers, std::uint32_t signature, std::uint32_t id)
        = 0;
    // Releasing 0 or an unknown registration does nothing.
    virtual void unregisterHotKey(GlobalHotKeyRegistration registration) = 0;
    // The one handler that receives every event of our registrations, on the main thread.
    // Returns false when it could not be installed.
    virtual bool installEventHandler(EventHandler handler) = 0;
};

// Where no window system offers global hot keys: every registration is refused.
class NullGlobalHotKeyBackend final : public GlobalHotKeyBackend
{
public:
    bool isAvailable() const override { return false; }
    GlobalHotKeyRegistration registerHotKey(
        std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override
    {
        return 0;
    }
    void unregisterHotKey(GlobalHotKeyRegistration) override { }
    bool installEventHandler(EventHandler) override { return true; }
};

// The X11 backend when the application runs on X11 and the server is reachable, otherwise the
// null one. Call on the main thread after the application object exists.
std::unique_ptr<GlobalHotKeyBackend> createGlobalHotKeyBackend();

} // namespace platform
