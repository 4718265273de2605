#pragma once

#include "Kestrin/windows/Binding.h"
#include "platform/Animation.h"
#include "platform/Scheduler.h"

#include <QObject>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <QWidget>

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
    // The value last assigned, which an animation is on its way to.
    double targetData() const { return m_value->target(); }
    // Takes the animation of the current transaction (none: the value jumps).
    void setAnimatableData(double value);

private:
    platform::AnimatedReal *m_value;
    std::function<void(double)> m_onChange;
};

// Records what an animation does on content: a flag the owner holds drives the recorded value
// (1 while it is true, 0 otherwise), and each time the content appears the flag is set true
// inside the bound animation, so that run's every value reaches the recorder. The modifier
// lives as long as the content.
class AnimationRecordingModifier final : public QObject
{
    Q_OBJECT
public:
    AnimationRecordingModifier(QWidget *content, BoolBinding isActive, AnimationRecorder *recorder,
        Binding<platform::Animation> animation, platform::Animator *animator);

    AnimationRecorderWrapper *wrapper() const { return m_wrapper; }
    // The owner changed the flag: the value follows it with the current transaction's
    // animation.
    void isActiveChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isActive() const { return m_isActive.get && m_isActive.get(); }
    void appeared();

    QPointer<QWidget> m_content;
    BoolBinding m_isActive;
    Binding<platform::Animation> m_animation;
    AnimationRecorderWrapper *m_wrapper;
};

// Attaches the recording to `content`. The recorder belongs to the caller; values that arrive
// after it is gone are dropped.
AnimationRecordingModifier *recordAnimation(QWidget *content, BoolBinding isActive,
    AnimationRecorder *recorder, Binding<platform::Animation> animation,
    platform::Animator *animator);

// The samples as a polyline from the bottom-left corner: time across (first to last sample),
// value up (0 on the bottom edge, 1 on the top; overshoot is drawn outside).
struct RenderedAnimationCurveShape
{
    std::vector<AnimationSample> values;

    QPainterPath path(const QRectF &rect) const;
};

} // namespace kestrin
