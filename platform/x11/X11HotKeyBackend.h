#pragma once

#include "platform/desktop/GlobalHotKeyBackend.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace platform::x11 {

// Global hot keys on X11: passive key grabs on the root window, one for every combination of
// Caps Lock, NumLock and Scroll Lock, on a connection of its own whose events are read on the
// main thread. The grabbed key is the one that types the chosen character at the first level of
// the current keymap (the active group first, then any group), else the key at the ANSI
// position of the key code; grabs follow keymap and group changes. Command is Super, option is
// Alt. Auto-repeat is filtered out: one key-down per physical press.
class X11HotKeyBackend final : public QObject, public GlobalHotKeyBackend
{
    Q_OBJECT
public:
    // Null when the display cannot be reached or lacks XKB. `display` null means $DISPLAY.
    static std::unique_ptr<X11HotKeyBackend> create(const char *display = nullptr);
    ~X11HotKeyBackend() override;

    bool isAvailable() const override { return true; }
    GlobalHotKeyRegistration registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
        std::uint32_t signature, std::uint32_t id) override;
    void unregisterHotKey(GlobalHotKeyRegistration registration) override;
    bool installEventHandler(EventHandler handler) override;

    // The X key code and modifier mask currently grabbed for a registration (for tests and
    // diagnostics); empty while it holds no grab.
    struct Grab
    {
        std::uint8_t keycode;
        std::uint16_t modifiers;
    };
    std::optional<Grab> currentGrab(GlobalHotKeyRegistration registration) const;
    // Every exact modifier mask grabbed for it: the combination with each set of locks.
    std::vector<std::uint16_t> grabbedModifierMasks(GlobalHotKeyRegistration registration) const;
    // Reads and handles everything the server has sent so far.
    void processEvents();

private:
    struct Private;
    explicit X11HotKeyBackend(std::unique_ptr<Private> d);
    void scheduleProcessing();

    std::unique_ptr<Private> d;
};

} // namespace platform::x11
