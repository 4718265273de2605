#pragma once

#include "platform/Animation.h"
#include "platform/Scheduler.h"

#include <QObject>
#include <QPainterPath>
#include <QRectF>

#include <functional>
#include <vector>

namespace kestrin {

struct AnimationSample
{
    double time; // monotonic seconds
    double value;

    bool operator==(const AnimationSample &) const = default;
};

// The values an animation passes through, with the time each arrived. It only grows. Each
// sample sends its own change notification on a later turn of the main queue.
class AnimationRecorder final : public QObject
{
    Q_OBJECT
public:
    explicit AnimationRecorder(platform::Scheduler *scheduler, QObject *parent = nullptr);

    void record(double value);
    const std::vector<AnimationSample> &data() const { return m_data; }

    // Last time minus first, rounded to hundredths, in its shortest form with at least one
    // decimal place ("0.35", "1.0"); "0.0" without samples.
    static QString durationText(const std::vector<AnimationSample> &samples);

signals:
    void objectWillChange();

private:
    platform::Scheduler *m_scheduler;
    std::vector<AnimationSample> m_data;
};

// An animated value that hands every value it takes on the way to its target to `onChange`:
// the value at the change, each frame the animator draws, and the settled value.
class AnimationRecorderWrapper final : public QObject
{
    Q_OBJECT
public:
    AnimationRecorderWrapper(platform::Animator *animator, std::function<void(double)> onChange,
        double animatableData, QObject *parent = nullptr);

    double animatableData() const { return m_value->value(); }
    // Takes the animation of the current transaction (none: the value jumps).
    void setAnimatableData(double value);

private:
    platform::AnimatedReal *m_value;
    std::function<void(double)> m_onChange;
};

// The samples as a polyline from the bottom-left corner: time across (first to last sample),
// value up (0 on the bottom edge, 1 on the top; overshoot is drawn outside).
struct RenderedAnimationCurveShape
{
    std::vector<AnimationSample> values;

    QPainterPath path(const QRectF &rect) const;
};

} // namespace kestrin
