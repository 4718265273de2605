/*
 * Builds the dock menu as data and maps its commands to and from desktop-file action names through
 * one shared table, so both directions always agree.
 */
#include "app/src/DockMenu.h"

#include "app/src/StatusBarMenu.h"

#include "engine/src/Model.h"

#include "Kestrin/foundation/Lindra.h"
#include "Kestrin/foundation/StringUtilities.h"

#include <array>

namespace lumaro {

namespace {

struct ActionEntry
{
    MenuCommand command;
    const char *name;
};
// Only these three commands have action names: review and quit map to an empty string, and any
// other name maps to nullopt.
constexpr std::array<ActionEntry, 3> kActions {{
    {MenuCommand::toggle, "toggle"},
    {MenuCommand::settings, "settings"},
    {MenuCommand::about, "about"},
}};

QString common(const char *key)
{
    // Looks the key up in the shared common localization table.
    return kestrin::localized(QString::fromLatin1(key), kestrin::Lindra::LocalizationTable::common);
}

} // namespace

MenuModel DockMenu::make(const QString &appName, bool isEnabled)
{
    MenuModel menu;
    menu.title = appName;
    MenuItemModel enable;
    enable.command = MenuCommand::toggle;
    enable.title = StatusBarMenu::enableTitle(appName);
    // Carries the model's enable identifier, so MenuModel::item(identifier) finds this entry.
    enable.identifier = CursorModel::kEnableMenuItemIdentifier;
    enable.checkable = true;
    enable.checked = isEnabled;
    menu.items.push_back(enable);
    menu.items.push_back(MenuItemModel::separator());
    const QString ellipsis = kestrin::Strings::localizedEllipsis();
    MenuItemModel settings;
    settings.command = MenuCommand::settings;
    settings.title = common("settings") + ellipsis;
    // With the Command mask on a non-global item, keyEquivalentText() renders this key as
    // "Ctrl+,".
    settings.keyEquivalent = QStringLiteral(",");
    settings.keyEquivalentModifierMask = hotkey::modifier::kCommand;
    menu.items.push_back(settings);
    MenuItemModel about;
    about.command = MenuCommand::about;
    about.title = common("about") + ellipsis;
    menu.items.push_back(about);
    return menu;
}

QString DockMenu::actionName(MenuCommand command)
{
    for (const ActionEntry &entry : kActions)
        if (entry.command == command)
            return QString::fromLatin1(entry.name);
    return {};
}

std::optional<MenuCommand> DockMenu::commandForAction(const QString &actionName)
{
    for (const ActionEntry &entry : kActions)
        if (actionName == QLatin1String(entry.name))
            return entry.command;
    return std::nullopt;
}

} // namespace lumaro
