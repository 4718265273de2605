/*
 * Implements the delegate. On launch it closes stray top-level windows and starts observing the
 * highlight's enable flag, keeping the dock menu's check item in step with it. Dock actions are
 * turned into notifications for the model.
 */
#include "app/src/AppDelegate.h"

#include "app/src/DockMenu.h"

#include "engine/src/Model.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QWidget>

namespace lumaro {

AppDelegate::AppDelegate(platform::NotificationCenter &notifications,
    platform::UserDefaults &defaults, const QString &appName, QObject *parent)
    : QObject(parent), m_notifications(notifications),
      m_dockMenu(DockMenu::make(appName, CursorModel::loadIsEnabled(defaults))),
      m_intents(notifications, defaults)
{
}

void AppDelegate::applicationDidFinishLaunching()
{
    m_log.debug("applicationDidFinishLaunching");
    for (QWidget *window : QApplication::topLevelWidgets()) {
        const QString identifier = window->objectName();
        if (identifier.isEmpty())
            continue;
        // A window matches when its object name contains the group string anywhere; windows with
        // an empty name were skipped above.
        if (identifier.contains(QLatin1String(kUnwantedWindowGroup))) {
            m_log.debug("Unwanted Window found: Closing it now.");
            window->close();
        }
    }
    // Launch may be reported more than once. The flag stops a second call from adding a second
    // observer, while the window sweep above still runs each time.
    if (m_observing)
        return;
    m_observing = true;
    m_notifications.addObserver(CursorModel::kIsEnabledHasChanged, this,
        [this](const QVariant &object) { isEnabledHasChanged(object); });
}

void AppDelegate::isEnabledHasChanged(const QVariant &object)
{
    // The notification's object must carry a bool. Anything else is logged, and the menu is left
    // as it was.
    if (object.typeId() != QMetaType::Bool) {
        m_log.fault("isEnabledHasChanged received without bool object.");
        return;
    }
    // Only the first item with the enable identifier is updated.
    for (MenuItemModel &item : m_dockMenu.items) {
        if (item.identifier == CursorModel::kEnableMenuItemIdentifier) {
            item.checked = object.toBool();
            return;
        }
    }
    m_log.fault(
        "isEnabledHasChanged unable to find item '%s'.", CursorModel::kEnableMenuItemIdentifier);
}

void AppDelegate::dockMenuToggleAction()
{
    m_notifications.post(CursorModel::kDockMenuToggleAction);
}

void AppDelegate::dockMenuSettingsAction()
{
    m_notifications.post(CursorModel::kDockMenuSettingsAction);
}

void AppDelegate::dockMenuAboutAction()
{
    m_notifications.post(CursorModel::kDockMenuAboutAction);
}

bool AppDelegate::runDockAction(const QString &actionName)
{
    const auto command = DockMenu::commandForAction(actionName);
    if (!command)
        return false;
    switch (*command) {
    case MenuCommand::toggle:
        dockMenuToggleAction();
        return true;
    case MenuCommand::settings:
        dockMenuSettingsAction();
        return true;
    case MenuCommand::about:
        dockMenuAboutAction();
        return true;
    // These two commands have no desktop-file action here, so they report false, just as an
    // unknown name does.
    case MenuCommand::review:
    case MenuCommand::quit:
        break;
    }
    return false;
}

} // namespace lumaro
