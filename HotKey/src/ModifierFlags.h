#pragma once

#include <QString>

#include <cstdint>

namespace hotkey {

// The modifier-flags word of key events (the same numbers as platform's event monitor).
using ModifierFlags = std::uint64_t;

namespace modifier {
inline constexpr ModifierFlags kCapsLock = 0x10000;
inline constexpr ModifierFlags kShift = 0x20000;
inline constexpr ModifierFlags kControl = 0x40000;
inline constexpr ModifierFlags kOption = 0x80000;
inline constexpr ModifierFlags kCommand = 0x100000;
inline constexpr ModifierFlags kNumericPad = 0x200000;
inline constexpr ModifierFlags kHelp = 0x400000;
inline constexpr ModifierFlags kFunction = 0x800000;
} // namespace modifier

// The hot-key modifier mask.
namespace carbon {
inline constexpr std::uint32_t kCmdKey = 0x100;
inline constexpr std::uint32_t kShiftKey = 0x200;
inline constexpr std::uint32_t kOptionKey = 0x800;
inline constexpr std::uint32_t kControlKey = 0x1000;
} // namespace carbon

// Keeps command, option, control and shift; drops every other flag.
std::uint32_t carbonFlags(ModifierFlags flags);
// Reads the four modifier bits; other bits are ignored.
ModifierFlags modifierFlagsFromCarbon(std::uint32_t carbonFlags);
// Glyphs of the set flags in the order control, option, shift, command ("⌃⌥⇧⌘").
QString modifierFlagsDescription(ModifierFlags flags);

} // namespace hotkey
