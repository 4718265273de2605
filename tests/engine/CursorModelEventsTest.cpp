/*
 * Drives CursorModel with pointer, button, scroll and modifier-flag events through CursorTestRig,
 * on a fake clock that each step moves forward to an absolute time. The fixture's start() writes
 * the hide and pulse behaviours into the rig's defaults and then starts the model already shown at
 * t = 1.0 s. Later calls to at() let the frame ticks, one-second ticks, release delays and hide
 * deadlines fire. Each test then checks the overlay frame, the model's flags and, through
 * AnimationProbe, the animation that was current when a flag's change signal fired. A probe sees
 * only the changes made after it is built.
 */
#include "engine/testing/CursorTestRig.h"
#include "tests/engine/QtPrinters.h"

#include <gtest/gtest.h>

using namespace lumaro;
using lumaro::testing::CursorTestRig;
using platform::Animation;

namespace {

// The animation that came with the last change of a flag, as a view would read it.
struct AnimationProbe
{
    // One entry per emission of the watched signal, in order; an entry is nullopt when no
    // animation was current at that moment.
    std::vector<std::optional<Animation>> seen;
    template<typename Signal>
    AnimationProbe(CursorModel &model, Signal signal)
    {
        // The slot ignores the new flag value and reads platform::currentAnimation while the
        // signal is still being emitted, which is how the tests tell an animated change from a
        // plain one.
        QObject::connect(
            &model, signal, &model, [this](bool) { seen.push_back(platform::currentAnimation()); });
    }
    // Gives nullopt both when nothing has been seen and when the last change had no animation;
    // tests that must tell these apart also check seen.size().
    std::optional<Animation> last() const { return seen.empty() ? std::nullopt : seen.back(); }
};

class CursorEvents : public ::testing::Test
{
protected:
    // The behaviours are stored as raw qint64 values before startShown so that the model loads
    // them while it starts.
    CursorModel &start(
        HideBehavior hide = HideBehavior::whenResting, PulseBehavior pulse = PulseBehavior::never)
    {
        rig.defaults.set(QStringLiteral("hideBehavior"), qint64(rawValue(hide)));
        rig.defaults.set(QStringLiteral("pulseBehavior"), qint64(rawValue(pulse)));
        return rig.startShown(); // now t = 1.0 s, overlay shown
    }
    // Advances to the absolute time `t` (seconds since start-up).
    void at(double t) { rig.time.advance(t - rig.time.monotonic()); }
    void move(QPointF p = QPointF(600, 500)) { rig.events.move(p); }

    // A fresh rig is built for each TEST_F, so no clock, defaults or overlay state carries over
    // between tests.
    CursorTestRig rig;
};

TEST_F(CursorEvents, MovesReCentreTheOverlayAndFollowAcrossScreens)
{
    // Two screens side by side: "a" spans x 0 to 1920 and "b" begins at x 1920, so the point
    // (2500, 300) lies on "b".
    rig.screens.setScreens({platform::testing::FakeScreens::make(
                                QStringLiteral("a"), QRect(0, 0, 1920, 1080), 1, true),
        platform::testing::FakeScreens::make(QStringLiteral("b"), QRect(1920, 0, 1280, 1024))});
    start();
    at(1.1);
    move(QPointF(600, 500));
    EXPECT_EQ(rig.overlay.frame().center(), QPointF(600, 500));
    at(1.2);
    move(QPointF(2500, 300));
    EXPECT_EQ(rig.overlay.frame().center(), QPointF(2500, 300));
    // The overlay keeps the same 354 × 354 size on the second screen; it is only re-centred.
    EXPECT_EQ(rig.overlay.frame().size(), QSizeF(354, 354));
}

TEST_F(CursorEvents, MotionArrivingTogetherMovesTheWindowOncePerFrame)
{
    start();
    // The baseline leaves out the window moves that startShown already made, so only moves caused
    // by this loop are counted.
    const auto movesBefore = rig.overlay.moves.size();
    // 100 moves at 1000 Hz.
    for (int i = 1; i <= 100; ++i) {
        // Moves are 1 ms apart. The last one, i = 100, falls at t = 1.2 with x = 700.
        at(1.1 + i * 0.001);
        move(QPointF(600 + i, 500));
    }
    const auto moves = rig.overlay.moves.size() - movesBefore;
    EXPECT_LE(moves, 8u); // 100 ms is six frames, plus the first move
    EXPECT_GE(moves, 5u);
    at(1.25); // the frame after the last move puts the window on the last position
    EXPECT_EQ(rig.overlay.frame().center(), QPointF(700, 500));
    // Every move still counted as activity.
    EXPECT_DOUBLE_EQ(rig.model->hideDate(), 1.2 + 1.5);
    // Idle again: the frame ticking has stopped.
    const auto pending = rig.time.pendingCount();
    // By t = 1.5 nothing has moved for 0.3 s, so no new timers are queued and the frame at 1.25
    // was the only extra window move.
    at(1.5);
    EXPECT_LE(rig.time.pendingCount(), pending);
    EXPECT_EQ(rig.overlay.moves.size() - movesBefore, moves + 1);
}

TEST_F(CursorEvents, TheOneSecondTickFollowsAWarpThatRaisedNoEvent)
{
    start();
    // This changes the pointer position without raising any event, so only the periodic tick can
    // notice it.
    rig.events.setMouseLocation(QPointF(100, 100));
    at(2.0);
    EXPECT_EQ(rig.overlay.frame().center(), QPointF(100, 100));
}

TEST_F(CursorEvents, DisabledIgnoresGlobalEventsButOwnWindowsStillReCentre)
{
    CursorModel &model = start();
    // Disabling also stops the global motion monitor, which the next line checks.
    model.setIsEnabled(false);
    EXPECT_FALSE(rig.events.isGlobalMotionWanted());
    const QRectF frame = rig.overlay.frame();
    // A global move, a button press and a modifier change are all dropped while disabled: the
    // frame and the flags stay unchanged.
    rig.events.sendGlobal({platform::EventType::MouseMoved, QPointF(10, 10)});
    rig.events.press(0);
    rig.events.flags(0x800100);
    EXPECT_EQ(rig.overlay.frame(), frame);
    EXPECT_FALSE(model.leftMouseDown());
    EXPECT_FALSE(model.magnifierKeyDown());
    at(1.1);
    // Motion that arrives through the app's own windows still re-centres the frame, but the
    // overlay stays hidden.
    rig.events.moveLocal(QPointF(300, 200));
    EXPECT_EQ(rig.overlay.frame().center(), QPointF(300, 200));
    EXPECT_FALSE(rig.overlay.isShown());
}

TEST_F(CursorEvents, RestingHidesAtTheFirstTickAfterLaunchWithoutMovement)
{
    CursorModel &model = start();
    AnimationProbe probe(model, &CursorModel::cursorHiddenChanged);
    EXPECT_FALSE(model.cursorHidden());
    // With the default resting behaviour and no movement since start-up, the first tick at 2.0
    // hides the highlight with the fade-out animation.
    at(2.0);
    EXPECT_TRUE(model.cursorHidden());
    EXPECT_EQ(probe.last(), CursorModel::kHideFadeOutAnimation);
    at(2.5);
    // Any movement shows the highlight again at once, with the fade-in animation.
    move();
    EXPECT_FALSE(model.cursorHidden());
    EXPECT_EQ(probe.last(), CursorModel::kHideFadeInAnimation);
}

TEST_F(CursorEvents, RestingFadesOutOnePointFiveSecondsAfterActivityScrollNotCounting)
{
    CursorModel &model = start();
    at(1.3);
    // 1.3 + 1.5 = 2.8.
    move(); // deadline 2.8
    at(2.5);
    // Scrolling at 2.5 leaves the deadline at 2.8.
    rig.events.scroll();
    EXPECT_DOUBLE_EQ(model.hideDate(), 2.8);
    at(2.0 + 0.0);
    EXPECT_FALSE(model.cursorHidden());
    // The tick at 3.0 is the first one at or after 2.8.
    at(3.0);
    EXPECT_TRUE(model.cursorHidden());

    // A click does count.
    at(3.5);
    // A press at 3.5 moves the deadline to 3.5 + 1.5 = 5.0 and shows the highlight at once.
    rig.events.press(0);
    EXPECT_DOUBLE_EQ(model.hideDate(), 5.0);
    EXPECT_FALSE(model.cursorHidden());
    at(4.0);
    EXPECT_FALSE(model.cursorHidden());
    // The tick at exactly 5.0 hides it, so a deadline is reached when the tick time equals it.
    at(5.0);
    EXPECT_TRUE(model.cursorHidden());
}

TEST_F(CursorEvents, MovingHidesAtDoubleSpeedAndReturnsAtTheFirstQuietTick)
{
    // With whenMoving, movement hides the highlight and rest brings it back.
    CursorModel &model = start(HideBehavior::whenMoving);
    AnimationProbe probe(model, &CursorModel::cursorHiddenChanged);
    at(1.3);
    move();
    EXPECT_TRUE(model.cursorHidden());
    ASSERT_TRUE(probe.last());
    EXPECT_EQ(*probe.last(), CursorModel::kHideFadeOutAnimation.speeded(2.0));
    // The fade-out played at double speed lasts 0.17 s in total.
    EXPECT_DOUBLE_EQ(probe.last()->totalDuration().value_or(0), 0.17);
    at(1.9);
    EXPECT_TRUE(model.cursorHidden()); // nothing re-evaluates between ticks
    // The first tick after the last move, at 2.0, shows the highlight again with the ordinary
    // fade-in.
    at(2.0);
    EXPECT_FALSE(model.cursorHidden());
    EXPECT_EQ(probe.last(), CursorModel::kHideFadeInAnimation);
}

TEST_F(CursorEvents, DeadlinesIgnoreTheWallClock)
{
    CursorModel &model = start();
    at(1.3);
    move();
    // The wall clock is set back an hour. The deadline of 2.8 is kept on the monotonic clock, so
    // the tick at 3.0 still hides the highlight.
    rig.time.setWallTime(rig.time.now().addSecs(-3600));
    at(3.0);
    EXPECT_TRUE(model.cursorHidden());
}

// At which ticks gainAttention is set, from t = 2 to t = 10.
std::vector<int> pulseTicks(CursorEvents *, CursorTestRig &rig)
{
    std::vector<int> ticks;
    for (int t = 2; t <= 10; ++t) {
        // This moves to the absolute second t, the same way the fixture's at() does, and samples
        // the flag right after that tick.
        rig.time.advance(t - rig.time.monotonic());
        if (rig.model->gainAttention())
            ticks.push_back(t);
    }
    return ticks;
}

TEST_F(CursorEvents, PulseStartsFourAndAHalfSecondsAfterRestingActivity)
{
    CursorModel &model = start(HideBehavior::whenResting, PulseBehavior::whenResting);
    AnimationProbe probe(model, &CursorModel::gainAttentionChanged);
    at(1.3);
    move(); // deadline 2.8: first pulse at the first tick >= 5.8
    // The first pulse comes at 2.8 + 3.0 = 5.8, so at the tick at 6. After that gainAttention is
    // set on every other tick, giving 8 and 10.
    EXPECT_EQ(pulseTicks(this, rig), (std::vector<int> {6, 8, 10}));
    EXPECT_EQ(probe.last(), CursorModel::kPulseAnimation);
    at(10.0);
    // at(10.0) leaves the clock where it is. The resting deadline has long passed, yet the
    // highlight is shown because it is pulsing.
    EXPECT_FALSE(model.cursorHidden()); // pulsing shows the highlight again
    move();
    EXPECT_FALSE(model.gainAttention());
}

TEST_F(CursorEvents, PulseStartsThreeAndAQuarterSecondsAfterActivityWithoutHiding)
{
    start(HideBehavior::never, PulseBehavior::whenResting);
    at(1.3);
    // Without hiding, the deadline is the activity time plus 0.25 (1.3 + 0.25 = 1.55). Adding 3.0
    // gives 4.55, so the pulses come at 5, 7 and 9.
    move(); // deadline 1.55: first pulse at the first tick >= 4.55
    EXPECT_EQ(pulseTicks(this, rig), (std::vector<int> {5, 7, 9}));
}

TEST_F(CursorEvents, PulseSwitchedOffKeepsAttentionUntilTheNextActivity)
{
    CursorModel &model = start(HideBehavior::never, PulseBehavior::whenResting);
    at(5.0);
    ASSERT_TRUE(model.gainAttention());
    // Switching pulsing off does not clear the attention that is already set; only the next
    // activity does.
    model.setPulseBehavior(PulseBehavior::never);
    at(7.0);
    EXPECT_TRUE(model.gainAttention());
    move();
    EXPECT_FALSE(model.gainAttention());
}

TEST_F(CursorEvents, PressAnimationFollowsClickSettings)
{
    struct Case
    {
        ClickBehavior behavior;
        bool perspective;
        std::optional<double> duration; // empty: no animation
    };
    // The press animation lasts 0.075 s with perspective and 0.05 s without. The static and none
    // behaviours still set the flag, but with no animation.
    const Case cases[] = {
        {ClickBehavior::displayAnimated, true, 0.075},
        {ClickBehavior::displayAnimated, false, 0.05},
        {ClickBehavior::displayStatic, true, std::nullopt},
        {ClickBehavior::none, true, std::nullopt},
    };
    CursorModel &model = start();
    AnimationProbe probe(model, &CursorModel::rightMouseDownChanged);
    double t = 1.1;
    for (const Case &c : cases) {
        model.setClickBehavior(c.behavior);
        model.setClickUsesPerspective(c.perspective);
        // Button index 1 drives rightMouseDown.
        rig.events.press(1);
        EXPECT_TRUE(model.rightMouseDown());
        if (c.duration) {
            ASSERT_TRUE(probe.last());
            EXPECT_EQ(*probe.last(), Animation::timingCurve(0.075, 0.82, 0.165, 1.0, *c.duration));
        } else {
            EXPECT_FALSE(probe.last());
        }
        rig.events.release(1);
        // A release does not clear the flag at once; the clear runs after the model's mouse-up
        // delay, which is 0.05 s by default.
        EXPECT_TRUE(model.rightMouseDown());
        // Each case runs 0.1 s after the previous one, which is longer than the release delay, so
        // each release has landed before the next press.
        t += 0.1;
        at(t);
        EXPECT_FALSE(model.rightMouseDown());
    }
}

TEST_F(CursorEvents, RePressWithinTheReleaseDelayIsIgnoredAndTheReleaseStillLands)
{
    CursorModel &model = start();
    at(1.1);
    rig.events.press(0);
    // The release runs at 1.1 + 0.05 = 1.15.
    rig.events.release(0);
    at(1.13);
    rig.events.press(0); // flag still set: ignored
    EXPECT_TRUE(model.leftMouseDown());
    // At 1.15 the pending release clears the flag, even though the button was pressed again at
    // 1.13 and is still held.
    at(1.15);
    EXPECT_FALSE(model.leftMouseDown()); // cleared while the button is held
    rig.events.release(0); // nothing pending: no flag, nothing queued
    at(1.3);
    EXPECT_FALSE(model.leftMouseDown());
}

TEST_F(CursorEvents, ReleaseCurveIsChosenWhenTheReleaseRuns)
{
    CursorModel &model = start();
    AnimationProbe probe(model, &CursorModel::otherMouseDownChanged);
    at(1.1);
    // Button index 2 drives otherMouseDown.
    rig.events.press(2);
    rig.events.release(2);
    // Animated-or-not was decided at the button-up; the curve is chosen at release time.
    model.setClickBehavior(ClickBehavior::displayStatic);
    model.setClickUsesPerspective(false);
    at(1.15);
    EXPECT_FALSE(model.otherMouseDown());
    ASSERT_TRUE(probe.last());
    EXPECT_EQ(*probe.last(), Animation::timingCurve(0.215, 0.61, 0.355, 1.0, 0.2));

    model.setClickBehavior(ClickBehavior::displayAnimated);
    model.setClickUsesPerspective(true);
    rig.events.press(2);
    rig.events.release(2);
    // The release queued at 1.15 runs at 1.20, and animated with perspective it uses the 0.25 s
    // curve.
    at(1.25);
    EXPECT_EQ(*probe.last(), Animation::timingCurve(0.075, 0.82, 0.165, 1.0, 0.25));

    rig.events.press(2);
    rig.events.release(2);
    model.setClickBehavior(ClickBehavior::displayStatic); // no animation decided at button-up?
    rig.events.press(2);
    at(1.35);
    EXPECT_TRUE(probe.last()); // the up came while animated
}

TEST_F(CursorEvents, MagnifierFlagsSequenceForLeftControl)
{
    // The key is stored as raw flag bits before start, so the model loads it as its magnifier key.
    rig.defaults.set(QStringLiteral("magnifierKey"), quint64(0x40101));
    CursorModel &model = start();
    AnimationProbe probe(model, &CursorModel::magnifierKeyDownChanged);
    struct Step
    {
        std::uint64_t flags;
        bool down;
        const char *what;
    };
    const Step steps[] = {
        {0x42100, true, "right control alone turns it on"},
        {0x100, false, "all released turns it off"},
        {0x60103, false, "control with shift does not"},
        {0x40101, true, "shift released while control stays held does"},
        {0x60103, true, "a further modifier keeps it on"},
        {0x20102, true, "still a modifier held"},
        {0x100, false, "off once every modifier is up"},
        {0x50101, true, "caps lock on does not stop it"},
        {0x10100, false, "nor keep it stuck on"},
    };
    for (const Step &s : steps) {
        // Each step feeds the whole flag word; the step's text is printed when its expectation
        // fails.
        rig.events.flags(s.flags);
        EXPECT_EQ(model.magnifierKeyDown(), s.down) << s.what;
    }
    // Six of the nine steps change the flag: on, off, on, off, on, off. The other steps leave it
    // as it was.
    EXPECT_EQ(probe.seen.size(), 6u);
    // Turning on uses a 0.1 s curve and turning off uses a 0.2 s curve.
    EXPECT_EQ(probe.seen[0], Animation::timingCurve(0.175, 0.885, 0.32, 1.275, 0.1));
    EXPECT_EQ(probe.seen[1], Animation::timingCurve(0.19, 1.0, 0.22, 1.0, 0.2));
}

TEST_F(CursorEvents, MagnifierKeyCapturesAndReCentres)
{
    CursorModel &model = start();
    at(1.2);
    // The pointer is moved without an event. Turning the magnifier on captures an image and
    // re-centres the frame on the current location.
    rig.events.setMouseLocation(QPointF(900, 600));
    rig.events.flags(0x800100);
    EXPECT_TRUE(model.magnifierKeyDown());
    EXPECT_FALSE(model.capturedMagnifierImage().isNull());
    EXPECT_EQ(rig.overlay.frame().center(), QPointF(900, 600));
    EXPECT_FALSE(model.cursorHidden());
    // Under the resting behaviour the tick at 2.0 would normally have hidden the highlight; the
    // magnifier keeps it shown.
    at(3.0);
    EXPECT_FALSE(model.cursorHidden()); // never hidden while magnifying
    rig.events.flags(0x100);
    EXPECT_FALSE(model.magnifierKeyDown());
    EXPECT_TRUE(model.capturedMagnifierImage().isNull());
}

TEST_F(CursorEvents, MagnifierKeyUpNeverTurnsOnAndDisabledMagnifierIgnoresChanges)
{
    // The stored key is the same flag word that the steps above use as "all released", so a key-up
    // state can never turn the magnifier on.
    rig.defaults.set(QStringLiteral("magnifierKey"), quint64(0x100));
    CursorModel &model = start();
    rig.events.flags(0x100);
    EXPECT_FALSE(model.magnifierKeyDown());

    model.setMagnifierKey(ModifierKey::optionLeft);
    rig.events.flags(0x80140);
    ASSERT_TRUE(model.magnifierKeyDown());
    // Once the magnifier is disabled, flag changes are ignored, so the flag stays on even after
    // every key is released.
    model.setMagnifierDisabled(true);
    rig.events.flags(0x100);
    EXPECT_TRUE(model.magnifierKeyDown());
}

TEST_F(CursorEvents, TheViewCanEndMagnifyingEvenWithTheMagnifierSwitchedOff)
{
    CursorModel &model = start();
    AnimationProbe probe(model, &CursorModel::magnifierKeyDownChanged);
    at(1.2);
    rig.events.flags(0x800100);
    ASSERT_TRUE(model.magnifierKeyDown());
    model.setMagnifierDisabled(true); // key changes are ignored from now on
    rig.events.setMouseLocation(QPointF(700, 650));
    at(1.3);
    // endMagnifying clears the flag and the captured image, re-centres on the location set at 1.2,
    // and plays the same 0.2 s curve as a key-up.
    model.endMagnifying();
    EXPECT_FALSE(model.magnifierKeyDown());
    EXPECT_TRUE(model.capturedMagnifierImage().isNull());
    EXPECT_EQ(rig.overlay.frame().center(), QPointF(700, 650));
    EXPECT_EQ(probe.last(), Animation::timingCurve(0.19, 1.0, 0.22, 1.0, 0.2));
    const auto changes = probe.seen.size();
    model.endMagnifying(); // already off: nothing
    EXPECT_EQ(probe.seen.size(), changes);
}

TEST_F(CursorEvents, DisablingClearsPressedFlagsAndTheMagnifier)
{
    CursorModel &model = start();
    // The flags are set while enabled so that disabling has something to clear.
    rig.events.press(0);
    rig.events.press(1);
    rig.events.flags(0x800100);
    ASSERT_TRUE(model.leftMouseDown() && model.rightMouseDown() && model.magnifierKeyDown());
    // Disabling clears every pressed flag and the captured magnifier image at the same time.
    model.setIsEnabled(false);
    EXPECT_FALSE(model.leftMouseDown());
    EXPECT_FALSE(model.rightMouseDown());
    EXPECT_FALSE(model.magnifierKeyDown());
    EXPECT_TRUE(model.capturedMagnifierImage().isNull());
    // The buttons' releases while disabled are ignored; enabling starts clean.
    rig.events.release(0);
    // Because the release while disabled was ignored, enabling again starts with no flags left
    // over, and a later key-up changes nothing.
    model.setIsEnabled(true);
    EXPECT_FALSE(model.leftMouseDown());
    rig.events.flags(0x100);
    EXPECT_FALSE(model.magnifierKeyDown());
}

} // namespace
