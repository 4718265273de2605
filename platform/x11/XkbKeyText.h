#pragma once

#include <QString>

#include <cstdint>
#include <optional>

struct xkb_keymap;

namespace platform {

// The text one key types on a compiled keymap in a group, with Caps Lock locked and nothing
// else held. xkbcommon gives no text for dead keys; they map to their spacing characters.
std::optional<QString> xkbKeyText(xkb_keymap *keymap, std::uint32_t group, std::uint32_t xKeyCode);

// The spacing character of a dead-key keysym, or 0 when the keysym is no dead key we know.
char32_t spacingCharacterForDeadKey(std::uint32_t keysym);

} // namespace platform
