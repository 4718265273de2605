#pragma once

#include "platform/Logger.h"
#include "platform/desktop/GlobalHotKeyBackend.h"

#include <QUuid>

#include <cstdint>
#include <map>

namespace hotkey {

class HotKey;

// The registry of live hot keys: hands out ids (1, 2, 3, … never reused), keeps one box per
// registration, installs the backend's event handler on the first accepted registration and
// routes each event to its hot key. One per process, made by the composition root and handed
// to whoever creates hot keys. Main thread only.
class HotKeysController
{
public:
    static constexpr std::int32_t kNoErr = 0;
    static constexpr std::int32_t kEventNotHandledErr = -9874;

    struct HotKeyBox
    {
        QUuid identifier;
        HotKey *hotKey = nullptr; // null once unregistered
        std::uint32_t carbonHotKeyID = 0;
        platform::GlobalHotKeyRegistration carbonEventHotKey = 0; // 0 when refused
    };

    explicit HotKeysController(platform::GlobalHotKeyBackend &backend);
    // Releases every remaining registration and detaches the hot keys still alive.
    ~HotKeysController();
    HotKeysController(const HotKeysController &) = delete;
    HotKeysController &operator=(const HotKeysController &) = delete;

    // "ZhKy" as a four-character code; carried by every registration.
    static std::uint32_t eventHotKeySignature();

    void registerHotKey(HotKey &hotKey);
    void unregisterHotKey(HotKey &hotKey);

    HotKeyBox *box(const HotKey &hotKey);
    // The live hot key of an id; drops a dead box on the way.
    HotKey *hotKey(std::uint32_t id);
    void updateEventHandler();
    // The dispatcher: kNoErr when a handler ran, kEventNotHandledErr (or the event's own
    // parameter status) otherwise.
    std::int32_t handleEvent(const platform::GlobalHotKeyEvent *event);

    const std::map<std::uint32_t, HotKeyBox> &hotKeys() const { return m_hotKeys; }
    std::uint32_t hotKeysCount() const { return m_hotKeysCount; }
    bool hasEventHandler() const { return m_eventHandlerInstalled; }
    platform::GlobalHotKeyBackend &backend() const { return m_backend; }

    // For tests of the id counter's end.
    void setHotKeysCountForTesting(std::uint32_t count) { m_hotKeysCount = count; }

private:
    platform::GlobalHotKeyBackend &m_backend;
    std::map<std::uint32_t, HotKeyBox> m_hotKeys;
    std::uint32_t m_hotKeysCount = 0;
    bool m_eventHandlerInstalled = false;
    platform::Logger m_log {QStringLiteral("HotKeysController")};
};

} // namespace hotkey
