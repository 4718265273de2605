#pragma once

#include "HotKey/src/Key.h"
#include "HotKey/src/ModifierFlags.h"

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>
#include <vector>

class QWidget;

namespace hotkey {

// A key combination as registered: virtual key code plus hot-key modifier mask.
struct KeyCombo
{
    std::uint32_t carbonKeyCode = 0;
    std::uint32_t carbonModifiers = 0;

    KeyCombo() = default;
    KeyCombo(std::uint32_t keyCode, std::uint32_t modifiers)
        : carbonKeyCode(keyCode), carbonModifiers(modifiers)
    {
    }
    KeyCombo(Key key, ModifierFlags modifiers);

    std::optional<Key> key() const;
    // Setting no key stores the code 0.
    void setKey(std::optional<Key> key);
    ModifierFlags modifiers() const;
    void setModifiers(ModifierFlags modifiers);

    // Modifier glyphs, then the key's text when the code names a key.
    QString description() const;

    // {"keyCode", "modifiers"} as signed integers.
    QVariantMap dictionary() const;
    // Empty unless both entries hold integers that fit an unsigned 32-bit value.
    static std::optional<KeyCombo> fromDictionary(const QVariantMap &dictionary);

    // Combinations already taken. The desktop's own shortcuts cannot be read portably on X11, so
    // systemKeyCombos() is empty.
    static std::vector<KeyCombo> systemKeyCombos();
    // The shortcuts of a menu bar or menu and its submenus, depth-first; empty for null.
    static std::vector<KeyCombo> mainMenuKeyCombos(const QWidget *menuBar);
    static std::vector<KeyCombo> standardKeyCombos();

    friend bool operator==(const KeyCombo &, const KeyCombo &) = default;
};

} // namespace hotkey
