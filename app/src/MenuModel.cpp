/*
 * Turns menu data into Qt menus. Each item becomes a QAction named by its identifier, with text,
 * shortcut, tooltip, check state and icon, and triggering it calls the given runner with its
 * command. keyEquivalentText() builds shortcut text that populate() either parses into a real
 * shortcut or, for global keys, only appends after a tab. Lookups by identifier skip empty
 * identifiers, so unnamed items are never matched.
 */
#include "app/src/MenuModel.h"

#include "Kestrin/foundation/ImageCatalog.h"

#include <QAction>
#include <QFont>
#include <QKeySequence>
#include <QMenu>

namespace lumaro {

namespace {

QString keyName(const QString &key)
{
    // A single character is upper-cased, so "k" reads as "K" and "," stays ",".
    if (key.size() == 1)
        return key.toUpper();
    // Function keys and other named keys ("f5", "space") read as Qt names them.
    const QKeySequence sequence = QKeySequence::fromString(key, QKeySequence::PortableText);
    // A name Qt cannot parse is shown as given.
    return sequence.isEmpty() ? key : sequence.toString(QKeySequence::NativeText);
}

} // namespace

QString MenuItemModel::keyEquivalentText() const
{
    if (keyEquivalent.isEmpty())
        return {};
    const hotkey::ModifierFlags mask = keyEquivalentModifierMask;
    QStringList parts;
    // Command becomes Super for a global key and Ctrl otherwise; with both Control and Command
    // set, Ctrl appears once. Example: Shift+Command with "k", not global, gives "Shift+Ctrl+K".
    bool control = mask & hotkey::modifier::kControl;
    bool super = false;
    if (mask & hotkey::modifier::kCommand) {
        if (keyEquivalentIsGlobal)
            super = true;
        else
            control = true;
    }
    if (mask & hotkey::modifier::kShift)
        parts << QStringLiteral("Shift");
    if (control)
        parts << QStringLiteral("Ctrl");
    if (mask & hotkey::modifier::kOption)
        parts << QStringLiteral("Alt");
    if (super)
        parts << QStringLiteral("Super");
    parts << keyName(keyEquivalent);
    return parts.join(QLatin1Char('+'));
}

const MenuItemModel *MenuModel::item(const QString &identifier) const
{
    // An empty identifier never matches, even when an empty one is asked for.
    for (const MenuItemModel &item : items)
        if (!item.identifier.isEmpty() && item.identifier == identifier)
            return &item;
    return nullptr;
}

const MenuItemModel *MenuModel::item(MenuCommand command) const
{
    // Returns the first item with the command.
    for (const MenuItemModel &item : items)
        if (item.command == command)
            return &item;
    return nullptr;
}

void MenuModel::populate(QMenu &menu, const std::function<void(MenuCommand)> &run) const
{
    menu.setTitle(title);
    for (const MenuItemModel &item : items) {
        if (item.isSeparator) {
            menu.addSeparator();
            continue;
        }
        // Menus read "&" as a mnemonic marker; titles are shown as they are.
        QString text = QString(item.title).replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto *action = new QAction(&menu);
        // The object name is what action() searches for later.
        action->setObjectName(item.identifier);
        if (item.keyEquivalentIsGlobal) {
            // Shown after a tab only: the desktop-wide grab handles the key itself.
            if (!item.keyEquivalent.isEmpty())
                text += QLatin1Char('\t') + item.keyEquivalentText();
        } else if (!item.keyEquivalent.isEmpty()) {
            action->setShortcut(
                QKeySequence::fromString(item.keyEquivalentText(), QKeySequence::PortableText));
        }
        action->setText(text);
        // Without its own tooltip, the item shows its unescaped title.
        action->setToolTip(item.toolTip.isEmpty() ? item.title : item.toolTip);
        if (item.boldTitle) {
            QFont font = action->font();
            font.setBold(true);
            action->setFont(font);
        }
        action->setCheckable(item.checkable);
        action->setChecked(item.checked);
        // The icon is set only if the item is unchecked when populated; checking it later does not
        // remove the icon.
        if (!item.offStateImage.isEmpty() && !item.checked)
            action->setIcon(kestrin::Image::systemSymbol(item.offStateImage).icon());
        if (item.command) {
            const MenuCommand command = *item.command;
            // run is copied into the lambda, so it outlives this call; with the menu as context,
            // the connection ends with the menu.
            QObject::connect(action, &QAction::triggered, &menu, [run, command] { run(command); });
        }
        menu.addAction(action);
    }
    menu.setToolTipsVisible(true);
}

QAction *MenuModel::action(const QMenu &menu, const QString &identifier)
{
    for (QAction *action : menu.actions())
        if (action->objectName() == identifier && !identifier.isEmpty())
            return action;
    return nullptr;
}

} // namespace lumaro
