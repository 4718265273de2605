/*
 * Works out the text one key types under an xkbcommon keymap, with only Caps Lock locked in a
 * chosen layout, and lowercases the result. For each call, xkbKeyText builds a throwaway state,
 * sets its locked modifiers and layout, and reads one keysym. If that keysym is a dead key,
 * spacingCharacterForDeadKey supplies the character from a fixed table. Otherwise the key's UTF-8
 * text is used. Any failure or empty result gives no value.
 */
#include "platform/x11/XkbKeyText.h"

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>

namespace platform {

namespace {

struct DeadKey
{
    std::uint32_t keysym;
    char32_t spacing;
};

// Searched linearly by spacingCharacterForDeadKey, so entry order does not matter; a keysym not
// listed maps to 0.
constexpr DeadKey kDeadKeys[] = {
    {XKB_KEY_dead_grave, U'`'},
    {XKB_KEY_dead_acute, U'\u00B4'},
    {XKB_KEY_dead_circumflex, U'^'},
    {XKB_KEY_dead_tilde, U'~'},
    {XKB_KEY_dead_macron, U'\u00AF'},
    {XKB_KEY_dead_breve, U'\u02D8'},
    {XKB_KEY_dead_abovedot, U'\u02D9'},
    {XKB_KEY_dead_diaeresis, U'\u00A8'},
    {XKB_KEY_dead_abovering, U'\u02DA'},
    {XKB_KEY_dead_doubleacute, U'\u02DD'},
    {XKB_KEY_dead_caron, U'\u02C7'},
    {XKB_KEY_dead_cedilla, U'\u00B8'},
    {XKB_KEY_dead_ogonek, U'\u02DB'},
    {XKB_KEY_dead_iota, U'\u037A'},
    {XKB_KEY_dead_stroke, U'/'},

    {XKB_KEY_dead_doublegrave, U'\u02F5'},
    {XKB_KEY_dead_belowcomma, U','},
    {XKB_KEY_dead_currency, U'\u00A4'},
    {XKB_KEY_dead_greek, U'\u00B5'},
};

// Lets the unique_ptr release the state with xkb_state_unref on every return path.
struct StateDeleter
{
    void operator()(xkb_state *s) const { xkb_state_unref(s); }
};

} // namespace

char32_t spacingCharacterForDeadKey(std::uint32_t keysym)
{
    for (const DeadKey &d : kDeadKeys) {
        if (d.keysym == keysym)
            return d.spacing;
    }
    return 0;
}

std::optional<QString> xkbKeyText(xkb_keymap *keymap, std::uint32_t group, std::uint32_t xKeyCode)
{
    // A keycode outside the keymap's range returns before any state is created.
    if (!keymap || xKeyCode < xkb_keymap_min_keycode(keymap)
        || xKeyCode > xkb_keymap_max_keycode(keymap))
        return std::nullopt;
    std::unique_ptr<xkb_state, StateDeleter> state(xkb_state_new(keymap));
    if (!state)
        return std::nullopt;
    const xkb_mod_index_t lock = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_CAPS);
    // Sets the Caps Lock bit when the keymap has that modifier, e.g. index 1 gives mask 0b10.
    // Otherwise the mask is 0 and nothing is locked.
    const xkb_mod_mask_t locked = lock == XKB_MOD_INVALID ? 0 : (1u << lock);
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts(keymap);
    // A group the keymap lacks falls back to layout 0, e.g. group 5 on a three-layout map.
    const xkb_layout_index_t layout = layouts > 0 && group < layouts ? group : 0;
    xkb_state_update_mask(state.get(), 0, 0, locked, 0, 0, layout);

    QString text;
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(state.get(), xKeyCode);
    // Checked before the UTF-8 lookup because xkbcommon returns no text for dead keys.
    if (const char32_t spacing = spacingCharacterForDeadKey(sym)) {
        text = QString::fromUcs4(&spacing, 1);
    } else {
        char buffer[64] = {};
        const int length = xkb_state_key_get_utf8(state.get(), xKeyCode, buffer, sizeof buffer);
        // A length that does not fit the 64-byte buffer is dropped, leaving the text empty.
        if (length > 0 && length < int(sizeof buffer))
            text = QString::fromUtf8(buffer, length);
    }
    text = text.toLower();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace platform
