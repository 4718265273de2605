#pragma once

#include "HotKey/src/Key.h"
#include "HotKey/src/KeyCombo.h"
#include "HotKey/src/ModifierFlags.h"

#include <QUuid>

#include <functional>

namespace hotkey {

class HotKeysController;

// One system-wide hot key: registered while it lives and is not paused. The controller must
// outlive it (or be destroyed first, which detaches it).
class HotKey
{
public:
    using Handler = std::function<void()>;

    HotKey(HotKeysController &controller, const KeyCombo &keyCombo, Handler keyDownHandler = {},
        Handler keyUpHandler = {});
    HotKey(HotKeysController &controller, std::uint32_t carbonKeyCode,
        std::uint32_t carbonModifiers, Handler keyDownHandler = {}, Handler keyUpHandler = {});
    HotKey(HotKeysController &controller, Key key, ModifierFlags modifiers,
        Handler keyDownHandler = {}, Handler keyUpHandler = {});
    ~HotKey();
    HotKey(const HotKey &) = delete;
    HotKey &operator=(const HotKey &) = delete;

    const QUuid &identifier() const { return m_identifier; }
    const KeyCombo &keyCombo() const { return m_keyCombo; }

    // Read at each event, so a handler set after creation is the one that runs.
    const Handler &keyDownHandler() const { return m_keyDownHandler; }
    void setKeyDownHandler(Handler handler) { m_keyDownHandler = std::move(handler); }
    const Handler &keyUpHandler() const { return m_keyUpHandler; }
    void setKeyUpHandler(Handler handler) { m_keyUpHandler = std::move(handler); }

    bool isPaused() const { return m_isPaused; }
    // true unregisters, false registers again under a new id.
    void setIsPaused(bool paused);

private:
    friend class HotKeysController;

    QUuid m_identifier;
    KeyCombo m_keyCombo;
    Handler m_keyDownHandler;
    Handler m_keyUpHandler;
    bool m_isPaused = false;
    HotKeysController *m_controller = nullptr;
};

} // namespace hotkey
