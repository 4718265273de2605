/*
 * Assembles and runs the application. runApplication prepares the environment for an X11
 * connection and builds the QApplication and a CursorApp. It stops early when another copy already
 * holds the session bus name. CursorApp makes its core services in its constructor and claims
 * single-copy status with handlers for activation, dock actions, opened URLs and intents. Only
 * start builds the desktop services, status bar, highlight view and model, wiring each from those
 * made before it. Its three windows are built lazily through URL routes and reused while they
 * exist.
 */
#include "app/src/Application.h"

#include "app/src/AppDelegate.h"
#include "app/src/AppPalette.h"
#include "app/src/ApplicationBus.h"
#include "app/src/DisplayCheck.h"
#include "app/src/SettingsController.h"
#include "app/src/SettingsView.h"
#include "app/src/StatusBar.h"
#include "app/src/WindowFit.h"

#include "engine/src/CursorView.h"
#include "engine/src/CursorWindowView.h"
#include "engine/src/MagnifierCaptureController.h"
#include "engine/src/Model.h"

#include "Ambrel/src/Ambrel.h"
#include "Ambrel/src/AppStoreHelper.h"
#include "Ambrel/src/AppVersion.h"
#include "Ambrel/src/StoreReview.h"
#include "HotKey/src/HotKeysController.h"
#include "Kestrin/about/AboutView.h"
#include "Kestrin/about/Acknowledgements.h"
#include "Kestrin/about/AcknowledgementsSheet.h"
#include "Kestrin/about/CommandGroupItem.h"
#include "Kestrin/foundation/CenteredWindowOrigin.h"
#include "Kestrin/foundation/Lindra.h"
#include "Kestrin/foundation/SceneModifiers.h"
#include "Kestrin/foundation/UserInterfaceIdentifiers.h"
#include "Kestrin/onboarding/OnboardingView.h"
#include "Kestrin/windows/WindowHelper.h"
#include "Kestrin/windows/WindowRouter.h"
#include "Sonvel/src/SoundEffectPlayer.h"
#include "platform/Animation.h"
#include "platform/BuildInfo.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/DesktopSettingsProvider.h"
#include "platform/desktop/DesktopWorkspace.h"
#include "platform/desktop/EventMonitor.h"
#include "platform/desktop/GlobalHotKeyBackend.h"
#include "platform/desktop/OverlayWindow.h"
#include "platform/desktop/PointerMotionThrottle.h"
#include "platform/desktop/QuitSignals.h"
#include "platform/desktop/ScreenCapture.h"
#include "platform/desktop/Screens.h"
#include "platform/desktop/XdgAutostartLoginItems.h"
#include "platform/qt/QtApplicationPresence.h"
#include "platform/qt/QtAudioOutput.h"
#include "platform/qt/QtStatusItem.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QEvent>
#include <QKeySequence>
#include <QLayout>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QUrl>

namespace lumaro {

namespace {

// Looks up a key in the library's shared localisation table.
QString common(const char *key)
{
    return kestrin::localized(QString::fromLatin1(key), kestrin::Lindra::LocalizationTable::common);
}

// Looks up a key in this application's own localisation table.
QString lumaroText(const char *key)
{
    return kestrin::localized(QString::fromLatin1(key), kestrin::Lindra::LocalizationTable::lumaro);
}

// Keeps a fixed-width window exactly as high as its content at that width, or, on a screen too
// small for that, as high as the screen's usable area holds with the window manager's frame
// (the content then scrolls).
class ContentHeight : public QObject
{
public:
    // Parented to the window, so it is destroyed with it. It sets the height at once, before the
    // first show.
    ContentHeight(QWidget *window, platform::Scheduler *scheduler)
        : QObject(window), m_window(window), m_placement(window, scheduler)
    {
        apply();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Watches only its own window. Returning false everywhere means no event is consumed, so
        // the window still handles each one.
        if (watched != m_window)
            return false;
        switch (event->type()) {
        // On show, the height is set again and on-screen placement starts.
        case QEvent::Show:
            apply();
            m_placement.begin();
            break;
        // A layout change, or a move to another screen, can alter the content height or the usable
        // height.
        case QEvent::LayoutRequest:
        case QEvent::ScreenChangeInternal:
            apply();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        // Geometry and activation events go through the placement helper, which decides when to
        // call back.
        case QEvent::WindowActivate:
            // The frame comes off the usable height once it is known.
            m_placement.frameMayHaveChanged([this] { apply(); });
            break;
        default:
            break;
        }
        return false;
    }

private:
    void apply()
    {
        QLayout *layout = m_window->layout();
        if (!layout)
            return;
        // Height for width is taken at the window's current fixed width. A layout without that
        // trade-off gives its plain size hint instead.
        int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(m_window->width())
                                                 : layout->totalSizeHint().height();
        // Worked example: content that wants 900 on a screen with 700 usable gets 700 and then
        // scrolls. A usable value of 0 or less counts as unknown and leaves the height at 900.
        if (const int usable = usableContentHeight(m_window); usable > 0)
            height = std::min(height, usable);
        // A height of zero, as from an empty layout, is not applied.
        if (height > 0)
            m_window->setFixedHeight(height);
    }

    QWidget *m_window;
    OnScreenPlacement m_placement;
};

// The About and welcome windows take their content's size and cannot be resized.
void fixToContentSize(QWidget *window, platform::Scheduler *scheduler)
{
    QLayout *layout = window->layout();
    // A window without a layout keeps whatever size it already has.
    if (!layout)
        return;
    // When the width is free, the layout alone pins both width and height to its size hint.
    if (window->minimumWidth() != window->maximumWidth()) {
        layout->setSizeConstraint(QLayout::SetFixedSize);
        return;
    }
    // A view that holds its own width keeps it: the layout's fixed size would narrow the window
    // to its children's hint, and the view, re-centring itself at its width on every paint,
    // would then walk the window off the screen.
    window->installEventFilter(new ContentHeight(window, scheduler));
}

// A new window opens centred on its screen; without its content's size first it would be
// centred as an empty window, or left at the screen's corner where no window manager places it.
void centreOnFirstShow(QWidget *window)
{
    window->adjustSize();
    kestrin::SceneModifiers::defaultPositionCentered(window);
}

void raise(QWidget *window)
{
    // showNormal brings back a minimised window before it is shown, raised and given focus.
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

// Members are built in declaration order. These initializers hand m_scheduler to the defaults and
// m_router to the workspace, so those two must be declared before the members that use them.
CursorApp::CursorApp()
    : m_appName(ambrel::appName(platform::BundleInfo::main())),
      m_scheduler(std::make_unique<platform::QtScheduler>()),
      m_quitSignals(std::make_unique<platform::QuitSignals>()),
      m_notifications(std::make_unique<platform::NotificationCenter>()),
      m_defaults(std::make_unique<platform::UserDefaults>(
          platform::UserDefaults::standardFilePath(), m_scheduler.get())),
      m_router(std::make_unique<platform::UrlRouter>()),
      m_workspace(std::make_unique<platform::DesktopWorkspace>(m_router.get()))
{
    // The delegate exists before start, so claimSingleCopy can give its dock actions and intents
    // to the bus. Its dock menu starts from the enable flag stored in the defaults made above.
    m_delegate = std::make_unique<AppDelegate>(*m_notifications, *m_defaults, m_appName);
}

// Other members are released after this body, in reverse declaration order.
CursorApp::~CursorApp()
{
    // Windows first: their views hold the models and services below.
    delete m_settingsWindow.data();
    delete m_aboutWindow.data();
    delete m_onboardingWindow.data();
}

bool CursorApp::claimSingleCopy()
{
    // Each handler captures this. The bus is a member, so the handlers cannot outlive CursorApp.
    ApplicationBusHandlers handlers;
    handlers.activate
        = [this] { m_notifications->post(SettingsController::kPresentSettingsNotification); };
    handlers.activateAction
        = [this](const QString &name) { return m_delegate->runDockAction(name); };
    handlers.open = [this](const QStringList &uris) {
        // Only URLs with the application's own scheme are routed; any other URI passed in is
        // ignored.
        for (const QString &uri : uris) {
            const QUrl url(uri);
            if (url.scheme() == QLatin1String(kScheme))
                m_router->route(url);
        }
    };
    handlers.intents = &m_delegate->intents();
    m_bus = std::make_unique<ApplicationBus>(QDBusConnection::sessionBus(),
        QString::fromUtf8(platform::buildinfo::kAppId), std::move(handlers));
    // Only a secondary claim, where another copy already holds the name, reports false. Every
    // other outcome lets this copy carry on.
    return m_bus->claim() != ApplicationBus::Claim::secondary;
}

void CursorApp::start()
{
    // Order matters throughout start. Each service is handed pointers to those made before it, and
    // a pointer to one not yet made would be null.
    m_desktopSettings = std::make_unique<platform::DesktopSettingsProvider>(*m_defaults);
    // The toolkit's own controls follow the desktop's dark or light with the library's views.
    new AppPalette(*m_desktopSettings, m_desktopSettings.get());
    m_animator = std::make_unique<platform::Animator>(m_scheduler.get());
    m_screens = platform::Screens::create();
    m_events = platform::makeEventMonitor(m_screens.get());
    m_motionThrottle = platform::makePointerMotionThrottle(m_events.get());
    m_overlay = platform::createOverlayWindow(m_screens.get(), m_scheduler.get());
    m_capture = platform::ScreenCapture::create();
    m_presence = std::make_unique<platform::QtApplicationPresence>();
    m_loginItems = std::make_unique<platform::XdgAutostartLoginItems>(
        QCoreApplication::applicationDirPath() + QStringLiteral("/lumaro-launcher"), m_appName);
    m_hotKeyBackend = platform::createGlobalHotKeyBackend();
    m_hotKeys = std::make_unique<hotkey::HotKeysController>(*m_hotKeyBackend);
    m_audio = std::make_unique<platform::QtAudioOutput>(*m_scheduler);
    // No bundle provider is passed, so sounds come from the module's own resource bundle.
    m_sounds = std::make_unique<sonvel::SoundEffectPlayer>(*m_defaults, *m_audio);
    m_ambrel = std::make_unique<ambrel::Ambrel>(*m_defaults, *m_scheduler);
    m_storeReview = std::make_unique<ambrel::LinuxStoreReview>();
    m_storeHelper
        = std::make_unique<ambrel::AppStoreHelper>(*m_ambrel, *m_storeReview, *m_workspace);

    // Each window identifier is claimed as a route. Bus URLs, openWindow and aboutCommandAction
    // then all reach the same show functions.
    m_windowRouter
        = std::make_unique<kestrin::WindowRouter>(*m_router, QString::fromLatin1(kScheme));
    m_windowRouter->claim(QString::fromLatin1(kestrin::WindowHelper::Identifier::settingsWindow),
        [this] { showSettingsWindow(); });
    m_windowRouter->claim(QString::fromLatin1(kestrin::WindowHelper::Identifier::aboutWindow),
        [this] { showAboutWindow(); });
    m_windowRouter->claim(QString::fromLatin1(kestrin::WindowHelper::Identifier::onboardingWindow),
        [this] { showOnboardingWindow(); });

    StatusBarEnvironment bar;
    bar.scheduler = m_scheduler.get();
    bar.notifications = m_notifications.get();
    bar.workspace = m_workspace.get();
    bar.presence = m_presence.get();
    bar.ambrel = m_ambrel.get();
    bar.storeHelper = m_storeHelper.get();
    bar.sounds = m_sounds.get();
    // The status bar builds its item through this factory rather than receiving a ready one.
    bar.makeItem = [] { return std::make_unique<platform::QtStatusItem>(); };
    // Connected after the application's palette above, so the icon is tinted with the new one.
    bar.desktopSettings = m_desktopSettings.get();
    bar.appName = m_appName;
    m_statusBar = std::make_unique<StatusBar>(std::move(bar));

    CursorViewEnvironment view;
    view.scheduler = m_scheduler.get();
    view.animator = m_animator.get();
    view.notifications = m_notifications.get();
    view.sounds = m_sounds.get();
    view.capture = m_capture.get();
    // The highlight's window content and the magnifier capture are built before the model, which
    // receives both.
    m_windowView = std::make_unique<CursorWindowView>(view);
    m_magnifierCapture = std::make_unique<MagnifierCaptureController>(*m_capture, *m_screens);

    // The model receives every service made above through this environment.
    CursorModelEnvironment env;
    env.scheduler = m_scheduler.get();
    env.notifications = m_notifications.get();
    env.defaults = m_defaults.get();
    env.workspace = m_workspace.get();
    env.events = m_events.get();
    env.screens = m_screens.get();
    env.overlay = m_overlay.get();
    env.loginItems = m_loginItems.get();
    env.presence = m_presence.get();
    env.hotKeys = m_hotKeys.get();
    env.ambrel = m_ambrel.get();
    env.storeHelper = m_storeHelper.get();
    env.statusBar = m_statusBar.get();
    env.windowContent = m_windowView.get();
    env.magnifierCapture = m_magnifierCapture.get();
    env.appLauncherIdentifier = QString::fromUtf8(platform::buildinfo::kLauncherId);
    env.buildVersion
        = ambrel::appVersion(platform::BundleInfo::main(), ambrel::AppVersionType::build);
    m_model = std::make_unique<CursorModel>(env);

    // The settings controller is made after the model, and its requests to open the window are
    // connected to showSettingsWindow.
    m_settingsController = std::make_unique<SettingsController>(*m_notifications, m_sounds.get());
    connect(m_settingsController.get(), &SettingsController::openSettingsWindowRequested, this,
        &CursorApp::showSettingsWindow);

    // Launch is reported last, once the model exists. The delegate then closes unwanted windows
    // and begins observing the enable flag.
    m_delegate->applicationDidFinishLaunching();
}

bool CursorApp::openWindow(const QString &identifier)
{
    const auto url = kestrin::WindowHelper::url(identifier, QString::fromLatin1(kScheme));
    // Returns false for an identifier with no window URL, before start has built the router, or
    // when routing the URL fails.
    return url && m_windowRouter && m_windowRouter->route(*url);
}

QWidget *CursorApp::settingsWindow() const
{
    return m_settingsWindow.data();
}

QWidget *CursorApp::aboutWindow() const
{
    return m_aboutWindow.data();
}

QWidget *CursorApp::onboardingWindow() const
{
    return m_onboardingWindow.data();
}

void CursorApp::showSettingsWindow()
{
    // Before start there is no model or controller, so the call does nothing.
    if (!m_model || !m_settingsController)
        return;
    // The settings window is built once and kept; later calls only present it again.
    if (!m_settingsWindow) {
        SettingsEnvironment env;
        env.model = m_model.get();
        env.controller = m_settingsController.get();
        env.scheduler = m_scheduler.get();
        env.animator = m_animator.get();
        env.notifications = m_notifications.get();
        env.sounds = m_sounds.get();
        env.storeHelper = m_storeHelper.get();
        env.capture = m_capture.get();
        m_settingsWindow = new SettingsView(env);
        m_settingsWindow->setObjectName(
            QString::fromLatin1(kestrin::WindowHelper::Identifier::settingsWindow));
        // The menu bar goes into the layout's menu-bar slot, above the content, so it does not
        // count as a layout item.
        if (QLayout *layout = m_settingsWindow->layout())
            layout->setMenuBar(makeMenuBar(m_settingsWindow));
        // Title-bar buttons close, zoom and minimise are shown, only close answers: on X11 a
        // window manager draws no disabled buttons, so close alone is offered.
        using kestrin::WindowButton;
        kestrin::windowConfiguration(m_settingsWindow, false,
            std::vector {WindowButton::close, WindowButton::zoom, WindowButton::miniaturize},
            std::vector {WindowButton::close}, false, false, false, std::nullopt);
        kestrin::CenteredWindowOrigin::attach(
            m_settingsWindow, *m_screens, double(SettingsView::kWidth), std::nullopt, false);
        // Its height depends on the screen: size it for the screen it opens on before centring.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            m_settingsWindow->setAvailableWindowSpaceOnScreen(QRectF(screen->availableGeometry()));
        centreOnFirstShow(m_settingsWindow);
    }
    m_settingsWindow->present();
}

void CursorApp::showAboutWindow()
{
    // An About window that still exists is brought forward rather than rebuilt. Because it is
    // deleted on close, the next call after closing builds a fresh one.
    if (m_aboutWindow) {
        raise(m_aboutWindow);
        return;
    }
    const platform::BundleInfo bundle = platform::BundleInfo::main();
    // The first button opens the store's rating page for this application.
    kestrin::AboutView::ButtonConfig review(common("action_review"), QStringLiteral("star.fill"),
        [this] { m_storeHelper->openWriteReviewPage(ambrel::AppIdentifier::Lumaro); });
    std::vector<kestrin::AboutView::ButtonConfig> buttons {
        kestrin::AboutView::ButtonConfig(common("legal_and_privacy"), QStringLiteral("star.fill"),
            [this] { m_workspace->open(QUrl(QString::fromLatin1(kLegalAndPrivacyUrl))); }),
    };
    // When no acknowledgements are bundled, the sheet gets an empty text.
    kestrin::AboutView::AcknowledgementsConfig acknowledgements {common("acknowledgements"),
        kestrin::bundledAcknowledgements().value_or(QString()), common("ok")};
    auto *view = new kestrin::AboutView(std::nullopt, std::nullopt, m_appName,
        ambrel::appVersion(bundle, ambrel::AppVersionType::full),
        ambrel::appVersion(bundle, ambrel::AppVersionType::build), std::nullopt, review, buttons,
        acknowledgements, *m_animator, m_screens.get());
    view->setObjectName(QString::fromLatin1(kestrin::WindowHelper::Identifier::aboutWindow));
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setWindowTitle(kestrin::CommandGroupItem::aboutText(m_appName));
    // The window is sized to its content, centred, recorded and then shown in front.
    fixToContentSize(view, m_scheduler.get());
    centreOnFirstShow(view);
    m_aboutWindow = view;
    raise(view);
}

void CursorApp::showOnboardingWindow()
{
    // Like About, a welcome window that still exists is brought forward. A closed one is rebuilt,
    // reading the permission state anew.
    if (m_onboardingWindow) {
        raise(m_onboardingWindow);
        return;
    }
    // The badge shows the capture permission at the moment the cards are built.
    const bool captureAllowed = m_capture && m_capture->preflightAccess();
    // Three cards: show the status menu, grant screen capture, and customise in settings. Only the
    // permission card's flag can be true, and only when capture is not yet allowed.
    std::vector<kestrin::OnboardingToDoItemData> items;
    items.emplace_back(QStringLiteral("menubar.arrow.up.rectangle"),
        common("look_at_the_status_bar"), common("look_at_the_status_bar_description"),
        common("show_menu"), false, [this] { m_statusBar->openStatusBarMenu(); });
    items.emplace_back(QStringLiteral("a.magnify"), common("add_permissions"),
        lumaroText("screen_recording_description"), common("open_settings"), !captureAllowed,
        [this] { onboardingPermissionAction(); });
    items.emplace_back(QStringLiteral("gearshape.2"), common("customize_everything"),
        common("customize_everything_description"), common("open_settings"), false,
        [this] { onboardingCustomizeAction(); });
    auto *view = new kestrin::OnboardingView(std::nullopt, std::nullopt, m_appName,
        ambrel::appVersion(platform::BundleInfo::main(), ambrel::AppVersionType::major),
        std::move(items), *m_defaults, *m_animator, m_screens.get());
    view->setObjectName(QString::fromLatin1(kestrin::WindowHelper::Identifier::onboardingWindow));
    view->setAttribute(Qt::WA_DeleteOnClose);
    // The view may set its own title; only an empty one falls back to the application name.
    if (view->windowTitle().isEmpty())
        view->setWindowTitle(m_appName);
    fixToContentSize(view, m_scheduler.get());
    centreOnFirstShow(view);
    m_onboardingWindow = view;
    raise(view);
}

void CursorApp::onboardingPermissionAction()
{
    // Settings opens on the magnifier tab in every case, before the permission check.
    m_notifications->post(SettingsController::kPresentSettingsNotification,
        SettingsController::notificationObject(PrimaryTabIdentifier::magnifier));
    // With access already granted, there is nothing to request.
    if (m_capture->preflightAccess())
        return;
    m_capture->requestAccess();
    kestrin::PrivacyCategories::openSystemPreferencesPrivacyPane(
        kestrin::SystemPreferencesPrivacyCategory::ScreenRecording);
    // After the scheduler's 1.0 delay, the tutorial popover is toggled. The pop sound plays only
    // when that toggle left it shown, so closing an already open popover is silent.
    m_scheduler->after(1.0, this, [this] {
        m_settingsController->togglePresentsTutorialPopover();
        if (m_settingsController->presentsTutorialPopover())
            m_sounds->play(sonvel::SoundEffect::pop8, SettingsController::kPopVolume);
    });
}

void CursorApp::onboardingCustomizeAction()
{
    // With capture allowed, settings opens on the appearance tab; otherwise it opens on the
    // magnifier tab.
    const bool allowed = m_capture->preflightAccess();
    m_notifications->post(SettingsController::kPresentSettingsNotification,
        SettingsController::notificationObject(
            allowed ? PrimaryTabIdentifier::appearance : PrimaryTabIdentifier::magnifier));
    // An enabled highlight is switched off; a disabled one is left as it is.
    if (m_model->isEnabled())
        m_model->setIsEnabled(false);
}

void CursorApp::aboutCommandAction()
{
    // Opens About by its URL through the workspace, so it takes the same route as any other
    // request. It then counts one secondary action.
    kestrin::WindowHelper::open(*m_workspace,
        QString::fromLatin1(kestrin::WindowHelper::Identifier::aboutWindow),
        QString::fromLatin1(kScheme));
    m_ambrel->increment(ambrel::IncrementalValueKey::secondaryActions, 1);
}

QMenuBar *CursorApp::makeMenuBar(QWidget *parent)
{
    // The bar is parented to the given window, which owns it and its menus.
    auto *bar = new QMenuBar(parent);
    QMenu *appMenu = bar->addMenu(kestrin::CommandGroupItem::menuText(m_appName));
    appMenu->addAction(kestrin::CommandGroupItem::button(
        m_appName, [this] { aboutCommandAction(); }, appMenu));
    // The toolkit offers no quit command of its own here, and without a tray host the status
    // menu's quit item is out of reach: the application menu carries one that does the same.
    appMenu->addSeparator();
    QAction *quit = appMenu->addAction(
        kestrin::CommandGroupItem::menuText(common("quit") + QLatin1Char(' ') + m_appName));
    // The platform's standard quit shortcut triggers the same quit as the status menu.
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, [this] {
        // Guarded so the item does nothing while no status bar exists.
        if (m_statusBar)
            m_statusBar->menuQuitAction();
    });
    // Translated in Qt's own QMenuBar context, so an installed Qt translation of "Help" is used.
    QMenu *help = bar->addMenu(QCoreApplication::translate("QMenuBar", "Help"));
    help->addAction(
        kestrin::CommandGroupItem::requestFeatureButton(m_appName, false, *m_workspace, help));
    help->addAction(
        kestrin::CommandGroupItem::reportProblemButton(m_appName, true, *m_workspace, help));
    return bar;
}

int runApplication(int argc, char **argv)
{
    // Debug lines are for whoever asks for them (QT_LOGGING_RULES, which takes precedence), not
    // for every session's journal.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const platform::Logger log(QStringLiteral("CursorApp"));

    // The highlight needs X11: in a Wayland session Qt is asked for XWayland, also where the
    // session names wayland for every Qt program.
    const bool wayland = qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    // Example: XDG_SESSION_TYPE=wayland with QT_QPA_PLATFORM unset becomes xcb. A value that is
    // already set goes through xwaylandPlatform, and is replaced and logged only when that changes
    // it.
    if (wayland) {
        const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
        if (asked.isEmpty()) {
            qputenv("QT_QPA_PLATFORM", "xcb");
        } else if (const QByteArray readAs = platform::x11::xwaylandPlatform(asked);
                   readAs != asked) {
            qputenv("QT_QPA_PLATFORM", readAs);
            log.info("Reading QT_QPA_PLATFORM \"%s\" as \"%s\": only XWayland lets the pointer be "
                     "followed.",
                asked, readAs);
        }
    }

    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without a usable X11 display, as judged with the given plugin check, the process exits with
    // status 1 before any Qt application exists.
    if (!x11DisplayAvailable(environment, [&environment](const QString &name) {
            return platform::x11::qtHasPlatformPlugin(name, environment);
        }))
        return 1;
    // No command-line options: the toolkit's own (-platform, -display) would pick another
    // platform or display than the one just checked.
    int qtArgc = std::min(argc, 1);
    // QApplication keeps references to argc and argv, so both live in this frame as long as app
    // does. The array ends with a null entry after the program name.
    char *qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QString::fromUtf8(platform::buildinfo::kName));
    QApplication::setDesktopFileName(QString::fromUtf8(platform::buildinfo::kAppId));
    // The process keeps running with every window closed, so closing settings or About does not
    // end it.
    QApplication::setQuitOnLastWindowClosed(false);

    // Logged only; the application still runs without the X11-dependent features.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        log.error("No X11 display: the pointer cannot be followed and no hot key works here.");
    else if (wayland)
        log.error("Running on XWayland: pointer input, hot keys and screen capture do not reach "
                  "native Wayland windows.");

    // Declared after app, so it is destroyed first, while the QApplication its windows need still
    // exists.
    CursorApp cursorApp;
    // A second copy stops here with status 0, leaving the running one in charge.
    if (!cursorApp.claimSingleCopy())
        return 0;
    cursorApp.start();
    return QApplication::exec();
}

} // namespace lumaro
