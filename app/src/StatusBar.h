#pragma once

#include "app/src/MenuModel.h"
#include "app/src/StatusItemClick.h"

#include "engine/src/CursorParts.h"

#include "platform/Logger.h"
#include "platform/desktop/StatusItem.h"

#include <QIcon>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace platform {
class ApplicationPresence;
class DesktopSettingsProvider;
class NotificationCenter;
class Scheduler;
class Workspace;
} // namespace platform
namespace ambrel {
class Ambrel;
class AppStoreHelper;
} // namespace ambrel
namespace sonvel {
class SoundEffectPlayer;
}

namespace lumaro {

class CursorModel;

struct StatusBarEnvironment
{
    platform::Scheduler *scheduler = nullptr;
    platform::NotificationCenter *notifications = nullptr;
    platform::Workspace *workspace = nullptr;
    platform::ApplicationPresence *presence = nullptr;
    ambrel::Ambrel *ambrel = nullptr;
    ambrel::AppStoreHelper *storeHelper = nullptr;
    // May be null (no sound).
    const sonvel::SoundEffectPlayer *sounds = nullptr;
    // Makes the tray item; called for every new item.
    std::function<std::unique_ptr<platform::StatusItem>()> makeItem;
    // Ends the program (the quit item); defaults to quitting the application's loop.
    std::function<void()> quit;
    // The desktop's appearance, whose changes re-tint the icon; may be null. Its change is
    // followed after whatever was connected to it before (the application's palette).
    platform::DesktopSettingsProvider *desktopSettings = nullptr;
    QString appName;
};

// The status item in the tray and its menu. The menu is built once from a MenuModel; a click
// opens it or toggles the highlight (see statusItemResponse()). While no tray host runs, the
// application presence is told so, and our windows keep their taskbar entries.
class StatusBar final : public QObject, public CursorStatusBar
{
    Q_OBJECT
public:
    static constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64};
    static constexpr float kOpenMenuVolume = 0.5f;
    static constexpr double kReviewRequestDelay = 2.0;

    explicit StatusBar(StatusBarEnvironment environment, QObject *parent = nullptr);
    ~StatusBar() override;

    void attach(CursorModel &model) override;
    void buildMenu() override;
    bool hasMenu() const override { return m_menu != nullptr; }
    void makeStatusBarItem() override;
    void removeStatusBarItem() override;
    bool hasStatusBarItem() const override { return m_item != nullptr; }
    void updateStatusBarImage() override;
    void updateEnableMenuItemState() override;
    void updateEnableMenuItemKeyEquivalent() override;
    void menuToggleAction() override;
    void menuSettingsAction() override;
    void menuAboutAction() override;
    void menuReviewAction();
    void menuQuitAction();

    // The onboarding card's action: a pop, then the menu opens at the item.
    void openStatusBarMenu();
    void statusBarItemAction(platform::StatusItem::Click click, Qt::KeyboardModifiers modifiers);

    // The asset name of the current image ("statusBarShapeCircleEnabled").
    QString statusBarImageName() const;
    // The name of an image's symbolic icon in the desktop's icon theme, where it is installed.
    static QString themeIconName(const QString &imageName);
    // The image actually used after the fallbacks; a null icon when every fallback is missing.
    QIcon statusBarImage() const;

    // The model the menu was built from, and the menu itself (null before buildMenu()).
    const MenuModel &menuModel() const { return m_menuModel; }
    QMenu *menu() const { return m_menu.get(); }
    platform::StatusItem *item() const { return m_item.get(); }

private:
    void run(MenuCommand command);
    void hostAvailabilityChanged(bool available);
    void desktopAppearanceChanged();
    QAction *enableAction() const;

    StatusBarEnvironment m_env;
    CursorModel *m_model = nullptr;
    MenuModel m_menuModel;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<platform::StatusItem> m_item;
    platform::Logger m_log {QStringLiteral("CursorModel")};
};

} // namespace lumaro
