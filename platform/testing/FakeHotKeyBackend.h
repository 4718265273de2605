#pragma once

#include "platform/desktop/GlobalHotKeyBackend.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace platform::testing {

// Records registrations, refuses combinations a test marks as taken, and delivers events
// through the installed handler the way a window system would.
class FakeHotKeyBackend final : public GlobalHotKeyBackend
{
public:
    struct Registration
    {
        GlobalHotKeyRegistration handle;
        std::uint32_t keyCode;
        std::uint32_t modifiers;
        std::uint32_t signature;
        std::uint32_t id;
    };

    bool isAvailable() const override { return true; }
    GlobalHotKeyRegistration registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
        std::uint32_t signature, std::uint32_t id) override;
    void unregisterHotKey(GlobalHotKeyRegistration registration) override;
    bool installEventHandler(EventHandler handler) override;

    // Another client holds this combination: registering it is refused.
    void setTaken(std::uint32_t keyCode, std::uint32_t modifiers, bool taken = true);
    // The next installEventHandler() calls fail.
    void setFailInstall(bool fail) { m_failInstall = fail; }

    const std::vector<Registration> &registrations() const { return m_registrations; }
    bool isRegistered(std::uint32_t keyCode, std::uint32_t modifiers) const;
    int installCount() const { return m_installCount; }
    int unregisterCount() const { return m_unregisterCount; }
    bool hasHandler() const { return bool(m_handler); }

    // Delivers an event as the system would; returns the handler's status, or the
    // "not handled" status when no handler is installed.
    std::int32_t deliver(const GlobalHotKeyEvent *event);
    std::int32_t deliver(std::uint32_t signature, std::uint32_t id, std::uint32_t kind);
    // Presses the combination: the most recent registration of it gets the event, as on X11.
    // Returns the status, or the "not handled" status when nothing holds it.
    std::int32_t press(std::uint32_t keyCode, std::uint32_t modifiers);
    std::int32_t release(std::uint32_t keyCode, std::uint32_t modifiers);

private:
    std::int32_t send(std::uint32_t keyCode, std::uint32_t modifiers, std::uint32_t kind);

    std::vector<Registration> m_registrations;
    std::set<std::pair<std::uint32_t, std::uint32_t>> m_taken;
    EventHandler m_handler;
    GlobalHotKeyRegistration m_nextHandle = 1;
    bool m_failInstall = false;
    int m_installCount = 0;
    int m_unregisterCount = 0;
};

} // namespace platform::testing
