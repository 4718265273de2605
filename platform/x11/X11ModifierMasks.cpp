/*
 * Finds which of the core modifier bits Mod1…Mod5 carry Alt, Super, NumLock and Scroll Lock by
 * matching the keys in the server's modifier map against the keysyms that the core keyboard
 * mapping gives those keys. Both requests go out before either reply is awaited, so one round trip
 * covers them. For each modifier the first matching key, in row order, wins. When no key matches
 * or a reply fails, Alt, Super and NumLock fall back to Mod1, Mod4 and Mod2, while Scroll Lock
 * stays 0.
 */
#include "platform/x11/X11ModifierMasks.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <initializer_list>

namespace platform::x11 {

namespace {

constexpr xcb_keysym_t kKeysymAltL = 0xffe9;
constexpr xcb_keysym_t kKeysymAltR = 0xffea;
constexpr xcb_keysym_t kKeysymSuperL = 0xffeb;
constexpr xcb_keysym_t kKeysymSuperR = 0xffec;
constexpr xcb_keysym_t kKeysymNumLock = 0xff7f;
constexpr xcb_keysym_t kKeysymScrollLock = 0xff14;

} // namespace

ModifierMasks readModifierMasks(xcb_connection_t *connection)
{
    ModifierMasks found;
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const xcb_keycode_t minKeycode = setup->min_keycode;
    // The number of key codes from min to max inclusive; with min 8 and max 255 that is 248.
    const std::uint8_t count = std::uint8_t(setup->max_keycode - minKeycode + 1);
    const xcb_get_modifier_mapping_cookie_t modifierCookie = xcb_get_modifier_mapping(connection);
    const xcb_get_keyboard_mapping_cookie_t keyboardCookie
        = xcb_get_keyboard_mapping(connection, minKeycode, count);
    xcb_get_modifier_mapping_reply_t *modifiers
        = xcb_get_modifier_mapping_reply(connection, modifierCookie, nullptr);
    xcb_get_keyboard_mapping_reply_t *keyboard
        = xcb_get_keyboard_mapping_reply(connection, keyboardCookie, nullptr);
    // When either reply is missing, the loop is skipped and only the fallbacks below apply.
    if (modifiers && keyboard) {
        const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(modifiers);
        const int perModifier = modifiers->keycodes_per_modifier;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(keyboard);
        const int symsLength = xcb_get_keyboard_mapping_keysyms_length(keyboard);
        const int perKeycode = keyboard->keysyms_per_keycode;
        // True when any keysym of the key, at any group or level, is one of the wanted ones;
        // lookups stay within the reply's keysym array.
        const auto types = [&](xcb_keycode_t code, std::initializer_list<xcb_keysym_t> wanted) {
            if (code < minKeycode)
                return false;
            // Each key code owns perKeycode consecutive keysyms; with min 8 and perKeycode 7, code
            // 64 starts at (64 − 8) × 7 = 392.
            const int first = (code - minKeycode) * perKeycode;
            for (int i = first; i < first + perKeycode && i < symsLength; ++i)
                for (const xcb_keysym_t w : wanted)
                    if (syms[i] == w)
                        return true;
            return false;
        };
        // Rows 0-2 are Shift, Lock and Control; Mod1…Mod5 follow.
        for (int row = 3; row < 8; ++row) {
            // Row 3 gives 1 << 3 = 8 (Mod1), and row 7 gives 128 (Mod5).
            const std::uint16_t mask = std::uint16_t(1u << row);
            for (int i = 0; i < perModifier; ++i) {
                const xcb_keycode_t code = codes[row * perModifier + i];
                // Zero fills the unused slots of a row.
                if (code == 0)
                    continue;
                // Checking !found first keeps the earliest row that matches. One key may set
                // several masks.
                if (!found.alt && types(code, {kKeysymAltL, kKeysymAltR}))
                    found.alt = mask;
                if (!found.super && types(code, {kKeysymSuperL, kKeysymSuperR}))
                    found.super = mask;
                if (!found.numLock && types(code, {kKeysymNumLock}))
                    found.numLock = mask;
                if (!found.scrollLock && types(code, {kKeysymScrollLock}))
                    found.scrollLock = mask;
            }
        }
    }
    // free on a null pointer does nothing, so failed replies need no check.
    std::free(modifiers);
    std::free(keyboard);
    if (!found.alt)
        found.alt = XCB_MOD_MASK_1;
    if (!found.super)
        found.super = XCB_MOD_MASK_4;
    if (!found.numLock)
        found.numLock = XCB_MOD_MASK_2;
    return found;
}

} // namespace platform::x11
