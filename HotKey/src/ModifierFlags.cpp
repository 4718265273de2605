/*
 * Translates between the 64-bit event modifier word and the 32-bit hot-key mask, bit by bit for
 * the four modifiers both share, and renders the flags as glyphs.
 */
#include "HotKey/src/ModifierFlags.h"

namespace hotkey {

std::uint32_t carbonFlags(ModifierFlags flags)
{
    std::uint32_t result = 0;
    // Example: kShift | kCommand (0x120000) gives kShiftKey | kCmdKey (0x300); a caps-lock bit
    // adds nothing.
    if (flags & modifier::kCommand)
        result |= carbon::kCmdKey;
    if (flags & modifier::kOption)
        result |= carbon::kOptionKey;
    if (flags & modifier::kControl)
        result |= carbon::kControlKey;
    if (flags & modifier::kShift)
        result |= carbon::kShiftKey;
    return result;
}

ModifierFlags modifierFlagsFromCarbon(std::uint32_t carbonFlags)
{
    ModifierFlags result = 0;
    if (carbonFlags & carbon::kCmdKey)
        result |= modifier::kCommand;
    if (carbonFlags & carbon::kOptionKey)
        result |= modifier::kOption;
    if (carbonFlags & carbon::kControlKey)
        result |= modifier::kControl;
    if (carbonFlags & carbon::kShiftKey)
        result |= modifier::kShift;
    return result;
}

QString modifierFlagsDescription(ModifierFlags flags)
{
    QString result;
    if (flags & modifier::kControl)
        result += QChar(0x2303);
    if (flags & modifier::kOption)
        result += QChar(0x2325);
    if (flags & modifier::kShift)
        result += QChar(0x21E7);
    if (flags & modifier::kCommand)
        result += QChar(0x2318);
    return result;
}

} // namespace hotkey
