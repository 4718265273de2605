#pragma once

#include "platform/Logger.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QMenuBar;
class QWidget;

namespace platform {
class Animator;
class ApplicationPresence;
class DesktopSettingsProvider;
class DesktopWorkspace;
class EventMonitor;
class GlobalHotKeyBackend;
class LoginItems;
class NotificationCenter;
class OverlayWindow;
class QtAudioOutput;
class QtScheduler;
class QuitSignals;
class ScreenCapture;
class Screens;
class UrlRouter;
class UserDefaults;
} // namespace platform
namespace hotkey {
class HotKeysController;
}
namespace sonvel {
class SoundEffectPlayer;
}
namespace ambrel {
class Ambrel;
class AppStoreHelper;
class StoreReview;
} // namespace ambrel
namespace kestrin {
class WindowRouter;
}

namespace lumaro {

class AppDelegate;
class ApplicationBus;
class CursorModel;
class CursorWindowView;
class MagnifierCaptureController;
class SettingsController;
class SettingsView;
class StatusBar;

// The composition root: the desktop services, then the delegate, the highlight model and the
// settings controller, and the windows opened by identifier (settings, About, onboarding). Lives
// for the whole process, on the main thread.
class CursorApp final : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kScheme = "lumaro";
    static constexpr const char *kLegalAndPrivacyUrl = "https://lumaro.app/legal";

    CursorApp();
    ~CursorApp() override;

    // Claims the application id on the session bus; false when another copy runs (it was asked
    // to activate) and this one must end.
    bool claimSingleCopy();
    // Builds the models and finishes launching.
    void start();

    // Opens (or raises) the window of an identifier; unknown identifiers open nothing.
    bool openWindow(const QString &identifier);
    void showSettingsWindow();
    void showAboutWindow();
    void showOnboardingWindow();

    CursorModel *model() const { return m_model.get(); }
    StatusBar *statusBar() const { return m_statusBar.get(); }
    AppDelegate *delegate() const { return m_delegate.get(); }
    SettingsController *settingsController() const { return m_settingsController.get(); }
    QWidget *settingsWindow() const;
    QWidget *aboutWindow() const;
    QWidget *onboardingWindow() const;

    // The settings window's menu bar: the application menu with About and quit, the help menu
    // with the feature request and problem report.
    QMenuBar *makeMenuBar(QWidget *parent);

private:
    void aboutCommandAction();
    void onboardingPermissionAction();
    void onboardingCustomizeAction();

    QString m_appName;
    platform::Logger m_log {QStringLiteral("CursorApp")};

    std::unique_ptr<platform::QtScheduler> m_scheduler;
    std::unique_ptr<platform::QuitSignals> m_quitSignals;
    std::unique_ptr<platform::NotificationCenter> m_notifications;
    std::unique_ptr<platform::UserDefaults> m_defaults;
    std::unique_ptr<platform::DesktopSettingsProvider> m_desktopSettings;
    std::unique_ptr<platform::UrlRouter> m_router;
    std::unique_ptr<platform::DesktopWorkspace> m_workspace;
    std::unique_ptr<kestrin::WindowRouter> m_windowRouter;
    std::unique_ptr<platform::Animator> m_animator;
    std::unique_ptr<platform::Screens> m_screens;
    std::unique_ptr<platform::EventMonitor> m_events;
    std::unique_ptr<QObject> m_motionThrottle; // rides on m_events
    std::unique_ptr<platform::OverlayWindow> m_overlay;
    std::unique_ptr<platform::ScreenCapture> m_capture;
    std::unique_ptr<platform::ApplicationPresence> m_presence;
    std::unique_ptr<platform::LoginItems> m_loginItems;
    std::unique_ptr<platform::GlobalHotKeyBackend> m_hotKeyBackend;
    std::unique_ptr<hotkey::HotKeysController> m_hotKeys;
    std::unique_ptr<platform::QtAudioOutput> m_audio;
    std::unique_ptr<sonvel::SoundEffectPlayer> m_sounds;
    std::unique_ptr<ambrel::Ambrel> m_ambrel;
    std::unique_ptr<ambrel::StoreReview> m_storeReview;
    std::unique_ptr<ambrel::AppStoreHelper> m_storeHelper;

    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<ApplicationBus> m_bus;
    std::unique_ptr<StatusBar> m_statusBar;
    std::unique_ptr<CursorWindowView> m_windowView;
    std::unique_ptr<MagnifierCaptureController> m_magnifierCapture;
    std::unique_ptr<CursorModel> m_model;
    std::unique_ptr<SettingsController> m_settingsController;

    QPointer<SettingsView> m_settingsWindow;
    QPointer<QWidget> m_aboutWindow;
    QPointer<QWidget> m_onboardingWindow;
};

// The program's entry: an X11 (or XWayland) Qt application, the single-copy check, the
// composition, then the main loop. No command-line options.
int runApplication(int argc, char **argv);

} // namespace lumaro
