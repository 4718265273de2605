#pragma once

#include "HotKey/src/ModifierFlags.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QMenu;

namespace lumaro {

// What a menu item does when chosen.
enum class MenuCommand { toggle, settings, about, review, quit };

// One item of the status or dock menu, as data: the menus are built from it and tests read it.
struct MenuItemModel
{
    bool isSeparator = false;
    std::optional<MenuCommand> command;
    QString title;
    QString identifier;
    QString toolTip;
    // The key and its modifier-flags word; no key means no key equivalent.
    QString keyEquivalent;
    hotkey::ModifierFlags keyEquivalentModifierMask = 0;
    // A global hot key is shown, not handled, by the menu; other keys work while it is open.
    bool keyEquivalentIsGlobal = false;
    bool boldTitle = false;
    bool checkable = false;
    bool checked = false;
    // Symbol shown while the item is off (the on state shows the check mark).
    QString offStateImage;

    static MenuItemModel separator()
    {
        MenuItemModel item;
        item.isSeparator = true;
        return item;
    }
    // "Shift+Ctrl+Alt+Super+KEY" in that order; empty without a key. Command is Super for a
    // global hot key and Ctrl for a menu's own key, as Linux desktops use them.
    QString keyEquivalentText() const;
};

struct MenuModel
{
    QString title;
    std::vector<MenuItemModel> items;

    const MenuItemModel *item(const QString &identifier) const;
    const MenuItemModel *item(MenuCommand command) const;

    // Fills `menu` with one action per item (the action's object name is the item's
    // identifier); choosing one calls `run`.
    void populate(QMenu &menu, const std::function<void(MenuCommand)> &run) const;
    // The action populate() made for an identifier.
    static QAction *action(const QMenu &menu, const QString &identifier);
};

} // namespace lumaro
