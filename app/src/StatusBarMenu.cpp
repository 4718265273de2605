/*
 * Builds the status item's menu as a plain MenuModel from StatusBarMenu::Inputs, with titles
 * looked up in the localisation tables; no widget is touched here. make() appends items in a fixed
 * order, so with reviewAllowed false it yields six entries (enable, separator, settings, About,
 * separator, quit), and with it true eight, the review item and its own separator coming just
 * before the last separator.
 */
#include "app/src/StatusBarMenu.h"

#include "engine/src/Model.h"

#include "Kestrin/foundation/Lindra.h"
#include "Kestrin/foundation/StringUtilities.h"

namespace lumaro {

namespace {

// Looks a key up in the common localisation table; every title in the menu comes from here, and
// only the enable item's tooltip comes from another table.
QString common(const char *key)
{
    return kestrin::localized(QString::fromLatin1(key), kestrin::Lindra::LocalizationTable::common);
}

MenuItemModel commandItem(MenuCommand command, QString title)
{
    MenuItemModel item;
    item.command = command;
    item.title = std::move(title);
    return item;
}

} // namespace

QString StatusBarMenu::enableTitle(const QString &appName)
{
    return common("enable") + QLatin1Char(' ') + appName;
}

MenuModel StatusBarMenu::make(const Inputs &inputs)
{
    MenuModel menu;
    menu.title = inputs.appName;

    // The enable item carries CursorModel's identifier, the one other code can use to find it
    // again in the built menu.
    MenuItemModel enable = commandItem(MenuCommand::toggle, enableTitle(inputs.appName));
    enable.identifier = CursorModel::kEnableMenuItemIdentifier;
    enable.boldTitle = true;
    enable.checkable = true;
    enable.checked = inputs.isEnabled;
    enable.toolTip = kestrin::localized(
        QStringLiteral("toggle_cursor_highlight"), kestrin::Lindra::LocalizationTable::lumaro);
    enable.keyEquivalentIsGlobal = true;
    // A hot key without modifiers leaves the item with no key equivalent at all, even when a
    // character is given.
    if (inputs.hotKeyModifiers != 0) {
        enable.keyEquivalent = inputs.hotKeyCharacter;
        enable.keyEquivalentModifierMask = inputs.hotKeyModifiers;
    }
    menu.items.push_back(enable);
    menu.items.push_back(MenuItemModel::separator());

    const QString ellipsis = kestrin::Strings::localizedEllipsis();
    MenuItemModel settings = commandItem(MenuCommand::settings, common("settings") + ellipsis);
    settings.keyEquivalent = QStringLiteral(",");
    settings.keyEquivalentModifierMask = hotkey::modifier::kCommand;
    menu.items.push_back(settings);
    menu.items.push_back(commandItem(MenuCommand::about, common("about") + ellipsis));

    if (inputs.reviewAllowed) {
        menu.items.push_back(MenuItemModel::separator());
        MenuItemModel review = commandItem(MenuCommand::review, common("action_review") + ellipsis);
        // The review item stays unchecked, so its off-state image, the filled star, is the one in
        // use.
        review.checked = false;
        review.offStateImage = QStringLiteral("star.fill");
        menu.items.push_back(review);
    }

    menu.items.push_back(MenuItemModel::separator());
    MenuItemModel quit = commandItem(MenuCommand::quit, common("quit"));
    quit.keyEquivalent = QStringLiteral("q");
    quit.keyEquivalentModifierMask = hotkey::modifier::kCommand;
    menu.items.push_back(quit);
    return menu;
}

} // namespace lumaro
