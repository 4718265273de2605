#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace hotkey {

// One physical key, named after the key of an ANSI keyboard. `return` and `delete` carry a
// trailing underscore because they are C++ keywords.
// clang-format off
enum class Key {
    a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
    zero, one, two, three, four, five, six, seven, eight, nine,
    period, quote, rightBracket, semicolon, slash, backslash, comma, equal, grave, leftBracket,
    minus, space, tab, return_, command, rightCommand, option, rightOption, control, rightControl,
    shift, rightShift, function, capsLock, pageUp, pageDown, home, end, upArrow, rightArrow,
    downArrow, leftArrow,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20,
    keypad0, keypad1, keypad2, keypad3, keypad4, keypad5, keypad6, keypad7, keypad8, keypad9,
    keypadClear, keypadDecimal, keypadDivide, keypadEnter, keypadEquals, keypadMinus,
    keypadMultiply, keypadPlus, escape, delete_, forwardDelete, help, volumeUp, volumeDown, mute,
};
// clang-format on

inline constexpr std::size_t kKeyCount = 113;

// Every key, in declaration order.
const std::array<Key, kKeyCount> &allKeys();

// The virtual key code of the key (0…126).
std::uint32_t carbonKeyCode(Key key);
// The exact inverse of carbonKeyCode(): empty for codes of no key.
std::optional<Key> keyFromCarbonKeyCode(std::uint32_t code);
// The key named by a text (a case name, a character or a glyph), compared case-insensitively;
// digits and symbols give the main keyboard's key.
std::optional<Key> keyFromString(const QString &text);
// The key's display text (glyphs for modifiers and special keys).
QString keyDescription(Key key);

} // namespace hotkey
