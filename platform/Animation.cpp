/*
 * Turns a declarative Animation into eased progress and drives tweens with it. The factories fill
 * an Animation and, for springs, derive its duration from when the motion settles. progress() maps
 * elapsed seconds through delay, speed, repeats and autoreverse to a fraction of one run, and
 * eased() maps that fraction through the curve. withAnimation() sets a per-thread transaction that
 * AnimatedReal::setTarget reads; setTarget registers a step with the Animator, which calls every
 * step from one scheduler timer, reads all of them at one moment, and cancels the timer once no
 * step remains.
 */
#include "platform/Animation.h"

#include "platform/Scheduler.h"

#include <QEasingCurve>

#include <array>
#include <cmath>
#include <map>

namespace platform {

namespace {

// Empty outside withAnimation(). Each thread has its own, so a transaction opened on one thread is
// never seen by change handlers running on another.
thread_local std::optional<Animation> t_transaction;

// Step response of a spring that starts at rest at 0 and heads for 1, with period `response` in
// seconds and damping fraction `damping`. The floor on response keeps w finite; for example,
// response 0.55 gives w ≈ 11.42 rad/s.
double springValue(double response, double damping, double t)
{
    const double w = 2.0 * M_PI / std::max(response, 1e-3);
    const double z = std::max(damping, 0.0);
    if (z < 1.0) {
        const double wd = w * std::sqrt(1.0 - z * z);
        return 1.0 - std::exp(-z * w * t) * (std::cos(wd * t) + (z * w / wd) * std::sin(wd * t));
    }
    // Exact comparison: only a damping fraction of exactly 1 takes the critical form, and anything
    // above it takes the overdamped roots.
    if (z == 1.0)
        return 1.0 - std::exp(-w * t) * (1.0 + w * t);
    const double s = w * std::sqrt(z * z - 1.0);
    const double r1 = -z * w + s;
    const double r2 = -z * w - s;
    // x(0) = 0, x'(0) = 0.
    const double c2 = r1 / (r2 - r1);
    const double c1 = -1.0 - c2;
    return 1.0 + c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
}

// m·x'' + c·x' + k·(x − 1) = 0 with x(0) = 0 and x'(0) = v, solved in closed form for each
// damping regime; y = x − 1 starts at −1 with slope v.
struct Oscillator
{
    // Filled by oscillator() in this order: mass, stiffness, damping coefficient, initial
    // velocity.
    double m, k, c, v;

    double w0() const { return std::sqrt(k / m); }
    // Damping ratio: below 1 the motion rings, at 1 it is critical, above 1 it is overdamped. With
    // the defaults m 1, k 170, c 26: w0 ≈ 13.04 and zeta ≈ 0.997, just underdamped.
    double zeta() const { return c / (2.0 * std::sqrt(k * m)); }

    double value(double t) const
    {
        const double w = w0(), z = zeta();
        if (z < 1.0) {
            const double wd = w * std::sqrt(1.0 - z * z);
            // Chosen so that y'(0) = z·w + b·wd equals v.
            const double b = (v - z * w) / wd;
            return 1.0 + std::exp(-z * w * t) * (-std::cos(wd * t) + b * std::sin(wd * t));
        }
        if (z == 1.0)
            return 1.0 + (-1.0 + (v - w) * t) * std::exp(-w * t);
        const double s = w * std::sqrt(z * z - 1.0);
        const double r1 = -z * w + s, r2 = -z * w - s;
        // Solves c1 + c2 = −1 (start at 0) and c1·r1 + c2·r2 = v (start slope).
        const double c1 = (v + r2) / (r1 - r2);
        const double c2 = -1.0 - c1;
        return 1.0 + c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
    }

    // When the envelope of |x − 1| has fallen below a thousandth.
    double settleTime() const
    {
        const double w = w0(), z = zeta();
        double decay, amplitude;
        if (z < 1.0) {
            const double wd = w * std::sqrt(1.0 - z * z);
            const double b = (v - z * w) / wd;
            // The envelope is amplitude·e^(−decay·t); underdamped, the amplitude is the magnitude
            // of the cosine and sine coefficients together.
            decay = z * w;
            amplitude = std::sqrt(1.0 + b * b);
        } else if (z == 1.0) {
            // (1 + |v − w|·t)·e^(−w·t) ≤ 1/1000: the fixed point of t = ln(1000·(1 + |v − w|·t)) /
            // w, reached from below in a few steps.
            const double b = std::abs(v - w);
            double t = std::log(1000.0) / w;
            for (int i = 0; i < 32; ++i)
                t = std::log(1000.0 * (1.0 + b * t)) / w;
            return std::isfinite(t) ? std::min(t, 600.0) : 600.0;
        } else {
            const double s = w * std::sqrt(z * z - 1.0);
            const double r1 = -z * w + s, r2 = -z * w - s;
            const double c1 = (v + r2) / (r1 - r2);
            // Overdamped, the slower root r1 dominates late, and the sum of both coefficients
            // bounds the amplitude.
            decay = -r1;
            amplitude = std::abs(c1) + std::abs(-1.0 - c1);
        }
        // Solves amplitude·e^(−decay·t) = 1/1000, with the amplitude floored at 1 and the decay at
        // 1e-3, and caps the result at 600 s. The defaults give decay ≈ 13.0 and amplitude ≈
        // 13.05, so t = ln(13050)/13.0 ≈ 0.73 s.
        const double t = std::log(1000.0 * std::max(amplitude, 1.0)) / std::max(decay, 1e-3);
        return std::isfinite(t) ? std::min(t, 600.0) : 600.0;
    }
};

Oscillator oscillator(const Animation &a)
{
    return {a.mass, a.stiffness, a.damping, a.initialVelocity};
}

double springSettleTime(double response, double damping)
{
    // Estimates the settle time from the envelope e^(−z·w·t) alone. Clamping z to 0.05…1 treats
    // overdamped springs as critical and limits near-undamped ones to about 22 periods. The
    // defaults 0.55 and 0.825 give 6.908/9.42 ≈ 0.73 s.
    const double w = 2.0 * M_PI / std::max(response, 1e-3);
    const double z = std::clamp(damping, 0.05, 1.0);
    return std::log(1000.0) / (z * w);
}

} // namespace

Animation Animation::linear(double d)
{
    Animation a;
    a.curve = Curve::Linear;
    a.duration = d;
    return a;
}

Animation Animation::easeIn(double d)
{
    Animation a;
    a.curve = Curve::EaseIn;
    a.duration = d;
    return a;
}

Animation Animation::easeOut(double d)
{
    Animation a;
    a.curve = Curve::EaseOut;
    a.duration = d;
    return a;
}

Animation Animation::easeInOut(double d)
{
    Animation a;
    a.curve = Curve::EaseInOut;
    a.duration = d;
    return a;
}

Animation Animation::timingCurve(double c1x, double c1y, double c2x, double c2y, double d)
{
    Animation a;
    a.curve = Curve::TimingCurve;
    a.control1 = QPointF(c1x, c1y);
    a.control2 = QPointF(c2x, c2y);
    a.duration = d;
    return a;
}

Animation Animation::spring(double response, double dampingFraction)
{
    Animation a;
    a.curve = Curve::Spring;
    // A response that is not finite or not positive, or a damping fraction that is negative or not
    // finite, falls back to the default.
    a.response = std::isfinite(response) && response > 0 ? response : 0.55;
    a.dampingFraction
        = std::isfinite(dampingFraction) && dampingFraction >= 0 ? dampingFraction : 0.825;
    a.duration = springSettleTime(a.response, a.dampingFraction);
    return a;
}

Animation Animation::interpolatingSpring(
    double mass, double stiffness, double damping, double initialVelocity)
{
    Animation a;
    a.curve = Curve::InterpolatingSpring;
    // Each invalid parameter leaves the struct's default in place (mass 1, stiffness 170, damping
    // 26).
    if (std::isfinite(mass) && mass > 0)
        a.mass = mass;
    if (std::isfinite(stiffness) && stiffness > 0)
        a.stiffness = stiffness;
    if (std::isfinite(damping) && damping >= 0)
        a.damping = damping;
    // Undamped, it would ring for ever: the least damping that settles stands in.
    if (a.damping == 0)
        a.damping = 1e-3 * 2.0 * std::sqrt(a.stiffness * a.mass);
    a.initialVelocity = std::isfinite(initialVelocity) ? initialVelocity : 0;
    // Stored as the duration so that eased() can turn a run fraction back into seconds via
    // x·duration.
    a.duration = oscillator(a).settleTime();
    return a;
}

Animation Animation::delayed(double seconds) const
{
    Animation a = *this;
    a.delay = seconds;
    return a;
}

Animation Animation::speeded(double factor) const
{
    Animation a = *this;
    a.speed = factor;
    return a;
}

Animation Animation::repeated(int count, bool reverse) const
{
    Animation a = *this;
    // A count below 1 still gives one run.
    a.repeatCount = std::max(count, 1);
    a.autoreverses = reverse;
    return a;
}

Animation Animation::repeatedForever(bool reverse) const
{
    Animation a = *this;
    // Negative means forever to both progress() and totalDuration().
    a.repeatCount = -1;
    a.autoreverses = reverse;
    return a;
}

namespace {

// Building a Bézier easing curve allocates and precomputes its spline: keep the few curves a
// program uses instead of building one per sample. Per thread, so no lock on the paint path.
const QEasingCurve &bezierCurve(QPointF c1, QPointF c2)
{
    using Key = std::array<double, 4>;
    // Keyed on the exact control-point doubles, so two curves that differ only by rounding are
    // cached separately.
    thread_local std::map<Key, QEasingCurve> cache;
    const Key key {c1.x(), c1.y(), c2.x(), c2.y()};
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    // Bounds the cache by emptying it whole when it reaches 64 curves.
    if (cache.size() >= 64)
        cache.clear();
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The spline's start point (0, 0) is implicit, and it ends at (1, 1).
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return cache.emplace(key, curve).first->second;
}

// x is the fraction of one run, 0…1. The two spring curves are formulas in seconds, so they scale
// x by the duration; the ease curves use the CSS control points.
double eased(const Animation &a, double x)
{
    switch (a.curve) {
    case Animation::Curve::Linear:
        return x;
    case Animation::Curve::Spring:
        return springValue(a.response, a.dampingFraction, x * a.duration);
    case Animation::Curve::InterpolatingSpring:
        return oscillator(a).value(x * a.duration);
    case Animation::Curve::EaseIn:
        return bezierCurve({0.42, 0}, {1, 1}).valueForProgress(x);
    case Animation::Curve::EaseOut:
        return bezierCurve({0, 0}, {0.58, 1}).valueForProgress(x);
    case Animation::Curve::EaseInOut:
        return bezierCurve({0.42, 0}, {0.58, 1}).valueForProgress(x);
    case Animation::Curve::TimingCurve: {
        // The curve's x must rise from 0 to 1 for time to map to one value: keep x inside 0…1.
        const QPointF c1(std::clamp(a.control1.x(), 0.0, 1.0), a.control1.y());
        const QPointF c2(std::clamp(a.control2.x(), 0.0, 1.0), a.control2.y());
        return bezierCurve(c1, c2).valueForProgress(x);
    }
    }
    // Reached only for a Curve value outside the enumerators.
    return x;
}

} // namespace

// Example: duration 1, repeatCount 3, autoreverses, delay 0, elapsed 1.25 gives t 1.25, run 1 and
// local 0.25; run 1 is odd, so local becomes 0.75 before easing.
double Animation::progress(double elapsed) const
{
    const double rate = speed > 0 && std::isfinite(speed) ? speed : 1.0;
    const double t = (elapsed - (std::isfinite(delay) ? delay : 0.0)) * rate;
    // Written negated so that a NaN time also counts as not started.
    if (!(t > 0))
        return 0;
    const double d = duration > 0 && std::isfinite(duration) ? duration : 0;
    // A zero or invalid duration, or an infinite time, finishes at once.
    if (d == 0 || !std::isfinite(t))
        return 1;
    const double run = std::floor(t / d);
    // Runs count from 0, so once run reaches repeatCount every run has ended.
    if (repeatCount >= 0 && run >= repeatCount)
        return 1;
    double local = (t - run * d) / d;
    if (autoreverses && std::fmod(run, 2.0) == 1.0)
        local = 1.0 - local;
    return eased(*this, local);
}

std::optional<double> Animation::totalDuration() const
{
    if (repeatCount < 0)
        return std::nullopt;
    const double rate = speed > 0 && std::isfinite(speed) ? speed : 1.0;
    const double d = duration > 0 && std::isfinite(duration) ? duration : 0;
    // Only the running part is divided by the rate, as in progress(). With delay 0.2, duration
    // 0.5, 2 runs and speed 2, the total is 0.2 + 0.5·2/2 = 0.7 s.
    return (std::isfinite(delay) ? delay : 0.0) + d * repeatCount / rate;
}

void withAnimation(const std::optional<Animation> &animation, const std::function<void()> &fn)
{
    // Saved and restored, so a nested withAnimation only overrides the animation while its own fn
    // runs.
    const std::optional<Animation> outer = t_transaction;
    t_transaction = animation;
    if (fn)
        fn();
    t_transaction = outer;
}

std::optional<Animation> currentAnimation()
{
    return t_transaction;
}

struct Animator::Entry
{
    QPointer<QObject> context;
    std::function<bool(double)> step;
};

Animator::Animator(Scheduler *scheduler, QObject *parent) : QObject(parent), m_scheduler(scheduler)
{
}

Animator::~Animator()
{
    // An id of 0 means no timer is scheduled.
    if (m_tick)
        m_scheduler->cancel(m_tick);
}

double Animator::now() const
{
    return m_moment ? *m_moment : m_scheduler->clock().monotonic();
}

void Animator::atOneMoment(const std::function<void()> &fn)
{
    // Nested call: keeps the outer moment rather than starting a new one.
    if (m_moment) {
        fn();
        return;
    }
    m_moment = m_scheduler->clock().monotonic();
    fn();
    m_moment.reset();
}

void Animator::run(QObject *context, std::function<bool(double)> step)
{
    m_entries.push_back({context, std::move(step)});
    // The first entry starts the frame timer; later entries share it.
    if (!m_tick)
        m_tick = m_scheduler->every(kFrameInterval, this, [this] { tick(); });
}

void Animator::tick()
{
    // Every value of one tick is read at the tick's own time: a view that redraws on the first
    // value's change reads all the others then, and finds the same time on the next ones.
    atOneMoment([this] {
        const double t = now();
        std::vector<Entry> current;
        // Steps are moved out first, so a step that calls run() during the tick appends to the
        // fresh list and is kept next to the survivors.
        current.swap(m_entries);
        // An entry whose context has been destroyed is dropped without its step being called.
        for (Entry &e : current)
            if (e.context && e.step(t))
                m_entries.push_back(std::move(e));
    });
    // Stops the timer once nothing runs, so an idle animator has no timer.
    if (m_entries.empty() && m_tick) {
        m_scheduler->cancel(m_tick);
        m_tick = 0;
    }
}

AnimatedReal::AnimatedReal(Animator *animator, double initial, QObject *parent)
    : QObject(parent), m_animator(animator), m_from(initial), m_to(initial)
{
}

double AnimatedReal::value() const
{
    if (!m_animation)
        return m_to;
    // Example: from 0 to 100 at progress 0.5 gives 50; a spring's progress above 1 overshoots past
    // 100.
    const double p = m_animation->progress(m_animator->now() - m_start);
    return m_from + (m_to - m_from) * p;
}

bool AnimatedReal::isAnimating() const
{
    if (!m_animation)
        return false;
    auto total = m_animation->totalDuration();
    // A forever-repeating animation never stops animating.
    return !total || m_animator->now() - m_start < *total;
}

void AnimatedReal::setTarget(double target)
{
    setTarget(target, currentAnimation());
}

void AnimatedReal::setTarget(double target, const std::optional<Animation> &animation)
{
    // Tween from what is on screen now, so an interrupted animation does not jump.
    const double shown = value();
    m_to = target;
    // The bump makes the step registered by any earlier call return false on its next tick, so
    // only the newest tween keeps running.
    ++m_generation;
    // A value that is not finite cannot be tweened towards: it jumps.
    if (!animation || !(animation->duration > 0) || !std::isfinite(shown)
        || !std::isfinite(target)) {
        m_animation.reset();
        emit changed();
        return;
    }
    m_from = shown;
    m_animation = animation;
    // Measured on the animator's clock, so a target set inside atOneMoment() starts at that shared
    // moment.
    m_start = m_animator->now();
    const quint64 generation = m_generation;
    // The tick time argument goes unused: value() and isAnimating() read now(), which is the
    // tick's moment during a tick.
    m_animator->run(this, [this, generation](double) {
        if (generation != m_generation)
            return false;
        emit changed();
        if (!isAnimating()) {
            m_animation.reset();
            return false;
        }
        return true;
    });
    // Emitted at once so observers repaint from the value currently shown, before the first tick.
    emit changed();
}

} // namespace platform
