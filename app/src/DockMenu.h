#pragma once

#include "app/src/MenuModel.h"

namespace lumaro {

// The dock menu: enable (checked from the stored flag), settings and About. On Linux it is
// offered as the desktop file's actions and run through org.freedesktop.Application.
struct DockMenu
{
    static MenuModel make(const QString &appName, bool isEnabled);
    // The desktop-file action name of a command ("toggle", "settings", "about").
    static QString actionName(MenuCommand command);
    static std::optional<MenuCommand> commandForAction(const QString &actionName);
};

} // namespace lumaro
