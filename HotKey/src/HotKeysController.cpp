/*
 * Keeps the map from numeric id to box, asks the backend to register each combination, and turns
 * backend events back into HotKey handler calls. A registration takes the next id, stores a box
 * with a raw pointer to its HotKey, and registers the combo under the shared signature and that
 * id. The event handler is installed once, after the first registration the backend accepts.
 * handleEvent maps an event's id back to its box and runs the handler that matches the event kind.
 */
#include "HotKey/src/HotKeysController.h"

#include "HotKey/src/HotKey.h"

#include <limits>

namespace hotkey {

HotKeysController::HotKeysController(platform::GlobalHotKeyBackend &backend) : m_backend(backend)
{
}

HotKeysController::~HotKeysController()
{
    // The backend may outlive us; its handler must not call into a destroyed registry.
    if (m_eventHandlerInstalled)
        m_backend.installEventHandler({});
    // Detaching each live HotKey makes its own destructor and setIsPaused skip this controller
    // afterwards.
    for (auto &[id, box] : m_hotKeys) {
        m_backend.unregisterHotKey(box.carbonEventHotKey);
        if (box.hotKey)
            box.hotKey->m_controller = nullptr;
    }
    m_hotKeys.clear();
}

std::uint32_t HotKeysController::eventHotKeySignature()
{
    static const std::uint32_t signature = [] {
        std::uint32_t result = 0;
        // The literal's terminating zero is skipped. Each other unit is shifted in as one byte, so
        // the first character ends up in the top byte.
        for (const char16_t unit : u"ZhKy")
            if (unit != 0)
                result = result * 256 + unit;
        return result;
    }();
    return signature;
}

HotKeysController::HotKeyBox *HotKeysController::box(const HotKey &hotKey)
{
    for (auto &[id, box] : m_hotKeys)
        if (box.identifier == hotKey.identifier())
            return &box;
    return nullptr;
}

void HotKeysController::registerHotKey(HotKey &hotKey)
{
    // A HotKey that already has a box is left alone, so registering it twice neither spends an id
    // nor doubles the backend registration.
    if (box(hotKey))
        return;
    // Ids are never reused; past the last one the key simply stays unregistered.
    if (m_hotKeysCount == std::numeric_limits<std::uint32_t>::max()) {
        m_log.error("Unable to register hot key: no identifier left.");
        return;
    }
    // Pre-increment makes the first id 1. The check above stops before the counter could wrap back
    // to 0.
    const std::uint32_t id = ++m_hotKeysCount;
    HotKeyBox &newBox = m_hotKeys[id];
    newBox.identifier = hotKey.identifier();
    newBox.hotKey = &hotKey;
    newBox.carbonHotKeyID = id;

    const platform::GlobalHotKeyRegistration registration
        = m_backend.registerHotKey(hotKey.keyCombo().carbonKeyCode,
            hotKey.keyCombo().carbonModifiers, eventHotKeySignature(), id);
    // A refused registration leaves the box holding a zero handle, and no event handler is
    // installed because of it.
    if (registration != 0) {
        newBox.carbonEventHotKey = registration;
        updateEventHandler();
    }
}

void HotKeysController::unregisterHotKey(HotKey &hotKey)
{
    HotKeyBox *found = box(hotKey);
    if (!found)
        return;
    m_backend.unregisterHotKey(found->carbonEventHotKey);
    found->hotKey = nullptr;
    m_hotKeys.erase(found->carbonHotKeyID);
}

HotKey *HotKeysController::hotKey(std::uint32_t id)
{
    if (!m_hotKeys.empty()) {
        const auto it = m_hotKeys.find(id);
        if (it != m_hotKeys.end() && it->second.hotKey)
            return it->second.hotKey;
    }
    // Reached when the id is unknown or its box no longer has a HotKey. Erasing removes such a box
    // so later lookups do not find it again.
    m_hotKeys.erase(id);
    return nullptr;
}

void HotKeysController::updateEventHandler()
{
    // Installs at most once. A failed install leaves the flag false, so the next accepted
    // registration tries again.
    if (m_hotKeysCount == 0 || m_eventHandlerInstalled)
        return;
    m_eventHandlerInstalled = m_backend.installEventHandler(
        [this](const platform::GlobalHotKeyEvent *event) { return handleEvent(event); });
}

std::int32_t HotKeysController::handleEvent(const platform::GlobalHotKeyEvent *event)
{
    // A missing event, a parameter error (passed straight back), a foreign signature and an
    // unknown id each leave the event unhandled for other handlers.
    if (!event)
        return kEventNotHandledErr;
    if (event->parameterStatus != kNoErr)
        return event->parameterStatus;
    if (event->signature != eventHotKeySignature())
        return kEventNotHandledErr;
    HotKey *target = hotKey(event->id);
    if (!target)
        return kEventNotHandledErr;
    const HotKey::Handler *handler = nullptr;
    if (event->kind == platform::GlobalHotKeyEvent::kPressed)
        handler = &target->keyDownHandler();
    else if (event->kind == platform::GlobalHotKeyEvent::kReleased)
        handler = &target->keyUpHandler();
    else
        return kEventNotHandledErr;
    // Checked only after the kind, so events of other kinds are refused first. An empty handler
    // also counts as not handled.
    if (target->isPaused())
        return kEventNotHandledErr;
    if (!*handler)
        return kEventNotHandledErr;
    // A copy: the handler may replace or destroy its own hot key (the engine re-creates it).
    const HotKey::Handler run = *handler;
    run();
    return kNoErr;
}

} // namespace hotkey
