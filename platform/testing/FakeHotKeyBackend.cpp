/*
 * Global hot-key backend for tests. registerHotKey hands out increasing handles starting at 1,
 * refuses any key and modifier pair in the taken set, and keeps registrations in order. press and
 * release find the newest registration that matches and deliver an event built from its signature
 * and id through the installed handler. When no handler is installed or no registration matches,
 * kNotHandled is returned instead.
 */
#include "platform/testing/FakeHotKeyBackend.h"

#include <algorithm>

namespace platform::testing {

namespace {
// Returned in place of a handler status when nothing can receive the event.
constexpr std::int32_t kNotHandled = -9874;
}

GlobalHotKeyRegistration FakeHotKeyBackend::registerHotKey(
    std::uint32_t keyCode, std::uint32_t modifiers, std::uint32_t signature, std::uint32_t id)
{
    // A taken pair yields handle 0, which unregisterHotKey ignores; registering a pair that is not
    // taken a second time succeeds and adds a second entry.
    if (m_taken.count({keyCode, modifiers}))
        return 0;
    const GlobalHotKeyRegistration handle = m_nextHandle++;
    m_registrations.push_back({handle, keyCode, modifiers, signature, id});
    return handle;
}

void FakeHotKeyBackend::unregisterHotKey(GlobalHotKeyRegistration registration)
{
    if (registration == 0)
        return;
    const auto it = std::find_if(m_registrations.begin(), m_registrations.end(),
        [&](const Registration &r) { return r.handle == registration; });
    if (it == m_registrations.end())
        return;
    // Only actual removals are counted, so unknown or repeated handles leave unregisterCount
    // unchanged.
    m_registrations.erase(it);
    ++m_unregisterCount;
}

bool FakeHotKeyBackend::installEventHandler(EventHandler handler)
{
    // Only installing a real handler can fail; clearing it with an empty handler still succeeds
    // while m_failInstall is set.
    if (m_failInstall && handler)
        return false;
    if (handler)
        ++m_installCount;
    // An empty handler clears the installed one without adding to installCount.
    m_handler = std::move(handler);
    return true;
}

void FakeHotKeyBackend::setTaken(std::uint32_t keyCode, std::uint32_t modifiers, bool taken)
{
    if (taken)
        m_taken.insert({keyCode, modifiers});
    else
        m_taken.erase({keyCode, modifiers});
}

bool FakeHotKeyBackend::isRegistered(std::uint32_t keyCode, std::uint32_t modifiers) const
{
    return std::any_of(m_registrations.begin(), m_registrations.end(),
        [&](const Registration &r) { return r.keyCode == keyCode && r.modifiers == modifiers; });
}

std::int32_t FakeHotKeyBackend::deliver(const GlobalHotKeyEvent *event)
{
    if (!m_handler)
        return kNotHandled;
    // A copy: the handler may replace itself while it runs.
    const EventHandler handler = m_handler;
    return handler(event);
}

std::int32_t FakeHotKeyBackend::deliver(
    std::uint32_t signature, std::uint32_t id, std::uint32_t kind)
{
    GlobalHotKeyEvent event;
    event.signature = signature;
    event.id = id;
    event.kind = kind;
    return deliver(&event);
}

std::int32_t FakeHotKeyBackend::send(
    std::uint32_t keyCode, std::uint32_t modifiers, std::uint32_t kind)
{
    // Searching from the back makes the most recent registration win when several hold the same
    // pair.
    for (auto it = m_registrations.rbegin(); it != m_registrations.rend(); ++it)
        if (it->keyCode == keyCode && it->modifiers == modifiers)
            return deliver(it->signature, it->id, kind);
    return kNotHandled;
}

std::int32_t FakeHotKeyBackend::press(std::uint32_t keyCode, std::uint32_t modifiers)
{
    return send(keyCode, modifiers, GlobalHotKeyEvent::kPressed);
}

std::int32_t FakeHotKeyBackend::release(std::uint32_t keyCode, std::uint32_t modifiers)
{
    return send(keyCode, modifiers, GlobalHotKeyEvent::kReleased);
}

} // namespace platform::testing
