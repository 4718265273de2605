/*
 * Keeps the highlight's settings and its momentary state, and drives an overlay window that
 * follows the pointer. The constructor loads every setting from user defaults, places a zero-sized
 * overlay at the pointer, registers the hot key, watches notifications and input events, starts a
 * repeating timer, and shows the window after a delay. Input handlers and the timer update the
 * pressed buttons, the magnifier key, the hidden flag and the pulse through setters that emit a
 * signal only when the value changes. Settings setters write to user defaults, emit on change, and
 * count actions for the review prompt.
 */
#include "engine/src/Model.h"

#include "Ambrel/src/Ambrel.h"
#include "Ambrel/src/AppStoreHelper.h"
#include "HotKey/src/HotKey.h"
#include "HotKey/src/HotKeysController.h"
#include "Kestrin/foundation/Lindra.h"
#include "Kestrin/foundation/UserDefaultsStorage.h"
#include "Kestrin/hotkeymodel/HotKeyHelperModel.h"
#include "Kestrin/onboarding/OnboardingHelperModel.h"
#include "Kestrin/windows/WindowHelper.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"
#include "platform/desktop/ApplicationPresence.h"
#include "platform/desktop/LoginItems.h"
#include "platform/desktop/OverlayWindow.h"
#include "platform/desktop/Screens.h"

#include <QGuiApplication>
#include <QUrl>
#include <QWindow>

namespace lumaro {

using platform::Animation;
using platform::EventType;
using platform::InputEvent;
using platform::withAnimation;
namespace mask = platform::eventmask;

// Played by updateHiddenState when the highlight fades out; pointerMoved plays it at double speed
// for the whenMoving hide.
const Animation CursorModel::kHideFadeOutAnimation
    = Animation::timingCurve(0.95, 0.05, 0.795, 0.035, 0.34);
// Played by updateHiddenState when a hidden highlight comes back.
const Animation CursorModel::kHideFadeInAnimation
    = Animation::timingCurve(0.645, 0.045, 0.355, 1.0, 0.24);
// Played by updatePulse each time it flips the attention state.
const Animation CursorModel::kPulseAnimation = Animation::timingCurve(0.83, 0.0, 0.17, 1.0, 0.4);

const QString CursorModel::kIsEnabledHasChanged = QStringLiteral("isEnabledHasChanged");
// Notification names watched in observeNotifications; each of the three dock menu names forwards
// to the status bar's menu action of the same kind.
const QString CursorModel::kDockMenuToggleAction = QStringLiteral("dockMenuToggleAction");
const QString CursorModel::kDockMenuSettingsAction = QStringLiteral("dockMenuSettingsAction");
const QString CursorModel::kDockMenuAboutAction = QStringLiteral("dockMenuAboutAction");
// Intent notifications that turn the highlight on or off, forwarded to the task intent actions.
const QString CursorModel::kTurnOnIntentReceived
    = QStringLiteral("TurnOnIntentReceivedNotification");
const QString CursorModel::kTurnOffIntentReceived
    = QStringLiteral("TurnOffIntentReceivedNotification");
const QString CursorModel::kEnableMenuItemIdentifier = QStringLiteral("enableMenuItem");
// Given to the overlay as its object name, which also appears in the fault logged when no screen
// holds the window.
const QString CursorModel::kCursorWindowIdentifier = QStringLiteral("CursorNSWindow");
const QString CursorModel::kCursorWindowContentIdentifier
    = QStringLiteral("CursorWindowContentView");

namespace {

// Press and release of a button.
Animation pressAnimation(bool perspective)
{
    // Both press variants share one curve; the perspective flag only chooses the larger last
    // argument.
    return Animation::timingCurve(0.075, 0.82, 0.165, 1.0, perspective ? 0.075 : 0.05);
}
Animation releaseAnimation(bool perspective)
{
    // With perspective the release reuses the press curve with a larger last argument; without it
    // a different curve is used.
    return perspective ? Animation::timingCurve(0.075, 0.82, 0.165, 1.0, 0.25)
                       : Animation::timingCurve(0.215, 0.61, 0.355, 1.0, 0.2);
}
// Played when the magnifier key goes down and when it is released.
const Animation kMagnifierOnAnimation = Animation::timingCurve(0.175, 0.885, 0.32, 1.275, 0.1);
const Animation kMagnifierOffAnimation = Animation::timingCurve(0.19, 1.0, 0.22, 1.0, 0.2);

// Added to the monotonic clock by extendHideDate: whenResting hides the highlight 1.5 after the
// last activity, so activity at 10 sets the deadline to 11.5.
constexpr double kRestingHideDelay = 1.5;
// The deadline for every mode other than whenResting: a move at 10 keeps the highlight hidden
// until 10.25, and the first check after that shows it again.
constexpr double kMovingHideDelay = 0.25;
// updatePulse starts once this much has passed since the hide date: a deadline of 11.5 means
// pulsing from 14.5 on.
constexpr double kPulseAfter = 3.0;

// Only the three button-down types; releases and scroll events count as not down.
bool isButtonDown(EventType t)
{
    return t == EventType::LeftMouseDown || t == EventType::RightMouseDown
        || t == EventType::OtherMouseDown;
}

} // namespace

// m_hideDate starts at the current monotonic time, so no delay is running until the first activity
// extends it.
CursorModel::CursorModel(const CursorModelEnvironment &environment, QObject *parent)
    : QObject(parent), m_env(environment), m_clock(environment.scheduler->clock()),
      m_appLauncherIdentifier(environment.appLauncherIdentifier),
      m_autostart(loadAutostart(*environment.defaults)),
      m_appDisplayModeHelper(*environment.presence),
      m_appDisplayMode(loadAppDisplayMode(*environment.defaults, m_log)),
      m_isEnabled(loadIsEnabled(*environment.defaults)),
      m_circleShape(loadSetting<CircleShape>(*environment.defaults, m_log)),
      m_circleLength(loadSetting<CircleLength>(*environment.defaults, m_log)),
      m_circleGlow(loadSetting<CircleGlow>(*environment.defaults, m_log)),
      m_circleBorderWidth(loadSetting<CircleBorderWidth>(*environment.defaults, m_log)),
      m_circleStyle(loadSetting<CircleStyle>(*environment.defaults, m_log)),
      m_clickBehavior(loadSetting<ClickBehavior>(*environment.defaults, m_log)),
      m_clickUsesPerspective(loadFlag(*environment.defaults, keys::kClickUsesPerspective, true)),
      m_hideDate(m_clock.monotonic()),
      m_hideBehavior(loadSetting<HideBehavior>(*environment.defaults, m_log)),
      m_pulseBehavior(loadSetting<PulseBehavior>(*environment.defaults, m_log)),
      m_overlay(environment.overlay)
{
    const platform::UserDefaults &defaults = *m_env.defaults;
    // A color found in defaults always comes back as a fixed color; otherwise the given fallback
    // is used.
    auto storedColor = [&](const char *key, const Color &fallback) {
        if (auto color = kestrin::UserDefaultsStorage::color(defaults, QString::fromLatin1(key)))
            return Color::fixed(*color);
        return fallback;
    };
    m_primaryCursorColor
        = storedColor(keys::kPrimaryCursorColor, Color::named(QStringLiteral("turquoise")));
    m_leftClickCursorColor = storedColor(
        keys::kLeftClickCursorColor, Color::fixed(QColor::fromRgbF(0.23f, 0.33f, 0.97f, 1.0f)));
    m_rightClickCursorColor = storedColor(
        keys::kRightClickCursorColor, Color::fixed(QColor::fromRgbF(0.91f, 0.0f, 0.26f, 1.0f)));
    m_primaryCursorColorUsesAccent = loadFlag(defaults, keys::kPrimaryCursorColorUsesAccent, true);
    m_leftClickCursorColorEnabled = loadFlag(defaults, keys::kLeftClickCursorColorEnabled, true);
    m_rightClickCursorColorEnabled = loadFlag(defaults, keys::kRightClickCursorColorEnabled, true);
    m_magnifierLength = loadSetting<MagnifierLength>(defaults, m_log);
    m_magnifyingScale = loadSetting<MagnifyingScale>(defaults, m_log);
    m_magnifyingQuality = loadSetting<MagnifyingQuality>(defaults, m_log);
    // The layer's content scale is the magnifying scale's raw value times the backing scale; with
    // 2 and 2 it starts at 4, and updateMagnifyLayerContentScale emits only when this product
    // later changes.
    m_currentBackingScaleFactor = initialBackingScale();
    m_magnifyLayerContentScale = rawValue(m_magnifyingScale) * m_currentBackingScaleFactor;
    m_magnifierKey = loadSetting<ModifierKey>(defaults, m_log);
    m_magnifierDisabled = loadFlag(defaults, keys::kMagnifierDisabled, false);
    // Needs the event source and overlay: the window starts as a 0×0 frame at the pointer.
    makeCursorWindow();

    // The status bar is optional; every later use checks for it.
    if (m_env.statusBar)
        m_env.statusBar->attach(*this);

    // The helper's callback runs when the user picks a new combination: it registers that
    // combination and counts a secondary action. registerHotKey reads this helper, so it must
    // exist before the call below.
    m_hotKeyHelperModel = std::make_unique<kestrin::HotKeyHelperModel>(
        *m_env.defaults, *m_env.scheduler, [this](hotkey::ModifierFlags, const QString &) {
            registerHotKey();
            countSecondaryAction();
        });
    registerHotKey();
    // The menu and status item are built on a later scheduler turn, not inside the constructor.
    m_env.scheduler->async(this, [this] { setUpStatusBar(); });
    observeNotifications();
    installMonitors();
    // A disabled highlight is not woken by every pointer move.
    m_env.events->setGlobalMotionWanted(m_isEnabled);
    decideOnboarding();
    recordLaunch();
    // The periodic timer drives pointer following without input events, hide state and pulse; the
    // window itself appears only after kShowWindowDelay.
    m_timer = m_env.scheduler->every(kTimerInterval, this, [this] { updateTimer(); });
    m_env.scheduler->after(kShowWindowDelay, this, [this] { showCursorWindow(); });
}

CursorModel::~CursorModel() = default;

// Loading ----------------------------------------------------------------------------------------

bool CursorModel::loadIsEnabled(const platform::UserDefaults &defaults)
{
    // A missing key means enabled.
    return loadFlag(defaults, keys::kIsEnabled, true);
}

bool CursorModel::loadAutostart(const platform::UserDefaults &defaults)
{
    // A missing key means no autostart.
    return loadFlag(defaults, keys::kAutostart, false);
}

CursorModel::AppDisplayMode CursorModel::loadAppDisplayMode(
    const platform::UserDefaults &defaults, const platform::Logger &log)
{
    // Missing values and 1 give statusBarOnly; 2 and 0 give statusBarAndDock; any other value is
    // logged as a fault and gives statusBarOnly.
    const auto raw = defaults.integer(QString::fromLatin1(keys::kAppDisplayMode));
    if (!raw)
        return AppDisplayMode::statusBarOnly;
    switch (*raw) {
    case 1:
        return AppDisplayMode::statusBarOnly;
    case 2:
        return AppDisplayMode::statusBarAndDock;
    case 0:
        // Every launch starts with a status item, so the program stays reachable.
        return AppDisplayMode::statusBarAndDock;
    default:
        log.fault(
            "AppDisplayMode: Unable to determine app display mode for stored value '%ld'.", *raw);
        return AppDisplayMode::statusBarOnly;
    }
}

const QString &CursorModel::settingsWindowTitle()
{
    // Built once per process: the bundle name, or "–" when there is none, a non-breaking space,
    // then the localized word for settings.
    static const QString title = platform::BundleInfo::main().name.value_or(QStringLiteral("–"))
        + QChar(0x00A0)
        + kestrin::localized(
            QStringLiteral("settings"), kestrin::Lindra::LocalizationTable::common);
    return title;
}

bool CursorModel::isSettingsWindowVisible()
{
    // The first top-level window whose title matches decides; with no match the result is false.
    for (QWindow *window : QGuiApplication::topLevelWindows())
        if (window->title() == settingsWindowTitle())
            return window->isVisible();
    return false;
}

double CursorModel::initialBackingScale() const
{
    // Starts at 1.0, takes the first screen's factor when screens are known, and a first top-level
    // window's pixel ratio overrides both.
    double scale = 1.0;
    if (m_env.screens) {
        const auto screens = m_env.screens->screens();
        if (!screens.empty())
            scale = screens.front().backingScaleFactor;
    }
    const auto windows = QGuiApplication::topLevelWindows();
    if (!windows.isEmpty())
        scale = windows.front()->devicePixelRatio();
    return scale;
}

// Start-up pieces ---------------------------------------------------------------------------------

void CursorModel::makeCursorWindow()
{
    m_overlay->setObjectName(kCursorWindowIdentifier);
    m_overlay->setStacking(platform::OverlayWindow::Stacking::AboveAll);
    const QPointF pointer = m_env.events->mouseLocation();
    // A zero-sized frame at the pointer: until content is installed centredFrame keeps the current
    // size, so the window sits exactly on the pointer.
    m_overlay->setFrame(QRectF(pointer, QSizeF(0, 0)));
    m_lastCentredLocation = pointer;
}

void CursorModel::observeNotifications()
{
    platform::NotificationCenter &center = *m_env.notifications;
    // Dock menu notifications do nothing when there is no status bar.
    center.addObserver(kDockMenuToggleAction, this, [this](const QVariant &) {
        if (m_env.statusBar)
            m_env.statusBar->menuToggleAction();
    });
    center.addObserver(kDockMenuSettingsAction, this, [this](const QVariant &) {
        if (m_env.statusBar)
            m_env.statusBar->menuSettingsAction();
    });
    center.addObserver(kDockMenuAboutAction, this, [this](const QVariant &) {
        if (m_env.statusBar)
            m_env.statusBar->menuAboutAction();
    });
    center.addObserver(
        kTurnOnIntentReceived, this, [this](const QVariant &) { turnOnTaskIntentAction(); });
    center.addObserver(
        kTurnOffIntentReceived, this, [this](const QVariant &) { turnOffTaskIntentAction(); });
}

void CursorModel::installMonitors()
{
    platform::EventMonitor &events = *m_env.events;
    auto moved = [this](const InputEvent &e) { pointerMoved(e); };
    auto button = [this](const InputEvent &e) { buttonEvent(e); };
    auto flags = [this](const InputEvent &e) { modifierFlagsChanged(e); };
    // The local monitor passes checkEnabled as false, so moves it reports are followed even while
    // the highlight is off; the global monitors below go through the enabled check.
    events.addLocalMonitor(
        mask::kMouseMoved, this, [this](const InputEvent &e) { pointerMoved(e, false); });
    events.addGlobalMonitor(mask::kMouseMoved, this, moved);
    // Drags with any button are treated as plain moves.
    events.addGlobalMonitor(mask::kLeftMouseDragged, this, moved);
    events.addGlobalMonitor(mask::kOtherMouseDragged, this, moved);
    events.addGlobalMonitor(mask::kRightMouseDragged, this, moved);
    events.addGlobalMonitor(mask::kLeftMouseDown, this, button);
    events.addGlobalMonitor(mask::kRightMouseDown, this, button);
    events.addGlobalMonitor(mask::kOtherMouseDown, this, button);
    events.addGlobalMonitor(mask::kLeftMouseUp, this, button);
    events.addGlobalMonitor(mask::kRightMouseUp, this, button);
    events.addGlobalMonitor(mask::kOtherMouseUp, this, button);
    events.addGlobalMonitor(mask::kScrollWheel, this, button);
    // Flag changes arrive through both a local and a global monitor, each calling
    // modifierFlagsChanged.
    events.addLocalMonitor(mask::kFlagsChanged, this, flags);
    events.addGlobalMonitor(mask::kFlagsChanged, this, flags);
}

void CursorModel::decideOnboarding()
{
    const bool isFirstAppLaunch = m_env.ambrel->isFirstLaunch();
    const bool showOnboardingWindowOnLaunch
        = kestrin::OnboardingHelperModel::storedShowOnboardingWindowOnLaunch(*m_env.defaults);
    // Onboarding opens on the first launch or when the stored flag asks for it; otherwise a review
    // request is scheduled kReviewRequestDelay after now and not shown at once.
    const bool presentOnboarding = isFirstAppLaunch || showOnboardingWindowOnLaunch;
    m_log.debug("isFirstAppLaunch '%{bool}d'", isFirstAppLaunch);
    m_log.debug("showOnboardingWindowOnLaunch '%{bool}d'", showOnboardingWindowOnLaunch);
    m_log.debug("presentOnboarding '%{bool}d'", presentOnboarding);
    if (presentOnboarding)
        kestrin::WindowHelper::open(*m_env.workspace,
            QString::fromLatin1(kestrin::WindowHelper::Identifier::onboardingWindow),
            QStringLiteral("lumaro"));
    else
        m_env.storeHelper->requestReviewAfterDelay(
            false, m_clock.monotonic() + kReviewRequestDelay);
}

void CursorModel::recordLaunch()
{
    ambrel::Requirements requirements;
    // addSecs counts seconds, so 604800 puts the embargo seven days after this launch.
    requirements.embargo = m_clock.now().addSecs(604800);
    requirements.appLaunches = 8;
    requirements.primaryActions = 8;
    requirements.secondaryActions = 12;
    requirements.reviewAskInterval = 172800;
    m_env.ambrel->setRequirements(requirements, false);
    m_env.ambrel->setPointInTime(ambrel::PointInTimeValueKey::firstAppLaunch, m_clock.now(), false);
    // The current build version is appended on every launch without checking whether it is already
    // listed.
    QStringList versions = m_env.ambrel->usedAppBuildVersions();
    versions.append(m_env.buildVersion);
    m_env.ambrel->setUsedAppBuildVersions(versions);
    m_env.ambrel->increment(ambrel::IncrementalValueKey::appLaunches, 1);
}

void CursorModel::registerHotKey()
{
    const hotkey::ModifierFlags modifiers = m_hotKeyHelperModel->modifierFlags();
    // The helper's character is lowercased before it is parsed into a key.
    const auto key = hotkey::keyFromString(m_hotKeyHelperModel->character().toLower());
    // The new key is registered before the old one is released, so the combination is never
    // free for another client in between; the backend counts grabs, so choosing the same
    // combination again keeps it grabbed.
    if (modifiers != 0 && key && m_env.hotKeys) {
        auto hotKey
            = std::make_unique<hotkey::HotKey>(*m_env.hotKeys, hotkey::KeyCombo(*key, modifiers));
        // Each key-down of the combination toggles the highlight on or off.
        hotKey->setKeyDownHandler([this] { toggleIsEnabled(); });
        m_activeHotKey = std::move(hotKey);
    } else {
        m_activeHotKey.reset();
    }
    // The key equivalent is refreshed only once the menu exists, so the call from the constructor,
    // which runs before the deferred menu build, skips it.
    if (m_env.statusBar && m_env.statusBar->hasMenu())
        m_env.statusBar->updateEnableMenuItemKeyEquivalent();
}

void CursorModel::setUpStatusBar()
{
    if (m_env.statusBar)
        m_env.statusBar->buildMenu();
    // The display mode is applied even without a status bar; the item choice below repeats
    // setAppDisplayMode's rule.
    m_appDisplayModeHelper.applyDisplayMode(m_appDisplayMode);
    if (!m_env.statusBar)
        return;
    if (m_appDisplayMode == AppDisplayMode::dockOnly)
        m_env.statusBar->removeStatusBarItem();
    else
        m_env.statusBar->makeStatusBarItem();
}

bool CursorModel::hasStatusBarItem() const
{
    return m_env.statusBar && m_env.statusBar->hasStatusBarItem();
}

void CursorModel::installCursorWindowContent()
{
    // Runs once; the flag is set before resizing so centredFrame switches from the 0×0 frame to
    // the lens size.
    if (m_contentInstalled)
        return;
    m_contentInstalled = true;
    if (m_env.windowContent)
        m_env.windowContent->install(*this, *m_overlay);
    resizeCursorWindow();
}

void CursorModel::resizeCursorWindow()
{
    const QPointF pointer = m_env.events->mouseLocation();
    m_overlay->setFrame(centredFrame(pointer));
    m_lastCentredLocation = pointer;
}

void CursorModel::showCursorWindow()
{
    // Called after kShowWindowDelay: installs content, then shows the window centred when enabled
    // or hides it, and activates presence in both cases.
    installCursorWindowContent();
    if (m_isEnabled) {
        const QPointF pointer = m_env.events->mouseLocation();
        m_overlay->show(centredFrame(pointer));
        m_lastCentredLocation = pointer;
    } else {
        m_overlay->hide();
    }
    m_env.presence->activate(true);
}

// Following the pointer
// -----------------------------------------------------------------------------

QRectF CursorModel::centredFrame(QPointF location) const
{
    // Before content is installed the current frame size is kept; after it the window is a square
    // of the rounded captured edge. With an edge of 200 and the pointer at (500, 300), the frame
    // is 200×200 at (400, 200).
    const QSizeF size = m_contentInstalled
        ? QSizeF(roundedCapturedEdge(m_magnifierLength), roundedCapturedEdge(m_magnifierLength))
        : m_overlay->frame().size();
    return QRectF(
        QPointF(location.x() - size.width() * 0.5, location.y() - size.height() * 0.5), size);
}

void CursorModel::centreCursorWindow()
{
    centreAt(m_env.events->mouseLocation());
}

void CursorModel::centreAt(QPointF location)
{
    const double now = m_clock.monotonic();
    // A negative m_lastCentring means nothing has been centred yet, so the first move is applied
    // at once, as is any move a full kFrameInterval after the last one.
    if (m_lastCentring < 0 || now - m_lastCentring >= kFrameInterval) {
        centreNow(location);
        m_lastCentring = now;
        return;
    }
    // Within a frame of the last move: keep the newest position for the frame's end.
    m_pendingLocation = location;
    m_centrePending = true;
    if (m_frameTask == 0)
        m_frameTask = m_env.scheduler->every(kFrameInterval, this, [this] { frameTick(); });
}

void CursorModel::frameTick()
{
    if (!m_centrePending) {
        // A frame without motion: stop ticking, so that idle costs nothing.
        m_env.scheduler->cancel(m_frameTask);
        m_frameTask = 0;
        return;
    }
    m_centrePending = false;
    const bool moved = centreNow(m_pendingLocation);
    // The time is taken after the move, so the next direct move is throttled from this tick.
    m_lastCentring = m_clock.monotonic();
    // The moves held back for this frame captured the lens where the window was then.
    if (moved && m_magnifierKeyDown)
        captureUnderLens();
}

bool CursorModel::centreNow(QPointF location)
{
    // The location is recorded even when the window does not move, so updateTimer compares against
    // it and does not re-centre on an unchanged pointer.
    m_lastCentredLocation = location;
    const QRectF frame = m_overlay->frame();
    // Uses the window's current size, not the lens size: a 200×200 frame at (400, 200) with the
    // pointer at (500, 300) gives the same origin, so it returns false and moveTo is not called.
    const QPointF origin(location.x() - frame.width() * 0.5, location.y() - frame.height() * 0.5);
    if (origin == frame.topLeft())
        return false;
    m_overlay->moveTo(origin);
    return true;
}

// Handlers ----------------------------------------------------------------------------------------

void CursorModel::pointerMoved(const InputEvent &event, bool checkEnabled)
{
    if (checkEnabled && !m_isEnabled)
        return;
    // The order matters: centre first, then hide, then push the deadline, so updateHiddenState
    // sees the new deadline.
    centreAt(event.location);
    // whenMoving hides at once with a fade twice as fast; extendHideDate then sets the deadline
    // 0.25 ahead, which keeps it hidden.
    if (m_hideBehavior == HideBehavior::whenMoving && !m_cursorHidden)
        withAnimation(kHideFadeOutAnimation.speeded(2.0), [this] { setCursorHidden(true); });
    extendHideDate();
    updateHiddenState();
    // The capture sees the window where it is now; a move that centreAt deferred is recaptured in
    // frameTick.
    captureUnderLens();
}

void CursorModel::buttonEvent(const InputEvent &event)
{
    if (!m_isEnabled)
        return;
    // Only under whenResting does a click count as activity that delays the hide.
    if (m_hideBehavior == HideBehavior::whenResting && event.type != EventType::ScrollWheel)
        extendHideDate();
    Button button;
    switch (event.type) {
    case EventType::LeftMouseDown:
    case EventType::LeftMouseUp:
        button = Button::left;
        break;
    case EventType::RightMouseDown:
    case EventType::RightMouseUp:
        button = Button::right;
        break;
    case EventType::OtherMouseDown:
    case EventType::OtherMouseUp:
        button = Button::other;
        break;
    default:
        return;
    }
    if (isButtonDown(event.type)) {
        // A second down for a button already marked pressed is ignored, including one that arrives
        // while a delayed release is still pending.
        if (pressedFlag(button))
            return;
        if (m_clickBehavior == ClickBehavior::displayAnimated)
            withAnimation(pressAnimation(m_clickUsesPerspective),
                [this, button] { setPressed(button, true); });
        else
            setPressed(button, true);
        return;
    }
    // An up for a button not marked pressed is ignored; otherwise the release waits
    // m_mouseUpDelay, and whether it animates is fixed now, not when it runs.
    if (!pressedFlag(button))
        return;
    const bool animated = m_clickBehavior == ClickBehavior::displayAnimated;
    // Two ups before the first delayed release runs schedule two releases; setPressed makes the
    // second a no-op.
    m_env.scheduler->after(
        m_mouseUpDelay, this, [this, button, animated] { release(button, animated); });
}

void CursorModel::release(Button button, bool animated)
{
    // Whether perspective is used is read when the release runs, not when the button went up.
    if (animated)
        withAnimation(releaseAnimation(m_clickUsesPerspective),
            [this, button] { setPressed(button, false); });
    else
        setPressed(button, false);
}

void CursorModel::modifierFlagsChanged(const InputEvent &event)
{
    // Disabled highlight or disabled magnifier: flag changes are ignored entirely.
    if (!m_isEnabled || m_magnifierDisabled)
        return;
    const std::uint64_t flags = event.modifierFlags;
    // Magnifying ends only when every modifier is released; letting go of one key of several
    // leaves it on.
    if (flagsAreEmpty(flags)) {
        endMagnifying();
        return;
    }
    // A matching combination starts magnifying once, inside the on-animation, and captures under
    // the lens right away.
    if (flagsMatch(m_magnifierKey, flags) && !m_magnifierKeyDown) {
        if (m_hideBehavior == HideBehavior::whenResting)
            extendHideDate();
        withAnimation(kMagnifierOnAnimation, [this] {
            setMagnifierKeyDown(true);
            captureUnderLens();
        });
    }
}

void CursorModel::endMagnifying()
{
    if (!m_magnifierKeyDown)
        return;
    // The capture after the key goes up lets captureUnderLens drop the image when there is no
    // capture backend.
    withAnimation(kMagnifierOffAnimation, [this] {
        setMagnifierKeyDown(false);
        captureUnderLens();
    });
}

void CursorModel::updateTimer()
{
    // Another program may warp the pointer, which raises no input event: follow it here.
    if (m_isEnabled && m_overlay->isShown()) {
        const QPointF pointer = m_env.events->mouseLocation();
        // Re-centres only when the pointer is away from the last centred location.
        if (pointer != m_lastCentredLocation)
            centreAt(pointer);
    }
    // Hide and pulse state are checked on every tick, even while the highlight is off.
    updateHiddenState();
    updatePulse();
}

void CursorModel::extendHideDate()
{
    // Any mode other than whenResting takes the moving delay.
    const double delay
        = m_hideBehavior == HideBehavior::whenResting ? kRestingHideDelay : kMovingHideDelay;
    const double deadline = m_clock.monotonic() + delay;
    // Only a deadline that actually moved triggers a re-check of the hidden state.
    if (deadline != m_hideDate) {
        m_hideDate = deadline;
        updateHiddenState();
    }
    // Any activity stops a running pulse.
    if (m_gainAttention)
        setGainAttention(false);
}

void CursorModel::updateHiddenState()
{
    // Nothing changes while the overlay is not shown.
    if (!m_overlay->isShown())
        return;
    // Under never, or while magnifying, the highlight is shown at once without a fade.
    if (m_hideBehavior == HideBehavior::never || m_magnifierKeyDown) {
        if (m_cursorHidden)
            setCursorHidden(false);
        return;
    }
    const double remaining = m_hideDate - m_clock.monotonic();
    // whenResting hides after the deadline: with a deadline of 11.5, a check at 11.6 sees -0.1 and
    // fades out. The other modes hide until the deadline and show after it.
    if (m_hideBehavior == HideBehavior::whenResting) {
        if (remaining > 0 && m_cursorHidden)
            withAnimation(kHideFadeInAnimation, [this] { setCursorHidden(false); });
        else if (remaining <= 0 && !m_cursorHidden)
            withAnimation(kHideFadeOutAnimation, [this] { setCursorHidden(true); });
    } else {
        if (remaining >= 0 && !m_cursorHidden)
            withAnimation(kHideFadeOutAnimation, [this] { setCursorHidden(true); });
        else if (remaining < 0 && m_cursorHidden)
            withAnimation(kHideFadeInAnimation, [this] { setCursorHidden(false); });
    }
}

void CursorModel::updatePulse()
{
    // Under never this returns before anything else, so an attention state already set is left as
    // it is.
    if (m_pulseBehavior == PulseBehavior::never)
        return;
    if (!m_overlay->isShown() || m_magnifierKeyDown) {
        if (m_gainAttention)
            setGainAttention(false);
        return;
    }
    // Within kPulseAfter of the hide date the pulse is off; setGainAttention ignores a repeated
    // false.
    if (m_clock.monotonic() - m_hideDate < kPulseAfter) {
        setGainAttention(false);
        return;
    }
    // A pulse needs the highlight visible, so it is unhidden without a fade first.
    if (m_cursorHidden)
        setCursorHidden(false);
    // Flipped on every timer tick past the threshold, so the pulse alternates at the timer's
    // interval.
    withAnimation(kPulseAnimation, [this] { setGainAttention(!m_gainAttention); });
}

void CursorModel::captureUnderLens()
{
    // With a capture backend it does the capturing; without one, the image is cleared only when
    // the magnifier is off.
    if (m_env.magnifierCapture)
        m_env.magnifierCapture->capture(*this);
    else if (!m_magnifierKeyDown && !m_capturedMagnifierImage.isNull())
        setCapturedMagnifierImage(QImage());
}

void CursorModel::turnOnTaskIntentAction()
{
    // Acts only when the state differs, so a repeated intent counts no primary action.
    if (!m_isEnabled)
        setIsEnabled(true);
}

void CursorModel::turnOffTaskIntentAction()
{
    if (m_isEnabled)
        setIsEnabled(false);
}

// Momentary state --------------------------------------------------------------------------------

bool &CursorModel::pressedFlag(Button button)
{
    // Returns a reference to the member flag so callers can test or change it in place; any value
    // other than left or right maps to the other-button flag.
    switch (button) {
    case Button::left:
        return m_leftMouseDown;
    case Button::right:
        return m_rightMouseDown;
    case Button::other:
        break;
    }
    return m_otherMouseDown;
}

void CursorModel::setPressed(Button button, bool pressed)
{
    bool &flag = pressedFlag(button);
    // Each button has its own signal, emitted only on a real change.
    if (flag == pressed)
        return;
    flag = pressed;
    switch (button) {
    case Button::left:
        emit leftMouseDownChanged(pressed);
        break;
    case Button::right:
        emit rightMouseDownChanged(pressed);
        break;
    case Button::other:
        emit otherMouseDownChanged(pressed);
        break;
    }
}

void CursorModel::setCursorHidden(bool hidden)
{
    if (m_cursorHidden == hidden)
        return;
    m_cursorHidden = hidden;
    emit cursorHiddenChanged(hidden);
}

void CursorModel::setGainAttention(bool attention)
{
    if (m_gainAttention == attention)
        return;
    m_gainAttention = attention;
    emit gainAttentionChanged(attention);
}

void CursorModel::setMagnifierKeyDown(bool down)
{
    // Re-centres even when the value is unchanged, through centreAt, which may defer the move to
    // the next frame.
    if (m_magnifierKeyDown != down) {
        m_magnifierKeyDown = down;
        emit magnifierKeyDownChanged(down);
    }
    centreCursorWindow();
}

void CursorModel::setCapturedMagnifierImage(const QImage &image)
{
    // Only two null images are treated as equal; any non-null image is stored and announced
    // without being compared.
    if (image.isNull() && m_capturedMagnifierImage.isNull())
        return;
    m_capturedMagnifierImage = image;
    emit capturedMagnifierImageChanged();
}

void CursorModel::clearMomentaryState()
{
    setPressed(Button::left, false);
    setPressed(Button::right, false);
    setPressed(Button::other, false);
    // Cleared directly rather than through setMagnifierKeyDown, so the window is not re-centred
    // just before it is hidden.
    if (m_magnifierKeyDown) {
        m_magnifierKeyDown = false;
        emit magnifierKeyDownChanged(false);
    }
    setCapturedMagnifierImage(QImage());
}

// Settings and their change handlers --------------------------------------------------------------

void CursorModel::countSecondaryAction()
{
    // Counters read by the review prompt rules set in recordLaunch.
    m_env.ambrel->increment(ambrel::IncrementalValueKey::secondaryActions, 1);
}

void CursorModel::countPrimaryAction()
{
    m_env.ambrel->increment(ambrel::IncrementalValueKey::primaryActions, 1);
}

void CursorModel::setIsEnabled(bool enabled)
{
    // The value is written, the status bar refreshed and a primary action counted on every call;
    // only the signal depends on a real change.
    const bool changed = m_isEnabled != enabled;
    m_isEnabled = enabled;
    m_env.defaults->set(QString::fromLatin1(keys::kIsEnabled), enabled);
    if (changed)
        emit isEnabledChanged(enabled);
    if (m_env.statusBar) {
        m_env.statusBar->updateStatusBarImage();
        m_env.statusBar->updateEnableMenuItemState();
    }
    m_env.events->setGlobalMotionWanted(enabled);
    if (enabled) {
        // The deadline is pushed before showing, so the resting delay starts from the moment the
        // highlight comes on.
        extendHideDate();
        const QPointF pointer = m_env.events->mouseLocation();
        m_overlay->show(centredFrame(pointer));
        m_lastCentredLocation = pointer;
    } else {
        // A button or the magnifier key held while switching off must not stay stuck.
        clearMomentaryState();
        m_overlay->hide();
    }
    countPrimaryAction();
}

void CursorModel::setAutostart(bool autostart)
{
    const bool previous = m_autostart;
    m_autostart = autostart;
    m_env.defaults->set(QString::fromLatin1(keys::kAutostart), autostart);
    if (previous != autostart)
        emit autostartChanged(autostart);
    // The new value is written and announced first; on failure it is written back and announced
    // again, so listeners see two changes.
    if (!m_env.loginItems->setEnabled(m_appLauncherIdentifier, autostart)) {
        // The switch must not claim what the system did not do: back to what it said before.
        m_log.error("Unable to change the login item to '%{bool}d'.", autostart);
        m_autostart = previous;
        m_env.defaults->set(QString::fromLatin1(keys::kAutostart), previous);
        if (previous != autostart)
            emit autostartChanged(previous);
    }
    // Counted whether or not the login item could be changed.
    countSecondaryAction();
}

void CursorModel::setAppDisplayMode(AppDisplayMode mode)
{
    const bool changed = m_appDisplayMode != mode;
    m_appDisplayMode = mode;
    // Stored as the helper's raw value; the loader reads 1 back as statusBarOnly and 2 as
    // statusBarAndDock.
    m_env.defaults->set(QString::fromLatin1(keys::kAppDisplayMode),
        qint64(kestrin::AppDisplayModeHelper::rawValue(mode)));
    if (changed)
        emit appDisplayModeChanged(mode);
    m_appDisplayModeHelper.applyDisplayMode(mode);
    if (!m_env.statusBar)
        return;
    if (mode == AppDisplayMode::dockOnly)
        m_env.statusBar->removeStatusBarItem();
    else
        m_env.statusBar->makeStatusBarItem();
}

// Stores and persists the value unconditionally and emits through the member signal pointer only
// on change; it counts nothing, so each setter that uses it counts once itself.
template<typename E>
void CursorModel::assignSetting(E &member, E value, void (CursorModel::*changed)(E))
{
    const bool differs = member != value;
    member = value;
    saveSetting(*m_env.defaults, value);
    if (differs)
        emit(this->*changed)(value);
}

// Unlike assignSetting, this counts the secondary action itself, so its callers do not.
void CursorModel::assignFlag(
    bool &member, bool value, const char *key, void (CursorModel::*changed)(bool))
{
    const bool differs = member != value;
    member = value;
    m_env.defaults->set(QString::fromLatin1(key), value);
    if (differs)
        emit(this->*changed)(value);
    countSecondaryAction();
}

// The resolved color is what gets stored, so a named color comes back as a fixed color on the next
// load.
void CursorModel::assignColor(
    Color &member, const Color &value, const char *key, void (CursorModel::*changed)())
{
    const bool differs = !(member == value);
    member = value;
    kestrin::UserDefaultsStorage::setColor(
        *m_env.defaults, value.resolve(), QString::fromLatin1(key));
    if (differs)
        emit(this->*changed)();
    countSecondaryAction();
}

void CursorModel::setCircleShape(CircleShape value)
{
    // The only circle setter that also refreshes the status bar image.
    assignSetting(m_circleShape, value, &CursorModel::circleShapeChanged);
    if (m_env.statusBar)
        m_env.statusBar->updateStatusBarImage();
    countSecondaryAction();
}

void CursorModel::setCircleLength(CircleLength value)
{
    assignSetting(m_circleLength, value, &CursorModel::circleLengthChanged);
    countSecondaryAction();
}

void CursorModel::setCircleGlow(CircleGlow value)
{
    assignSetting(m_circleGlow, value, &CursorModel::circleGlowChanged);
    countSecondaryAction();
}

void CursorModel::setCircleBorderWidth(CircleBorderWidth value)
{
    assignSetting(m_circleBorderWidth, value, &CursorModel::circleBorderWidthChanged);
    countSecondaryAction();
}

void CursorModel::setCircleStyle(CircleStyle value)
{
    assignSetting(m_circleStyle, value, &CursorModel::circleStyleChanged);
    countSecondaryAction();
}

void CursorModel::setClickBehavior(ClickBehavior value)
{
    assignSetting(m_clickBehavior, value, &CursorModel::clickBehaviorChanged);
    countSecondaryAction();
}

void CursorModel::setClickUsesPerspective(bool value)
{
    assignFlag(m_clickUsesPerspective, value, keys::kClickUsesPerspective,
        &CursorModel::clickUsesPerspectiveChanged);
}

void CursorModel::setHideBehavior(HideBehavior value)
{
    assignSetting(m_hideBehavior, value, &CursorModel::hideBehaviorChanged);
    // Re-evaluated at once, but the deadline keeps the old mode's delay until the next activity
    // moves it.
    updateHiddenState();
    countSecondaryAction();
}

void CursorModel::setPulseBehavior(PulseBehavior value)
{
    assignSetting(m_pulseBehavior, value, &CursorModel::pulseBehaviorChanged);
    countSecondaryAction();
}

void CursorModel::setPrimaryCursorColor(const Color &color)
{
    assignColor(m_primaryCursorColor, color, keys::kPrimaryCursorColor,
        &CursorModel::primaryCursorColorChanged);
}

void CursorModel::setLeftClickCursorColor(const Color &color)
{
    assignColor(m_leftClickCursorColor, color, keys::kLeftClickCursorColor,
        &CursorModel::leftClickCursorColorChanged);
}

void CursorModel::setRightClickCursorColor(const Color &color)
{
    assignColor(m_rightClickCursorColor, color, keys::kRightClickCursorColor,
        &CursorModel::rightClickCursorColorChanged);
}

void CursorModel::setPrimaryCursorColorUsesAccent(bool value)
{
    assignFlag(m_primaryCursorColorUsesAccent, value, keys::kPrimaryCursorColorUsesAccent,
        &CursorModel::primaryCursorColorUsesAccentChanged);
}

void CursorModel::setLeftClickCursorColorEnabled(bool value)
{
    assignFlag(m_leftClickCursorColorEnabled, value, keys::kLeftClickCursorColorEnabled,
        &CursorModel::leftClickCursorColorEnabledChanged);
}

void CursorModel::setRightClickCursorColorEnabled(bool value)
{
    assignFlag(m_rightClickCursorColorEnabled, value, keys::kRightClickCursorColorEnabled,
        &CursorModel::rightClickCursorColorEnabledChanged);
}

void CursorModel::setMagnifierLength(MagnifierLength value)
{
    assignSetting(m_magnifierLength, value, &CursorModel::magnifierLengthChanged);
    // The overlay is a square of the captured edge; it follows the lens size.
    if (m_contentInstalled)
        resizeCursorWindow();
    countSecondaryAction();
}

void CursorModel::setMagnifyingScale(MagnifyingScale value)
{
    assignSetting(m_magnifyingScale, value, &CursorModel::magnifyingScaleChanged);
    // The layer scale follows the new magnifying scale; the signal fires only if the product
    // changed.
    updateMagnifyLayerContentScale();
    countSecondaryAction();
}

void CursorModel::setMagnifyingQuality(MagnifyingQuality value)
{
    assignSetting(m_magnifyingQuality, value, &CursorModel::magnifyingQualityChanged);
    countSecondaryAction();
}

void CursorModel::setMagnifierKey(ModifierKey value)
{
    assignSetting(m_magnifierKey, value, &CursorModel::magnifierKeyChanged);
    countSecondaryAction();
}

void CursorModel::setMagnifierDisabled(bool value)
{
    assignFlag(m_magnifierDisabled, value, keys::kMagnifierDisabled,
        &CursorModel::magnifierDisabledChanged);
}

void CursorModel::setCurrentBackingScaleFactor(double factor)
{
    if (m_currentBackingScaleFactor != factor) {
        m_currentBackingScaleFactor = factor;
        emit currentBackingScaleFactorChanged(factor);
    }
    // Recomputed on every call, so the layer scale follows even when the factor itself did not
    // change.
    updateMagnifyLayerContentScale();
}

void CursorModel::updateBackingScaleFactor()
{
    const QRectF frame = m_overlay->frame();
    std::optional<platform::Screen> screen;
    // The screen is the one holding the window's centre; with no screens source, or no match, a
    // fault is logged and the current factor is kept.
    if (m_env.screens)
        screen = m_env.screens->screenContaining(frame.center());
    if (!screen) {
        m_log.fault("Unable to detect 'currentScreen' from window '%s'.", m_overlay->objectName());
        return;
    }
    if (screen->backingScaleFactor != m_currentBackingScaleFactor)
        setCurrentBackingScaleFactor(screen->backingScaleFactor);
}

void CursorModel::updateMagnifyLayerContentScale()
{
    m_log.debug("updateMagnifyLayerContentScale 🔍");
    // With a magnifying scale of 2 on a factor-2 screen the scale is 4; moving to a factor-1
    // screen gives 2 and emits the change.
    const double scale = rawValue(m_magnifyingScale) * m_currentBackingScaleFactor;
    if (scale == m_magnifyLayerContentScale)
        return;
    m_magnifyLayerContentScale = scale;
    emit magnifyLayerContentScaleChanged(scale);
}

} // namespace lumaro
