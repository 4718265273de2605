/*
 * A hot key that registers itself with its controller when built and unregisters when destroyed or
 * paused. The two convenience constructors only build a KeyCombo and delegate to the first. The
 * controller clears m_controller if it is destroyed first, and after that every later unregister
 * or re-register is skipped.
 */
#include "HotKey/src/HotKey.h"

#include "HotKey/src/HotKeysController.h"

namespace hotkey {

HotKey::HotKey(HotKeysController &controller, const KeyCombo &keyCombo, Handler keyDownHandler,
    Handler keyUpHandler)
    : m_identifier(QUuid::createUuid()), m_keyCombo(keyCombo),
      m_keyDownHandler(std::move(keyDownHandler)), m_keyUpHandler(std::move(keyUpHandler)),
      m_controller(&controller)
{
    // Handlers are in place before the registration, so the first event already finds them.
    controller.registerHotKey(*this);
}

HotKey::HotKey(HotKeysController &controller, std::uint32_t carbonKeyCode,
    std::uint32_t carbonModifiers, Handler keyDownHandler, Handler keyUpHandler)
    : HotKey(controller, KeyCombo(carbonKeyCode, carbonModifiers), std::move(keyDownHandler),
        std::move(keyUpHandler))
{
}

HotKey::HotKey(HotKeysController &controller, Key key, ModifierFlags modifiers,
    Handler keyDownHandler, Handler keyUpHandler)
    : HotKey(
        controller, KeyCombo(key, modifiers), std::move(keyDownHandler), std::move(keyUpHandler))
{
}

HotKey::~HotKey()
{
    if (m_controller)
        m_controller->unregisterHotKey(*this);
}

void HotKey::setIsPaused(bool paused)
{
    // Set before the controller call, so the flag stays current even without a controller.
    // Resuming registers afresh and so gets a new id, because the controller never reuses one.
    m_isPaused = paused;
    if (!m_controller)
        return;
    if (paused)
        m_controller->unregisterHotKey(*this);
    else
        m_controller->registerHotKey(*this);
}

} // namespace hotkey
