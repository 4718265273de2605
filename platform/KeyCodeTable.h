#pragma once

#include <cstdint>
#include <optional>

// The one table between the key codes the models keep (the original platform's virtual key
// codes, 0…127) and X key codes (evdev codes + 8) at the same physical positions of an ANSI
// keyboard. Shared by the event monitor, the keyboard-layout service and the hot-key backend.
namespace platform::keycodes {

std::optional<std::uint8_t> xKeyCode(std::uint16_t virtualKeyCode);
std::optional<std::uint16_t> virtualKeyCode(std::uint8_t xKeyCode);

// A few positions callers name directly.
inline constexpr std::uint16_t kVirtualReturn = 0x24;
inline constexpr std::uint16_t kVirtualTab = 0x30;
inline constexpr std::uint16_t kVirtualSpace = 0x31;
inline constexpr std::uint16_t kVirtualDelete = 0x33; // Backspace
inline constexpr std::uint16_t kVirtualEscape = 0x35;
inline constexpr std::uint16_t kVirtualLeftArrow = 0x7B;
inline constexpr std::uint16_t kVirtualRightArrow = 0x7C;
inline constexpr std::uint16_t kVirtualDownArrow = 0x7D;
inline constexpr std::uint16_t kVirtualUpArrow = 0x7E;

} // namespace platform::keycodes
