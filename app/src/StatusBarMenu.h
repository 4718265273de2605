#pragma once

#include "app/src/MenuModel.h"

namespace lumaro {

// The status item's menu: enable, settings, About, the review item when the review prompt
// allows it, and quit.
struct StatusBarMenu
{
    struct Inputs
    {
        QString appName;
        // The hot key's modifiers (none: no key equivalent) and its character.
        hotkey::ModifierFlags hotKeyModifiers = 0;
        QString hotKeyCharacter;
        bool isEnabled = true;
        bool reviewAllowed = false;
    };

    static MenuModel make(const Inputs &inputs);
    // The enable item's title: the localised "enable", a space, the application name.
    static QString enableTitle(const QString &appName);
};

} // namespace lumaro
