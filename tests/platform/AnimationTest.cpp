/*
 * Checks the timing arithmetic of Animation, the transactions that tell observers which animation
 * a change belongs to, and AnimatedReal's tweening on an Animator. Curves are sampled through
 * progress(elapsed) and compared with reference values, with Qt's own Bezier easing, or with the
 * spring's differential equation. The transaction test reads currentAnimation() inside a signal
 * handler, so it sees whichever transaction is open at emit time. The tween test drives the
 * Animator from a VirtualTime clock, so time moves only when advance() is called.
 */
#include "platform/Animation.h"
#include "platform/testing/VirtualTime.h"

#include <QEasingCurve>

#include <gtest/gtest.h>

#include <cmath>

using platform::AnimatedReal;
using platform::Animation;
using platform::Animator;
using platform::testing::VirtualTime;

namespace {

// A model with one published property, as the views observe them.
class Flag : public QObject
{
    Q_OBJECT
public:
    // Emits changed() on every call, even when the value is the same, so each set() gives exactly
    // one observation.
    void set(bool v)
    {
        m_value = v;
        emit changed();
    }
    bool m_value = false;
signals:
    void changed();
};

} // namespace

TEST(Animation, CurvesSampledAtKnownPoints)
{
    // One sample: progress at elapsed seconds must lie within tolerance of expected; a tolerance
    // of 0 demands exact equality, used for starts, ends and clamped cases.
    struct Case
    {
        const char *name;
        Animation animation;
        double elapsed;
        double expected;
        double tolerance;
    };
    // CSS reference values: ease-in-out (0.42, 0, 0.58, 1) is symmetric and passes 0.5 at
    // half time; ease-in at half time is 0.3153; ease-out 0.6847.
    const Case cases[] = {
        {"linear start", Animation::linear(2), 0, 0, 0},
        {"linear quarter", Animation::linear(2), 0.5, 0.25, 1e-12},
        {"linear end", Animation::linear(2), 2, 1, 0},
        {"ease-in-out half", Animation::easeInOut(1), 0.5, 0.5, 1e-3},
        {"ease-in half", Animation::easeIn(1), 0.5, 0.3153, 2e-3},
        {"ease-out half", Animation::easeOut(1), 0.5, 0.6847, 2e-3},
        {"css ease half", Animation::timingCurve(0.25, 0.1, 0.25, 1, 1), 0.5, 0.8024, 2e-3},
        {"overshoot past 1", Animation::timingCurve(0.175, 0.885, 0.32, 1.275, 1), 0.6, 1.09, 0.03},
        {"overshoot settles", Animation::timingCurve(0.175, 0.885, 0.32, 1.275, 1), 1.0, 1, 0},
        {"delay holds at 0", Animation::linear(1).delayed(0.5), 0.5, 0, 0},
        {"after delay", Animation::linear(1).delayed(0.5), 1.0, 0.5, 1e-12},
        {"double speed", Animation::linear(1).speeded(2), 0.25, 0.5, 1e-12},
        {"autoreverse back", Animation::linear(1).repeated(2, true), 1.25, 0.75, 1e-12},
        {"repeat restarts", Animation::linear(1).repeated(3, false), 1.25, 0.25, 1e-12},
        {"repeats settle on 1", Animation::linear(1).repeated(2, true), 2.5, 1, 0},
        {"forever keeps going", Animation::linear(1).repeatedForever(true), 1001.25, 0.75, 1e-9},
        {"before start", Animation::linear(1), -1, 0, 0},
        {"not finite", Animation::linear(1), std::nan(""), 0, 0},
    };
    // Worked samples: double speed at 0.25 s gives 0.25 × 2 = 0.5; the delayed linear(1) at 1.0 s
    // has run 1.0 − 0.5 = 0.5 s; repeated(2, true) at 1.25 s is in its backward second pass, so 1
    // − 0.25 = 0.75, as is the forever case in pass 1001. Without autoreverse, 1.25 s restarts at
    // 0.25.
    for (const Case &c : cases)
        EXPECT_NEAR(c.animation.progress(c.elapsed), c.expected, c.tolerance) << c.name;
}

TEST(Animation, OvershootingCurveMatchesQtsBezierSpline)
{
    QEasingCurve reference(QEasingCurve::BezierSpline);
    reference.addCubicBezierSegment({0.175, 0.885}, {0.32, 1.275}, {1, 1});
    // The Animation lasts 0.5 s, so elapsed x × 0.5 is fraction x of it, and EXPECT_DOUBLE_EQ
    // allows only a few ULPs of difference from the QEasingCurve.
    const Animation a = Animation::timingCurve(0.175, 0.885, 0.32, 1.275, 0.5);
    double peak = 0;
    for (int i = 1; i < 50; ++i) {
        const double x = i / 50.0;
        EXPECT_DOUBLE_EQ(a.progress(x * 0.5), reference.valueForProgress(x));
        peak = std::max(peak, a.progress(x * 0.5));
    }
    EXPECT_GT(peak, 1.0) << "the curve overshoots its target";
}

TEST(Animation, DampedSpringOvershootsThenSettles)
{
    const Animation spring = Animation::spring(0.5, 0.5);
    ASSERT_TRUE(spring.totalDuration().has_value());
    double peak = 0;
    // Sampled every 10 ms up to the reported duration, the largest value is the overshoot peak.
    for (double t = 0; t < *spring.totalDuration(); t += 0.01)
        peak = std::max(peak, spring.progress(t));
    // Underdamped, ζ = 0.5: overshoot of exp(−ζπ/√(1−ζ²)) ≈ 16.3 %.
    EXPECT_NEAR(peak, 1.163, 0.01);
    EXPECT_NEAR(spring.progress(*spring.totalDuration() - 0.01), 1.0, 0.01);
    EXPECT_EQ(spring.progress(*spring.totalDuration() + 1), 1.0);
    // The expected value is the critically damped step 1 − (1 + ωt)e^(−ωt) with ωt = π at t =
    // 0.25.
    EXPECT_NEAR(Animation::spring(0.5, 1.0).progress(0.25), 1 - std::exp(-M_PI) * (1 + M_PI), 1e-9);
    EXPECT_TRUE(std::isfinite(*Animation::spring(std::nan(""), -1).totalDuration()));
}

TEST(Animation, InterpolatingSpringStartsAtZeroWithItsVelocityAndSettlesAtOne)
{
    // Each damping regime: under (ζ ≈ 0.55, the grid size slider's spring), critical, over.
    struct Case
    {
        double mass, stiffness, damping, velocity;
    };
    // ζ = c / (2√(mk)): 0.7 / (2√0.4) ≈ 0.55, 20 / 20 = 1, 60 / 20 = 3. The critical case runs
    // both without and with initial velocity.
    for (const Case &c : {Case {0.04, 10, 0.7, 8}, Case {1, 100, 20, 0}, Case {1, 100, 20, 5},
             Case {1, 100, 60, -3}}) {
        SCOPED_TRACE(c.damping);
        const Animation a
            = Animation::interpolatingSpring(c.mass, c.stiffness, c.damping, c.velocity);
        ASSERT_TRUE(a.totalDuration().has_value());
        const double total = *a.totalDuration();
        EXPECT_GT(total, 0);
        EXPECT_EQ(a.progress(0), 0);
        const double h = 1e-6;
        // Since progress(0) is 0, progress(h)/h with h = 1e-6 is a forward difference for the
        // starting slope.
        EXPECT_NEAR(a.progress(h) / h, c.velocity, 0.01) << "x'(0) is the initial velocity";
        // Within a thousandth of the target from the end of its duration on, then exactly 1.
        for (double t = total * 0.999; t < total; t += total / 5000)
            EXPECT_NEAR(a.progress(t), 1.0, 1.2e-3);
        EXPECT_EQ(a.progress(total + 0.01), 1.0);
    }
    // Against the closed form: m = 1, k = 100, c = 20 is critically damped with ω = 10.
    EXPECT_NEAR(Animation::interpolatingSpring(1, 100, 20, 0).progress(0.1),
        1 + (-1 - 10 * 0.1) * std::exp(-1.0), 1e-12);
    // Underdamped: the oscillator of m x'' + c x' + k (x - 1) = 0, checked by its equation.
    const Animation u = Animation::interpolatingSpring(0.04, 10, 0.7, 8);
    // Central differences with step 1e-4 estimate x′ and x″; the equation's residual must vanish
    // at each time.
    for (double t : {0.05, 0.1, 0.2, 0.4}) {
        const double d = 1e-4;
        const double x = u.progress(t), xp = (u.progress(t + d) - u.progress(t - d)) / (2 * d);
        const double xpp = (u.progress(t + d) - 2 * x + u.progress(t - d)) / (d * d);
        EXPECT_NEAR(0.04 * xpp + 0.7 * xp + 10 * (x - 1), 0, 1e-3) << t;
    }
    // Parameters that cannot settle fall back to ones that do.
    for (const Animation &bad : {Animation::interpolatingSpring(0, -1, std::nan(""), INFINITY),
             Animation::interpolatingSpring(1, 10, 0, 0)}) {
        // Zero mass, negative stiffness, NaN damping and infinite velocity, and separately zero
        // damping, must still give a finite duration, after which the value is exactly 1.
        ASSERT_TRUE(bad.totalDuration().has_value());
        EXPECT_TRUE(std::isfinite(*bad.totalDuration()));
        EXPECT_EQ(bad.progress(*bad.totalDuration() + 1), 1.0);
    }
}

TEST(Animation, AnObserverReadsTheAnimationOfItsTransaction)
{
    Flag flag;
    std::vector<std::optional<Animation>> seen;
    QObject::connect(&flag, &Flag::changed, [&] { seen.push_back(platform::currentAnimation()); });
    const Animation click = Animation::timingCurve(0.075, 0.82, 0.165, 1.0, 0.075);
    platform::withAnimation(click, [&] {
        flag.set(true);
        // A transaction with std::nullopt hides the outer animation only for its own body.
        platform::withAnimation(std::nullopt, [&] { flag.set(false); });
        flag.set(true);
    });
    flag.set(false);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], click);
    EXPECT_FALSE(seen[1].has_value()) << "an inner transaction without animation";
    EXPECT_EQ(seen[2], click) << "the outer transaction comes back";
    EXPECT_FALSE(seen[3].has_value());
    EXPECT_TRUE(flag.m_value == false);
}

TEST(Animation, AnimatedValueTweensOnTheClockAndTheAnimatorIdlesAfterwards)
{
    VirtualTime time;
    Animator animator(&time);
    AnimatedReal radius(&animator, 10);
    int repaints = 0;
    QObject::connect(&radius, &AnimatedReal::changed, [&] { ++repaints; });
    // The target moves at once; the drawn value starts a tween, which sets the animator ticking.
    platform::withAnimation(Animation::linear(1), [&] { radius.setTarget(20); });
    EXPECT_EQ(radius.target(), 20) << "the value changes at once";
    EXPECT_EQ(radius.value(), 10) << "what is drawn starts where it was";
    EXPECT_TRUE(animator.isTicking());
    time.advance(0.5);
    // Half of a linear 1 s tween from 10 to 20: 10 + 0.5 × 10 = 15.
    EXPECT_NEAR(radius.value(), 15, 0.2);
    // Interrupted half-way: the new tween starts from what is on screen.
    platform::withAnimation(Animation::linear(1), [&] { radius.setTarget(0); });
    EXPECT_NEAR(radius.value(), 15, 0.2);
    // 1.1 s exceeds the 1 s tween, so the value lands exactly on 0 and the tween ends.
    time.advance(1.1);
    EXPECT_EQ(radius.value(), 0);
    EXPECT_FALSE(radius.isAnimating());
    EXPECT_FALSE(animator.isTicking()) << "idle costs nothing";
    const int before = repaints;
    time.advance(1);
    EXPECT_EQ(repaints, before);

    radius.setTarget(std::nan("")); // no transaction, and not finite: jumps
    EXPECT_TRUE(std::isnan(radius.value()));
    platform::withAnimation(Animation::linear(1), [&] { radius.setTarget(5); });
    EXPECT_EQ(radius.value(), 5) << "no tween from a value that is not finite";
}

#include "AnimationTest.moc"
