#pragma once

#include <cstdint>
#include <optional>

namespace platform::x11 {

// The keysym that the key at a virtual key code types at its first level on a US ANSI layout,
// i.e. the character the user chose. Empty for keys that have none worth looking for (modifiers,
// keys without a fixed symbol): those are grabbed at their position.
std::optional<std::uint32_t> hotKeyKeysym(std::uint32_t virtualKeyCode);

} // namespace platform::x11
