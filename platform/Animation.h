#pragma once

#include <QObject>
#include <QPointF>

#include <functional>
#include <optional>

namespace platform {

class Scheduler;

// What a declarative animation says: a timing curve (or a spring), its duration, and the
// modifiers delay, speed, repeat and autoreverse.
struct Animation
{
    enum class Curve {
        Linear,
        EaseIn,
        EaseOut,
        EaseInOut,
        TimingCurve,
        Spring,
        InterpolatingSpring
    };

    Curve curve = Curve::EaseInOut;
    double duration = 0.35;
    QPointF control1; // TimingCurve only: cubic Bézier control points, as in CSS
    QPointF control2;
    double response = 0.55; // Spring only: period of the undamped spring, seconds
    double dampingFraction = 0.825; // Spring only: 1 = critically damped
    double mass = 1; // InterpolatingSpring only: the oscillator m·x'' + c·x' + k·(x − 1) = 0
    double stiffness = 170; // k
    double damping = 26; // c
    double initialVelocity = 0; // x'(0), fractions of the change per second
    double delay = 0;
    double speed = 1;
    int repeatCount = 1; // runs in all; < 0 repeats forever
    bool autoreverses = false;

    static Animation linear(double duration);
    static Animation easeIn(double duration);
    static Animation easeOut(double duration);
    static Animation easeInOut(double duration);
    static Animation timingCurve(double c1x, double c1y, double c2x, double c2y, double duration);
    static Animation spring(double response = 0.55, double dampingFraction = 0.825);
    // The exact damped oscillator from 0 to 1: x(0) = 0, x'(0) = initialVelocity. Mass and
    // stiffness must be positive and damping not negative (otherwise the defaults stand in), so
    // that it settles; it ends once within a thousandth of the change.
    static Animation interpolatingSpring(
        double mass, double stiffness, double damping, double initialVelocity = 0);
    static Animation defaultAnimation() { return easeInOut(0.35); }

    Animation delayed(double seconds) const;
    Animation speeded(double factor) const;
    Animation repeated(int count, bool autoreverses = true) const;
    Animation repeatedForever(bool autoreverses = true) const;

    // Eased progress at `elapsed` seconds since the change: 0 before the delay, the curve's value
    // while running (may overshoot 1 for overshooting curves and springs; autoreversing runs go
    // back from 1 to 0), and 1 once finished, since a change always settles on its target.
    double progress(double elapsed) const;
    // Seconds until the animation has settled, delay included; empty when it repeats forever.
    std::optional<double> totalDuration() const;

    bool operator==(const Animation &) const = default;
};

// The transaction: while `fn` runs, currentAnimation() returns `animation`, so an observer that
// receives a change reads the animation it came with. The value itself changes at once.
void withAnimation(const std::optional<Animation> &animation, const std::function<void()> &fn);
std::optional<Animation> currentAnimation();

// One animator for the process: tweens register while they run, and it ticks them at display
// rate on the scheduler only while at least one runs. Idle costs nothing.
class Animator : public QObject
{
    Q_OBJECT
public:
    explicit Animator(Scheduler *scheduler, QObject *parent = nullptr);
    ~Animator() override;

    static constexpr double kFrameInterval = 1.0 / 60.0;

    Scheduler *scheduler() const { return m_scheduler; }
    // The clock's time; during a tick, and inside atOneMoment(), the time at which it began.
    double now() const;
    bool isTicking() const { return m_tick != 0; }

    // Runs `fn` at one moment: every read of now() while it runs returns the time it began, so
    // the values that one change moves are read together and agree (a real clock moves on
    // between two reads). Nested calls keep the outer moment.
    void atOneMoment(const std::function<void()> &fn);

    // Called on every tick until it returns false (finished). The context owns it.
    void run(QObject *context, std::function<bool(double now)> step);

private:
    void tick();

    Scheduler *m_scheduler;
    quint64 m_tick = 0;
    std::optional<double> m_moment;
    struct Entry;
    std::vector<Entry> m_entries;
};

// A value that follows its target with the animation a change carried: set it from a change
// handler (it reads the current transaction), read value() when painting.
class AnimatedReal : public QObject
{
    Q_OBJECT
public:
    AnimatedReal(Animator *animator, double initial, QObject *parent = nullptr);

    double value() const;
    double target() const { return m_to; }
    bool isAnimating() const;

    // Uses currentAnimation(); without one the value jumps.
    void setTarget(double target);
    void setTarget(double target, const std::optional<Animation> &animation);

signals:
    void changed();

private:
    Animator *m_animator;
    double m_from;
    double m_to;
    double m_start = 0;
    std::optional<Animation> m_animation;
    quint64 m_generation = 0;
};

} // namespace platform
