/*
 * Checks CursorModel's start-up sequence, its stored settings, its enabled state and its hot key,
 * using CursorTestRig's fakes for defaults, the clock, the status bar, app presence, the
 * workspace, notifications, login items and the hot-key backend. Start-up runs in stages on the
 * fake clock. The initialiser attaches the status bar and may open onboarding, the next pending
 * run builds the status menu and item, and one second after start the overlay is shown and the app
 * activated. Launch and action counts go through rig.ambrel, whose writes land only after
 * kWriteDelay, so tests call settle() between counts. Each test builds its own rig and writes
 * defaults before starting the model.
 */
#include "engine/testing/CursorTestRig.h"
#include "tests/engine/QtPrinters.h"

#include "HotKey/src/HotKey.h"
#include "Kestrin/hotkeymodel/HotKeyHelperModel.h"
#include "platform/testing/LogCapture.h"

#include <gtest/gtest.h>

using namespace lumaro;
using lumaro::testing::CursorTestRig;
using platform::testing::LogCapture;

namespace {

// Counters are written 1 s after each count; let one settle before the next.
// Hosts of URLs are case-insensitive: the identifier arrives lower-cased.
const QString kOpenOnboarding = QStringLiteral("workspace.open ")
    + QUrl(QStringLiteral("lumaro://onboardingWindow")).toString();

void settle(CursorTestRig &rig)
{
    // Moves just past the counter write delay, so the last pending count has been stored.
    rig.time.advance(ambrel::Ambrel::kWriteDelay + 0.01);
}

void makeReturningUser(CursorTestRig &rig, bool showOnboarding)
{
    // A stored launch count makes the start a returning one. The first-launch test below shows
    // that a first launch opens onboarding whatever the stored setting says.
    rig.defaults.set(QStringLiteral("appLaunches"), qint64(3));
    rig.defaults.set(QStringLiteral("showOnboardingWindowOnLaunch"), showOnboarding);
}

TEST(CursorModelStartup, FirstLaunchWithNothingStored)
{
    CursorTestRig rig;
    LogCapture log;
    // start(), unlike startShown(), runs only the initialiser and does not move the clock.
    CursorModel &model = rig.start();

    // Settings fall back to their defaults.
    EXPECT_TRUE(model.isEnabled());
    EXPECT_FALSE(model.autostart());
    EXPECT_EQ(model.appDisplayMode(), kestrin::AppDisplayMode::statusBarOnly);
    EXPECT_EQ(model.circleShape(), CircleShape::circle);
    EXPECT_EQ(model.circleLength(), CircleLength::regular);
    EXPECT_EQ(model.circleBorderWidth(), CircleBorderWidth::medium);
    EXPECT_EQ(model.hideBehavior(), HideBehavior::whenResting);
    EXPECT_EQ(model.pulseBehavior(), PulseBehavior::never);
    EXPECT_TRUE(model.clickUsesPerspective());
    EXPECT_TRUE(model.primaryCursorColorUsesAccent());
    EXPECT_EQ(
        model.primaryCursorColor(), kestrin::DynamicColor::named(QStringLiteral("turquoise")));
    EXPECT_EQ(model.magnifierLength(), MagnifierLength::regular);
    EXPECT_EQ(model.magnifyingScale(), MagnifyingScale::double_);
    EXPECT_EQ(model.magnifierKey(), ModifierKey::function);
    EXPECT_FALSE(model.magnifierDisabled());
    EXPECT_DOUBLE_EQ(model.magnifyLayerContentScale(), 0.5);
    EXPECT_DOUBLE_EQ(model.mouseUpDelay(), 0.05);

    // During the initialiser: the onboarding window opens, nothing else is shown yet.
    EXPECT_EQ(rig.journal, QStringList({QStringLiteral("statusBar.attach"), kOpenOnboarding}));
    EXPECT_FALSE(rig.overlay.isShown());
    EXPECT_EQ(log.messages(QStringLiteral("CursorModel"), platform::LogLevel::Debug),
        QStringList({QStringLiteral("isFirstAppLaunch 'true'"),
            QStringLiteral("showOnboardingWindowOnLaunch 'true'"),
            QStringLiteral("presentOnboarding 'true'")}));

    // Next turn: the status menu and item.
    rig.time.runPending();
    // mid(2) skips the two entries made by the initialiser.
    EXPECT_EQ(rig.journal.mid(2),
        QStringList({QStringLiteral("statusBar.buildMenu"), QStringLiteral("statusBar.makeItem")}));
    // The default statusBarOnly mode gives the accessory activation policy.
    EXPECT_EQ(rig.presence.activationPolicy(), platform::ActivationPolicy::accessory);

    // One second later the overlay, filled and centred on the pointer, and the activation.
    rig.time.advance(0.99);
    EXPECT_FALSE(rig.overlay.isShown());
    const int activationsBefore = rig.presence.activations;
    // The overlay appears exactly 1.0 s after start: not at 0.99, but at 1.00.
    rig.time.advance(0.01);
    EXPECT_EQ(rig.content.installs, 1);
    ASSERT_TRUE(rig.overlay.isShown());
    // A 354 × 354 frame centred on the pointer at (500, 400) has its top-left corner at (323,
    // 223).
    EXPECT_EQ(rig.overlay.frame(), QRectF(500 - 177, 400 - 177, 354, 354));
    EXPECT_EQ(rig.presence.activations, activationsBefore + 1);

    // First launch: no review request, and the launch is recorded.
    rig.time.advance(3);
    EXPECT_FALSE(rig.journal.contains(QStringLiteral("store.requestReview")));
    EXPECT_EQ(rig.ambrel->appLaunches(), 1);
    EXPECT_EQ(rig.ambrel->usedAppBuildVersions(), QStringList {QStringLiteral("7")});
    ASSERT_TRUE(rig.ambrel->requirements());
    // On a first launch the default review requirements are stored: 8 launches and 12 secondary
    // actions.
    EXPECT_EQ(rig.ambrel->requirements()->appLaunches, 8);
    EXPECT_EQ(rig.ambrel->requirements()->secondaryActions, 12);
    EXPECT_TRUE(rig.ambrel->pointInTime(ambrel::PointInTimeValueKey::firstAppLaunch));
}

TEST(CursorModelStartup, OnboardingIsDecidedAfterObserversAndMonitorsAndBeforeTheLaunchCounts)
{
    namespace mask = platform::eventmask;
    CursorTestRig rig;
    bool opened = false;
    // This runs while the initialiser opens onboarding and checks the state at that moment: the
    // monitors are installed, the turn-off observer is registered, and the launch is not yet
    // counted.
    rig.workspace.onOpen = [&] {
        opened = true;
        EXPECT_EQ(rig.events.globalMask(),
            mask::kMouseMoved | mask::kLeftMouseDragged | mask::kOtherMouseDragged
                | mask::kRightMouseDragged | mask::kLeftMouseDown | mask::kRightMouseDown
                | mask::kOtherMouseDown | mask::kLeftMouseUp | mask::kRightMouseUp
                | mask::kOtherMouseUp | mask::kScrollWheel | mask::kFlagsChanged);
        // The local monitor listens only for motion and flag changes.
        EXPECT_EQ(rig.events.localMask(), mask::kMouseMoved | mask::kFlagsChanged);
        EXPECT_EQ(rig.notifications.observerCount(CursorModel::kTurnOffIntentReceived), 1u);
        EXPECT_TRUE(rig.ambrel->isFirstLaunch());
        EXPECT_TRUE(rig.ambrel->usedAppBuildVersions().isEmpty());
        EXPECT_EQ(rig.time.pendingCount(), 1u); // the queued status bar only: no timer yet
    };
    rig.start();
    EXPECT_TRUE(opened);
}

TEST(CursorModelStartup, FirstLaunchOpensOnboardingEvenWhenSwitchedOff)
{
    CursorTestRig rig;
    // A first launch opens onboarding even though the stored setting says not to.
    rig.defaults.set(QStringLiteral("showOnboardingWindowOnLaunch"), false);
    rig.start();
    EXPECT_TRUE(rig.journal.contains(kOpenOnboarding));
}

TEST(CursorModelStartup, OnboardingOffAsksForAReviewAtTwoSeconds)
{
    CursorTestRig rig;
    makeReturningUser(rig, false);
    ambrel::Requirements met;
    // An embargo that ended a day ago and 100 launches are meant to satisfy the review
    // requirements. They are settled into storage before the journal is cleared.
    met.embargo = rig.time.now().addDays(-1);
    met.appLaunches = 100;
    rig.ambrel->setRequirements(met, true);
    settle(rig);
    rig.journal.clear();

    LogCapture log;
    rig.start();
    EXPECT_FALSE(rig.journal.join(u'|').contains(QStringLiteral("onboardingWindow")));
    EXPECT_TRUE(log.contains(QStringLiteral("presentOnboarding 'false'")));
    // The review request comes exactly 2 s after start: not at 1.99, and only once by 2.01.
    rig.time.advance(1.99);
    EXPECT_FALSE(rig.journal.contains(QStringLiteral("store.requestReview")));
    rig.time.advance(0.02);
    EXPECT_EQ(rig.journal.count(QStringLiteral("store.requestReview")), 1);
    // Stored requirements are not overwritten.
    settle(rig);
    EXPECT_EQ(rig.ambrel->requirements()->appLaunches, 100);
}

TEST(CursorModelStartup, StoredDisabledKeepsTheFilledOverlayClosed)
{
    CursorTestRig rig;
    makeReturningUser(rig, false);
    // A stored false is read at start, so global motion is never monitored.
    rig.defaults.set(QStringLiteral("isEnabled"), false);
    CursorModel &model = rig.start();
    EXPECT_FALSE(model.isEnabled());
    EXPECT_FALSE(rig.events.isGlobalMotionWanted());
    rig.time.advance(1.0);
    // The overlay content is still installed at 1 s, but the window is never shown. The app is
    // still activated.
    EXPECT_EQ(rig.content.installs, 1);
    EXPECT_FALSE(rig.overlay.isShown());
    EXPECT_FALSE(rig.overlay.everShown);
    EXPECT_GE(rig.presence.activations, 1);
}

TEST(CursorModelStartup, DisplayModeLoadingTable)
{
    using kestrin::AppDisplayMode;
    struct Case
    {
        QVariant stored;
        AppDisplayMode mode;
        bool fault;
    };
    // Nothing stored, or 1, loads statusBarOnly, and 2 loads statusBarAndDock. A stored 0 also
    // loads as statusBarAndDock. An unknown number such as 7 falls back to statusBarOnly with one
    // fault message, while a string "2" falls back to it silently.
    const Case cases[] = {
        {QVariant(), AppDisplayMode::statusBarOnly, false},
        {QVariant(qint64(1)), AppDisplayMode::statusBarOnly, false},
        {QVariant(qint64(2)), AppDisplayMode::statusBarAndDock, false},
        {QVariant(qint64(0)), AppDisplayMode::statusBarAndDock, false},
        {QVariant(qint64(7)), AppDisplayMode::statusBarOnly, true},
        {QVariant(QStringLiteral("2")), AppDisplayMode::statusBarOnly, false},
    };
    // The logger's category matches the one LogCapture filters on below.
    const platform::Logger logger(QStringLiteral("CursorModel"));
    for (const Case &c : cases) {
        // Fresh defaults for each case, so no stored value leaks into the next one.
        platform::UserDefaults defaults;
        defaults.set(QStringLiteral("appDisplayMode"), c.stored);
        LogCapture log;
        EXPECT_EQ(CursorModel::loadAppDisplayMode(defaults, logger), c.mode)
            << c.stored.toString().toStdString();
        EXPECT_EQ(log.messages(QStringLiteral("CursorModel"), platform::LogLevel::Fault),
            c.fault ? QStringList {QStringLiteral(
                "AppDisplayMode: Unable to determine app display mode for "
                "stored value '7'.")}
                    : QStringList {});
    }
}

TEST(CursorModelStartup, StoredDockOnlyStillStartsWithAStatusItem)
{
    CursorTestRig rig;
    rig.defaults.set(QStringLiteral("appDisplayMode"), qint64(0));
    CursorModel &model = rig.start();
    // runPending lets the status item be made. Dock-only loaded as statusBarAndDock keeps both the
    // item and the regular policy.
    rig.time.runPending();
    EXPECT_EQ(model.appDisplayMode(), kestrin::AppDisplayMode::statusBarAndDock);
    EXPECT_TRUE(rig.statusBar.item);
    EXPECT_EQ(rig.presence.activationPolicy(), platform::ActivationPolicy::regular);
}

TEST(CursorModelStartup, ChoosingDockOnlyDropsTheItemAndATrayModeMakesANewOne)
{
    CursorTestRig rig;
    CursorModel &model = rig.startShown();
    // Choosing dock-only removes the status item at once and stores 0.
    model.setAppDisplayMode(kestrin::AppDisplayMode::dockOnly);
    EXPECT_FALSE(rig.statusBar.item);
    EXPECT_EQ(rig.defaults.integer(QStringLiteral("appDisplayMode")), 0);
    const int made = rig.statusBar.itemsMade;
    // Going back to a status-bar mode makes a new item instead of reusing one, and returns to the
    // accessory policy.
    model.setAppDisplayMode(kestrin::AppDisplayMode::statusBarOnly);
    EXPECT_TRUE(rig.statusBar.item);
    EXPECT_EQ(rig.statusBar.itemsMade, made + 1);
    EXPECT_EQ(rig.presence.activationPolicy(), platform::ActivationPolicy::accessory);
}

TEST(CursorModelSettings, EverySettingAssignmentWritesAndCountsEvenWhenEqual)
{
    CursorTestRig rig;
    CursorModel &model = rig.startShown();
    settle(rig);
    // The baseline is taken after start-up's own counts have settled.
    const auto before = rig.secondaryActions();
    const int images = rig.statusBar.imageUpdates;

    model.setCircleShape(CircleShape::square);
    // The square shape is stored as the integer 3, and the status image is redrawn.
    EXPECT_EQ(rig.defaults.integer(QStringLiteral("circleShape")), 3);
    EXPECT_EQ(rig.statusBar.imageUpdates, images + 1);
    settle(rig);
    EXPECT_EQ(rig.secondaryActions(), before + 1);

    // Even after the stored value is removed, setting the same shape again writes, redraws and
    // counts again, so setters do not skip values equal to the current one.
    rig.defaults.remove(QStringLiteral("circleShape"));
    model.setCircleShape(CircleShape::square);
    EXPECT_EQ(rig.defaults.integer(QStringLiteral("circleShape")), 3);
    EXPECT_EQ(rig.statusBar.imageUpdates, images + 2);
    settle(rig);
    EXPECT_EQ(rig.secondaryActions(), before + 2);

    model.setCircleLength(CircleLength::large);
    // The large circle length is stored as the real value 180.0.
    EXPECT_EQ(rig.defaults.real(QStringLiteral("circleLength")), 180.0);
    model.setMagnifierKey(ModifierKey::controlRight);
    EXPECT_EQ(rig.defaults.object(QStringLiteral("magnifierKey")), QVariant(quint64(0x42100)));
    model.setClickUsesPerspective(false);
    EXPECT_EQ(rig.defaults.boolean(QStringLiteral("clickUsesPerspective")), false);
    model.setLeftClickCursorColor(kestrin::DynamicColor::fixed(QColor(10, 20, 30)));
    // The colour is stored as data under this key.
    EXPECT_TRUE(rig.defaults.data(QStringLiteral("leftClickCursorNSColor")));
}

TEST(CursorModelSettings, StoredColourIsReadBack)
{
    CursorTestRig rig;
    {
        CursorModel &model = rig.startShown();
        // The scope ends before rig.model.reset() destroys the model, so the next start has to
        // read the colour back from the defaults.
        model.setPrimaryCursorColor(kestrin::DynamicColor::fixed(QColor(255, 0, 0)));
    }
    rig.model.reset();
    CursorModel &again = rig.start();
    EXPECT_EQ(again.primaryCursorColor().kind(), kestrin::DynamicColor::Kind::fixed);
    EXPECT_EQ(again.primaryCursorColor().resolve().rgb(), QColor(255, 0, 0).rgb());
}

TEST(CursorModelSettings, LensContentScaleFollowsScaleAndBackingFactor)
{
    CursorTestRig rig;
    rig.screens.setScreens({platform::testing::FakeScreens::make(
        QStringLiteral("hidpi"), QRect(0, 0, 3840, 2160), 2.0, true)});
    CursorModel &model = rig.startShown();
    LogCapture log;
    // The backing factor is read from the single 2.0 screen.
    model.updateBackingScaleFactor();
    EXPECT_DOUBLE_EQ(model.currentBackingScaleFactor(), 2.0);
    model.setMagnifyingScale(MagnifyingScale::decuple);
    // A tenfold scale on a backing factor of 2.0 gives a content scale of 0.2.
    EXPECT_DOUBLE_EQ(model.magnifyLayerContentScale(), 0.2);
    EXPECT_TRUE(log.contains(QStringLiteral("updateMagnifyLayerContentScale 🔍")));
}

TEST(CursorModelSettings, HideBehaviourChangeReevaluatesHiding)
{
    CursorTestRig rig;
    CursorModel &model = rig.startShown();
    // startShown leaves the clock at 1.0. The tick at 2.0, with no movement, hides the highlight.
    rig.time.advance(1.0); // resting deadline passed: hidden at the tick
    ASSERT_TRUE(model.cursorHidden());
    // Changing the behaviour re-evaluates hiding at once instead of waiting for the next tick.
    model.setHideBehavior(HideBehavior::never);
    EXPECT_FALSE(model.cursorHidden());
}

TEST(CursorModelSettings, MagnifierLengthSizesTheOverlay)
{
    CursorTestRig rig;
    CursorModel &model = rig.startShown();
    model.setMagnifierLength(MagnifierLength::large);
    // The large magnifier sizes the frame to 438 × 438 and keeps it centred on the pointer at
    // (500, 400).
    EXPECT_EQ(rig.overlay.frame().size(), QSizeF(438, 438));
    EXPECT_EQ(rig.overlay.frame().center(), QPointF(500, 400));
}

TEST(CursorModelSettings, AutostartSwitchesTheLoginItemAndRevertsWhenThatFails)
{
    CursorTestRig rig;
    CursorModel &model = rig.startShown();
    model.setAutostart(true);
    // Exactly one login-item call is made, for the launcher id with true, and the value is stored.
    ASSERT_EQ(rig.loginItems.calls.size(), 1);
    EXPECT_EQ(rig.loginItems.calls[0],
        std::make_pair(QString::fromLatin1(CursorTestRig::kLauncherId), true));
    EXPECT_TRUE(model.autostart());
    EXPECT_EQ(rig.defaults.boolean(QStringLiteral("autostart")), true);

    rig.loginItems.result = false;
    LogCapture log;
    // When the login-item switch fails, the value reverts to true, the stored value stays true,
    // and one error is logged.
    model.setAutostart(false);
    EXPECT_TRUE(model.autostart());
    EXPECT_EQ(rig.defaults.boolean(QStringLiteral("autostart")), true);
    EXPECT_EQ(log.messages(QStringLiteral("CursorModel"), platform::LogLevel::Error).size(), 1);

    // Asserting the current value again and failing keeps what the switch said before.
    int changes = 0;
    QObject::connect(&model, &CursorModel::autostartChanged, [&changes](bool) { ++changes; });
    model.setAutostart(true);
    EXPECT_TRUE(model.autostart());
    EXPECT_EQ(rig.defaults.boolean(QStringLiteral("autostart")), true);
    // A failed assertion of the current value emits no autostartChanged at all.
    EXPECT_EQ(changes, 0);
}

TEST(CursorModelEnabled, ChangeHandlerStoresUpdatesShowsAndCounts)
{
    CursorTestRig rig;
    CursorModel &model = rig.startShown();
    settle(rig);
    const auto primary = rig.ambrel->primaryActions();
    // Only the menu's toggle announces the change; the flag's own handler posts nothing.
    int announced = 0;
    // This counts posts of kIsEnabledHasChanged while the model's own enabled-state changes
    // happen.
    rig.notifications.addObserver(
        CursorModel::kIsEnabledHasChanged, &model, [&announced](const QVariant &) { ++announced; });

    model.setIsEnabled(false);
    EXPECT_EQ(rig.defaults.boolean(QStringLiteral("isEnabled")), false);
    EXPECT_FALSE(rig.overlay.isShown());
    EXPECT_FALSE(rig.events.isGlobalMotionWanted());
    // Disabling touches the status bar exactly twice, to update the image and the enable state,
    // and after settling it counts one primary action.
    EXPECT_EQ(rig.journal,
        QStringList({QStringLiteral("statusBar.updateImage"),
            QStringLiteral("statusBar.updateEnableState")}));
    settle(rig);
    EXPECT_EQ(rig.ambrel->primaryActions(), primary + 1);

    // Turning off again through the intent changes and counts nothing.
    rig.journal.clear();
    // The intent finds the model already off, so it changes nothing and counts nothing.
    rig.notifications.post(CursorModel::kTurnOffIntentReceived);
    settle(rig);
    EXPECT_TRUE(rig.journal.isEmpty());
    EXPECT_EQ(rig.ambrel->primaryActions(), primary + 1);

    rig.events.setMouseLocation(QPointF(800, 300));
    rig.notifications.post(CursorModel::kTurnOnIntentReceived);
    EXPECT_TRUE(model.isEnabled());
    EXPECT_EQ(rig.defaults.boolean(QStringLiteral("isEnabled")), true);
    EXPECT_TRUE(rig.overlay.isShown());
    // Turning on re-centres the overlay on the pointer location at that moment.
    EXPECT_EQ(rig.overlay.frame().center(), QPointF(800, 300));
    EXPECT_TRUE(rig.events.isGlobalMotionWanted());
    settle(rig);
    EXPECT_EQ(rig.ambrel->primaryActions(), primary + 2);
    // toggleIsEnabled posts nothing either, so the counter stays at 0.
    model.toggleIsEnabled();
    EXPECT_EQ(announced, 0);
}

TEST(CursorModelEnabled, DockMenuNotificationsReachTheMenuActions)
{
    CursorTestRig rig;
    rig.startShown();
    rig.notifications.post(CursorModel::kDockMenuToggleAction);
    rig.notifications.post(CursorModel::kDockMenuSettingsAction);
    rig.notifications.post(CursorModel::kDockMenuAboutAction);
    // Each dock-menu notification runs the matching status-bar menu action, in the order posted.
    EXPECT_EQ(rig.journal,
        QStringList({QStringLiteral("statusBar.menuToggleAction"),
            QStringLiteral("statusBar.menuSettingsAction"),
            QStringLiteral("statusBar.menuAboutAction")}));
}

TEST(CursorModelHotKey, ChoiceWithModifiersRegistersAndToggles)
{
    CursorTestRig rig;
    CursorModel &model = rig.startShown();
    EXPECT_EQ(model.activeHotKey(), nullptr); // nothing chosen yet
    model.hotKeyHelperModel().setCommandKey(true);
    // The helper model applies a choice only after its queue delay, so the clock moves just past
    // it.
    rig.time.advance(kestrin::HotKeyHelperModel::kQueuerDelay + 0.01);
    ASSERT_NE(model.activeHotKey(), nullptr);
    EXPECT_TRUE(rig.journal.contains(QStringLiteral("statusBar.updateKeyEquivalent")));
    const auto combo = model.activeHotKey()->keyCombo();
    EXPECT_TRUE(rig.hotKeyBackend.isRegistered(combo.carbonKeyCode, combo.carbonModifiers));
    // Pressing the registered combo toggles the model off.
    rig.hotKeyBackend.press(combo.carbonKeyCode, combo.carbonModifiers);
    EXPECT_FALSE(model.isEnabled());

    // Clearing the only modifier removes the active hot key and unregisters the combo.
    model.hotKeyHelperModel().setCommandKey(false);
    rig.time.advance(kestrin::HotKeyHelperModel::kQueuerDelay + 0.01);
    EXPECT_EQ(model.activeHotKey(), nullptr);
    EXPECT_FALSE(rig.hotKeyBackend.isRegistered(combo.carbonKeyCode, combo.carbonModifiers));
}

TEST(CursorModelHotKey, RegisteringTheSameChoiceAgainKeepsItWorking)
{
    CursorTestRig rig;
    CursorModel &model = rig.startShown();
    model.hotKeyHelperModel().setCommandKey(true);
    rig.time.advance(kestrin::HotKeyHelperModel::kQueuerDelay + 0.01);
    ASSERT_NE(model.activeHotKey(), nullptr);
    const auto combo = model.activeHotKey()->keyCombo();
    model.registerHotKey(); // the new registration comes before the old one is released
    model.registerHotKey();
    // After two re-registrations the combo is still registered and still toggles the model off.
    EXPECT_TRUE(rig.hotKeyBackend.isRegistered(combo.carbonKeyCode, combo.carbonModifiers));
    rig.hotKeyBackend.press(combo.carbonKeyCode, combo.carbonModifiers);
    EXPECT_FALSE(model.isEnabled());
}

} // namespace
