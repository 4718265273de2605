#pragma once

#include <cstdint>

struct xcb_connection_t;

namespace platform::x11 {

// Which of Mod1…Mod5 carry Alt, Super, NumLock and Scroll Lock on a server. The hot-key grabs and
// the modifier state the event monitor reports both read them here, so that a modifier key and
// a hot key always mean the same physical keys.
struct ModifierMasks
{
    std::uint16_t alt = 0;
    std::uint16_t super = 0;
    std::uint16_t numLock = 0;
    std::uint16_t scrollLock = 0;

    bool operator==(const ModifierMasks &) const = default;
};

// Read from the server's modifier map; where the map names no key for Alt, Super or NumLock the
// conventional Mod1, Mod4 and Mod2 stand in (Scroll Lock has no convention and stays 0).
ModifierMasks readModifierMasks(xcb_connection_t *connection);

} // namespace platform::x11
