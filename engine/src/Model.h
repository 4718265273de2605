/*
 * Declares the highlight model and the bundle of services it is built from. CursorModelEnvironment
 * carries non-owning pointers to the platform services, hot keys, store helpers and the views, and
 * CursorModel keeps its own copy of it. Each setting is a getter, a setter and a change signal,
 * and some are also exposed as Qt properties for the views. The input handlers (pointerMoved,
 * buttonEvent, modifierFlagsChanged) update momentary state that the views draw: pressed buttons,
 * hidden, attention and magnifier key. Following the pointer is throttled through a pending
 * location, a pending flag and a frame task.
 */
#pragma once

#include "engine/src/CursorParts.h"
#include "engine/src/CursorSettings.h"

#include "Kestrin/foundation/AppDisplayModeHelper.h"
#include "Kestrin/foundation/NamedColor.h"
#include "platform/Animation.h"
#include "platform/Logger.h"
#include "platform/Scheduler.h"
#include "platform/desktop/EventMonitor.h"

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRectF>

#include <memory>
#include <optional>

namespace platform {
class ApplicationPresence;
class LoginItems;
class NotificationCenter;
class OverlayWindow;
class Screens;
class UserDefaults;
class Workspace;
} // namespace platform
namespace hotkey {
class HotKey;
class HotKeysController;
} // namespace hotkey
namespace ambrel {
class Ambrel;
class AppStoreHelper;
} // namespace ambrel
namespace kestrin {
class HotKeyHelperModel;
}

namespace lumaro {

// Everything the highlight model is handed. All pointers must outlive the model;
// `magnifierCapture` may be null (no lens capture).
struct CursorModelEnvironment
{
    platform::Scheduler *scheduler = nullptr;
    platform::NotificationCenter *notifications = nullptr;
    platform::UserDefaults *defaults = nullptr;
    platform::Workspace *workspace = nullptr;
    platform::EventMonitor *events = nullptr;
    platform::Screens *screens = nullptr;
    platform::OverlayWindow *overlay = nullptr;
    platform::LoginItems *loginItems = nullptr;
    platform::ApplicationPresence *presence = nullptr;
    hotkey::HotKeysController *hotKeys = nullptr;
    ambrel::Ambrel *ambrel = nullptr;
    ambrel::AppStoreHelper *storeHelper = nullptr;
    // The status bar and window content are interfaces the model calls into; CursorTestRig swaps
    // in recording versions that write each call to a journal.
    CursorStatusBar *statusBar = nullptr;
    CursorWindowContent *windowContent = nullptr;
    MagnifierCapture *magnifierCapture = nullptr;
    QString appLauncherIdentifier;
    QString buildVersion;
};

// The one model of the highlight: every setting, the overlay window, the event monitors, the
// one-second timer, the hide, pulse, click and magnifier state, and the hot key. Created once
// and kept for the life of the process. Main thread only.
class CursorModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool autostart READ autostart WRITE setAutostart NOTIFY autostartChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setIsEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(bool leftMouseDown READ leftMouseDown NOTIFY leftMouseDownChanged)
    Q_PROPERTY(bool rightMouseDown READ rightMouseDown NOTIFY rightMouseDownChanged)
    Q_PROPERTY(bool otherMouseDown READ otherMouseDown NOTIFY otherMouseDownChanged)
    Q_PROPERTY(bool clickUsesPerspective READ clickUsesPerspective WRITE setClickUsesPerspective
            NOTIFY clickUsesPerspectiveChanged)
    Q_PROPERTY(bool cursorHidden READ cursorHidden NOTIFY cursorHiddenChanged)
    Q_PROPERTY(bool gainAttention READ gainAttention NOTIFY gainAttentionChanged)
    Q_PROPERTY(bool magnifierKeyDown READ magnifierKeyDown NOTIFY magnifierKeyDownChanged)
    Q_PROPERTY(bool magnifierDisabled READ magnifierDisabled WRITE setMagnifierDisabled NOTIFY
            magnifierDisabledChanged)
    Q_PROPERTY(double magnifyLayerContentScale READ magnifyLayerContentScale NOTIFY
            magnifyLayerContentScaleChanged)
    Q_PROPERTY(double currentBackingScaleFactor READ currentBackingScaleFactor WRITE
            setCurrentBackingScaleFactor NOTIFY currentBackingScaleFactorChanged)

public:
    using AppDisplayMode = kestrin::AppDisplayMode;
    using Color = kestrin::DynamicColor;

    // Animations of the hide and pulse changes.
    static const platform::Animation kHideFadeOutAnimation;
    static const platform::Animation kHideFadeInAnimation;
    static const platform::Animation kPulseAnimation;
    // In seconds, like the other delays. It seeds m_mouseUpDelay, which has no setter here, so
    // mouseUpDelay() reports 0.05 for the life of the model.
    static constexpr double kMouseUpDelay = 0.05;
    static constexpr double kTimerInterval = 1.0;
    // CursorTestRig::startShown advances virtual time by exactly this much to reach the state with
    // the overlay shown.
    static constexpr double kShowWindowDelay = 1.0;
    static constexpr double kReviewRequestDelay = 2.0;
    // About 0.0167 s, one frame at 60 Hz: the spacing behind "at most once per display frame" in
    // centreCursorWindow.
    static constexpr double kFrameInterval = 1.0 / 60.0;

    static const QString kIsEnabledHasChanged; // "isEnabledHasChanged"
    static const QString kDockMenuToggleAction; // "dockMenuToggleAction"
    static const QString kDockMenuSettingsAction; // "dockMenuSettingsAction"
    static const QString kDockMenuAboutAction; // "dockMenuAboutAction"
    static const QString kTurnOnIntentReceived; // "TurnOnIntentReceivedNotification"
    static const QString kTurnOffIntentReceived; // "TurnOffIntentReceivedNotification"
    static const QString kEnableMenuItemIdentifier; // "enableMenuItem"
    static const QString kCursorWindowIdentifier; // "CursorNSWindow"
    static const QString kCursorWindowContentIdentifier; // "CursorWindowContentView"

    // Runs the whole start-up: settings, hot key, observers, monitors, onboarding or review,
    // launch bookkeeping, the timer, and (1 s later) the overlay.
    explicit CursorModel(const CursorModelEnvironment &environment, QObject *parent = nullptr);
    // Declared out of line because m_activeHotKey and m_hotKeyHelperModel hold types that are only
    // forward-declared here, and unique_ptr needs the complete type where it is destroyed.
    ~CursorModel() override;

    // Stored flags and mode read fresh from the store.
    static bool loadIsEnabled(const platform::UserDefaults &defaults);
    // Static and taking the store by const reference, so the stored values can be read without a
    // model, for example before one is built.
    static bool loadAutostart(const platform::UserDefaults &defaults);
    static AppDisplayMode loadAppDisplayMode(
        const platform::UserDefaults &defaults, const platform::Logger &log);
    // The application name, a no-break space and the localised "settings".
    static const QString &settingsWindowTitle();
    static bool isSettingsWindowVisible();

    const QString &appLauncherIdentifier() const { return m_appLauncherIdentifier; }

    bool autostart() const { return m_autostart; }
    void setAutostart(bool autostart);
    AppDisplayMode appDisplayMode() const { return m_appDisplayMode; }
    void setAppDisplayMode(AppDisplayMode mode);
    bool isEnabled() const { return m_isEnabled; }
    void setIsEnabled(bool enabled);
    // Goes through setIsEnabled, so a toggle has the same side effects and emits the same signal
    // as a direct set.
    void toggleIsEnabled() { setIsEnabled(!m_isEnabled); }
    double mouseUpDelay() const { return m_mouseUpDelay; }

    CircleShape circleShape() const { return m_circleShape; }
    void setCircleShape(CircleShape value);
    CircleLength circleLength() const { return m_circleLength; }
    void setCircleLength(CircleLength value);
    CircleGlow circleGlow() const { return m_circleGlow; }
    void setCircleGlow(CircleGlow value);
    CircleBorderWidth circleBorderWidth() const { return m_circleBorderWidth; }
    void setCircleBorderWidth(CircleBorderWidth value);
    CircleStyle circleStyle() const { return m_circleStyle; }
    void setCircleStyle(CircleStyle value);
    ClickBehavior clickBehavior() const { return m_clickBehavior; }
    void setClickBehavior(ClickBehavior value);
    bool clickUsesPerspective() const { return m_clickUsesPerspective; }
    void setClickUsesPerspective(bool value);
    HideBehavior hideBehavior() const { return m_hideBehavior; }
    void setHideBehavior(HideBehavior value);
    PulseBehavior pulseBehavior() const { return m_pulseBehavior; }
    void setPulseBehavior(PulseBehavior value);

    const Color &primaryCursorColor() const { return m_primaryCursorColor; }
    void setPrimaryCursorColor(const Color &color);
    const Color &leftClickCursorColor() const { return m_leftClickCursorColor; }
    void setLeftClickCursorColor(const Color &color);
    const Color &rightClickCursorColor() const { return m_rightClickCursorColor; }
    void setRightClickCursorColor(const Color &color);
    bool primaryCursorColorUsesAccent() const { return m_primaryCursorColorUsesAccent; }
    void setPrimaryCursorColorUsesAccent(bool value);
    bool leftClickCursorColorEnabled() const { return m_leftClickCursorColorEnabled; }
    void setLeftClickCursorColorEnabled(bool value);
    bool rightClickCursorColorEnabled() const { return m_rightClickCursorColorEnabled; }
    void setRightClickCursorColorEnabled(bool value);

    MagnifierLength magnifierLength() const { return m_magnifierLength; }
    void setMagnifierLength(MagnifierLength value);
    MagnifyingScale magnifyingScale() const { return m_magnifyingScale; }
    void setMagnifyingScale(MagnifyingScale value);
    MagnifyingQuality magnifyingQuality() const { return m_magnifyingQuality; }
    void setMagnifyingQuality(MagnifyingQuality value);
    ModifierKey magnifierKey() const { return m_magnifierKey; }
    void setMagnifierKey(ModifierKey value);
    bool magnifierDisabled() const { return m_magnifierDisabled; }
    void setMagnifierDisabled(bool value);

    double magnifyLayerContentScale() const { return m_magnifyLayerContentScale; }
    double currentBackingScaleFactor() const { return m_currentBackingScaleFactor; }
    void setCurrentBackingScaleFactor(double factor);
    // Takes the scale of the overlay window's screen.
    void updateBackingScaleFactor();
    const QImage &capturedMagnifierImage() const { return m_capturedMagnifierImage; }
    // A null image drops the capture.
    void setCapturedMagnifierImage(const QImage &image);

    // Momentary state drawn by the views.
    bool leftMouseDown() const { return m_leftMouseDown; }
    bool rightMouseDown() const { return m_rightMouseDown; }
    bool otherMouseDown() const { return m_otherMouseDown; }
    bool cursorHidden() const { return m_cursorHidden; }
    bool gainAttention() const { return m_gainAttention; }
    bool magnifierKeyDown() const { return m_magnifierKeyDown; }
    // Monotonic seconds.
    double hideDate() const { return m_hideDate; }

    // Dereferences the owned helper with no check, so it may only be called once
    // m_hotKeyHelperModel has been created.
    kestrin::HotKeyHelperModel &hotKeyHelperModel() const { return *m_hotKeyHelperModel; }
    // Returns null while no hot key is held; the model keeps ownership.
    const hotkey::HotKey *activeHotKey() const { return m_activeHotKey.get(); }
    // Dereferences m_overlay with no check; the reference is valid only while the environment's
    // overlay is alive.
    platform::OverlayWindow &cursorWindow() const { return *m_overlay; }
    bool hasStatusBarItem() const;

    void registerHotKey();
    void setUpStatusBar();
    void installCursorWindowContent();
    void showCursorWindow();
    // Centres the overlay on the pointer (at most once per display frame).
    void centreCursorWindow();

    // The monitors' handlers; the monitors call them, tests and tools may too.
    void pointerMoved(const platform::InputEvent &event, bool checkEnabled = true);
    void buttonEvent(const platform::InputEvent &event);
    void modifierFlagsChanged(const platform::InputEvent &event);
    // Ends magnifying as letting go of the key would (same animation, re-centred, the capture
    // dropped), for the view when it gives up on the lens. Works whatever the enabled and
    // magnifier settings say.
    void endMagnifying();
    void updateTimer();
    void extendHideDate();
    void updateHiddenState();
    void updatePulse();

    void turnOnTaskIntentAction();
    void turnOffTaskIntentAction();

signals:
    // Each value signal carries the new value. The colour and captured-image signals (248-250,
    // 258) carry nothing, so a slot must read the getter.
    void autostartChanged(bool);
    void appDisplayModeChanged(kestrin::AppDisplayMode);
    void isEnabledChanged(bool);
    void circleShapeChanged(lumaro::CircleShape);
    void circleLengthChanged(lumaro::CircleLength);
    void circleGlowChanged(lumaro::CircleGlow);
    void circleBorderWidthChanged(lumaro::CircleBorderWidth);
    void circleStyleChanged(lumaro::CircleStyle);
    void leftMouseDownChanged(bool);
    void rightMouseDownChanged(bool);
    void otherMouseDownChanged(bool);
    void clickBehaviorChanged(lumaro::ClickBehavior);
    void clickUsesPerspectiveChanged(bool);
    void cursorHiddenChanged(bool);
    void hideBehaviorChanged(lumaro::HideBehavior);
    void pulseBehaviorChanged(lumaro::PulseBehavior);
    void gainAttentionChanged(bool);
    void primaryCursorColorChanged();
    void leftClickCursorColorChanged();
    void rightClickCursorColorChanged();
    void primaryCursorColorUsesAccentChanged(bool);
    void leftClickCursorColorEnabledChanged(bool);
    void rightClickCursorColorEnabledChanged(bool);
    void magnifierLengthChanged(lumaro::MagnifierLength);
    void magnifyingScaleChanged(lumaro::MagnifyingScale);
    void magnifyingQualityChanged(lumaro::MagnifyingQuality);
    void magnifyLayerContentScaleChanged(double);
    void capturedMagnifierImageChanged();
    void currentBackingScaleFactorChanged(double);
    void magnifierKeyDownChanged(bool);
    void magnifierKeyChanged(lumaro::ModifierKey);
    void magnifierDisabledChanged(bool);

private:
    // Picks one of the three pressed flags for pressedFlag, setPressed and release.
    enum class Button { left, right, other };

    // The signal pointer must take exactly E, so every enum setting signal below takes its enum by
    // value to be usable here.
    template<typename E>
    void assignSetting(E &member, E value, void (CursorModel::*changed)(E));
    // Unlike assignSetting this also takes a key, so flags and colours are handled apart from enum
    // settings.
    void assignFlag(bool &member, bool value, const char *key, void (CursorModel::*changed)(bool));
    void assignColor(
        Color &member, const Color &value, const char *key, void (CursorModel::*changed)());
    void countSecondaryAction();
    void countPrimaryAction();

    void makeCursorWindow();
    void installMonitors();
    void observeNotifications();
    void decideOnboarding();
    void recordLaunch();
    void resizeCursorWindow();
    void centreAt(QPointF location);
    // Moves the overlay so that it is centred on `location`; whether it moved.
    bool centreNow(QPointF location);
    void frameTick();
    QRectF centredFrame(QPointF location) const;
    double initialBackingScale() const;
    void updateMagnifyLayerContentScale();
    void captureUnderLens();
    void clearMomentaryState();

    // Returns a writable reference, so a caller can change the chosen pressed flag in place
    // instead of switching over the buttons again.
    bool &pressedFlag(Button button);
    void setPressed(Button button, bool pressed);
    void setCursorHidden(bool hidden);
    void setGainAttention(bool attention);
    void setMagnifierKeyDown(bool down);
    void release(Button button, bool animated);

    // A copy of the struct: the pointers are shared with the creator, not owned, so everything
    // they point to must outlive the model.
    CursorModelEnvironment m_env;
    // A reference member, so the model cannot be copy-assigned, and the clock must outlive it.
    const platform::Clock &m_clock;
    platform::Logger m_log {QStringLiteral("CursorModel")};

    QString m_appLauncherIdentifier;
    bool m_autostart = false;
    kestrin::AppDisplayModeHelper m_appDisplayModeHelper;
    // Holds statusBarOnly until a stored mode is applied.
    AppDisplayMode m_appDisplayMode = AppDisplayMode::statusBarOnly;
    // Defaults to on, matching the isEnabled property until the stored flag is read.
    bool m_isEnabled = true;
    double m_mouseUpDelay = kMouseUpDelay;
    CircleShape m_circleShape;
    CircleLength m_circleLength;
    CircleGlow m_circleGlow;
    CircleBorderWidth m_circleBorderWidth;
    CircleStyle m_circleStyle;
    bool m_leftMouseDown = false;
    bool m_otherMouseDown = false;
    bool m_rightMouseDown = false;
    ClickBehavior m_clickBehavior;
    // Defaults to true, like the colour switches below; these are member defaults, not stored
    // values.
    bool m_clickUsesPerspective = true;
    platform::TaskId m_timer = 0;
    double m_hideDate = 0;
    bool m_cursorHidden = false;
    HideBehavior m_hideBehavior;
    PulseBehavior m_pulseBehavior;
    bool m_gainAttention = false;
    Color m_primaryCursorColor;
    Color m_leftClickCursorColor;
    Color m_rightClickCursorColor;
    bool m_primaryCursorColorUsesAccent = true;
    bool m_leftClickCursorColorEnabled = true;
    bool m_rightClickCursorColorEnabled = true;
    MagnifierLength m_magnifierLength;
    MagnifyingScale m_magnifyingScale;
    MagnifyingQuality m_magnifyingQuality;
    // Starts at 1.0, a neutral scale, and is announced through magnifyLayerContentScaleChanged.
    double m_magnifyLayerContentScale = 1.0;
    // A null image means no capture; setCapturedMagnifierImage with a null image returns to this
    // state.
    QImage m_capturedMagnifierImage;
    // Starts at 1.0; updateBackingScaleFactor replaces it with the scale of the overlay's screen.
    double m_currentBackingScaleFactor = 1.0;
    bool m_magnifierKeyDown = false;
    ModifierKey m_magnifierKey;
    bool m_magnifierDisabled = false;
    // Owned. Empty while no hot key is registered, which is when activeHotKey returns null.
    std::unique_ptr<hotkey::HotKey> m_activeHotKey;
    std::unique_ptr<kestrin::HotKeyHelperModel> m_hotKeyHelperModel;
    // Non-owning, and it has no default initializer, so it must be set during construction before
    // cursorWindow() is used.
    platform::OverlayWindow *m_overlay;
    // Tracks whether the window content has been installed.
    bool m_contentInstalled = false;

    // Following the pointer: one move per display frame at most.
    double m_lastCentring = -1;
    // Where the overlay was last centred, kept with m_lastCentring.
    QPointF m_lastCentredLocation;
    // The newest location asked for while a move had to wait for the next frame. Later requests
    // overwrite it, so only the last one is used.
    QPointF m_pendingLocation;
    // Set while m_pendingLocation still has to be applied.
    bool m_centrePending = false;
    platform::TaskId m_frameTask = 0;
};

} // namespace lumaro
