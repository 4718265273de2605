#pragma once

#include "app/src/MenuModel.h"
#include "app/src/TaskIntents.h"

#include "platform/Logger.h"

#include <QObject>
#include <QVariant>

namespace platform {
class NotificationCenter;
class UserDefaults;
} // namespace platform

namespace lumaro {

// Finishes start-up, keeps the dock menu (offered as the desktop file's actions) with its
// enable item following "isEnabledHasChanged", and hands out the intents' handlers. Changes no
// setting itself: its dock actions only post what the highlight model observes.
class AppDelegate final : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kUnwantedWindowGroup = "unwanted.mac.window.group";

    // Runs before the highlight model exists: the enable item starts from the stored flag.
    AppDelegate(platform::NotificationCenter &notifications, platform::UserDefaults &defaults,
        const QString &appName, QObject *parent = nullptr);

    void applicationDidFinishLaunching();
    const MenuModel &dockMenu() const { return m_dockMenu; }

    void isEnabledHasChanged(const QVariant &object);
    void dockMenuToggleAction();
    void dockMenuSettingsAction();
    void dockMenuAboutAction();
    // A desktop-file action by name ("toggle", "settings", "about"); false for any other name.
    bool runDockAction(const QString &actionName);

    TaskIntents &intents() { return m_intents; }

private:
    platform::NotificationCenter &m_notifications;
    MenuModel m_dockMenu;
    TaskIntents m_intents;
    bool m_observing = false;
    platform::Logger m_log {QStringLiteral("CursorApp")};
};

} // namespace lumaro
