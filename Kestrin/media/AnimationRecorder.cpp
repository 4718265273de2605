/*
 * Records an animated value over time and turns the recording into text and a drawable curve. A
 * recording modifier watches its content's show events. On each show that is not spontaneous, it
 * sets the owner's flag true inside the bound animation and pushes 1 or 0 into a wrapper around an
 * animated real. The wrapper hands every change to the recorder through a guarded pointer. The
 * recorder stamps each value with the scheduler's monotonic clock and posts a change notification
 * for a later turn. The curve shape spreads the samples' time span across a rectangle's width and
 * maps values 0 to 1 onto its height.
 */
#include "Kestrin/media/AnimationRecorder.h"

#include "Kestrin/foundation/Geometry.h"

#include <QEvent>

#include <charconv>

namespace kestrin {

AnimationRecorder::AnimationRecorder(platform::Scheduler *scheduler, QObject *parent)
    : QObject(parent), m_scheduler(scheduler)
{
}

void AnimationRecorder::record(double value)
{
    // The time is read when the value arrives, so samples stay in arrival order and the span can
    // be taken as last minus first.
    m_data.push_back({m_scheduler->clock().monotonic(), value});
    // Posted rather than emitted here, so observers hear of the sample after the animator's frame
    // that produced it has finished; there is one notification per sample.
    m_scheduler->async(this, [this] { emit objectWillChange(); });
}

QString AnimationRecorder::durationText(const std::vector<AnimationSample> &samples)
{
    // Only the first and last samples count, so a single sample gives 0.
    const double duration = samples.empty() ? 0.0 : samples.back().time - samples.front().time;
    const double rounded = Geometry::rounded(duration, RoundingPrecision::hundrets);
    char buffer[64];
    // With no format given, to_chars writes the shortest text that reads back as the same double.
    // For example, a rounded 1 becomes "1" and then gets ".0" below.
    const auto result = std::to_chars(std::begin(buffer), std::end(buffer), rounded);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // The shortest form of a whole number has no decimal point; the duration keeps one.
    if (std::isfinite(rounded) && !text.contains(QLatin1Char('.'))
        && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

AnimationRecorderWrapper::AnimationRecorderWrapper(platform::Animator *animator,
    std::function<void(double)> onChange, double animatableData, QObject *parent)
    : QObject(parent), m_value(new platform::AnimatedReal(animator, animatableData, this)),
      m_onChange(std::move(onChange))
{
    // Each change of the animated value, frames included, reaches the callback; an empty callback
    // is skipped.
    connect(m_value, &platform::AnimatedReal::changed, this, [this] {
        if (m_onChange)
            m_onChange(m_value->value());
    });
}

void AnimationRecorderWrapper::setAnimatableData(double value)
{
    m_value->setTarget(value);
}

AnimationRecordingModifier::AnimationRecordingModifier(QWidget *content, BoolBinding isActive,
    AnimationRecorder *recorder, Binding<platform::Animation> animation,
    platform::Animator *animator)
    : QObject(content), m_content(content), m_isActive(std::move(isActive)),
      m_animation(std::move(animation))
{
    // The QPointer goes null when the recorder is destroyed, so later values are dropped instead
    // of reaching a deleted object.
    const QPointer<AnimationRecorder> target(recorder);
    // The wrapper starts at 1 or 0 from the flag as it is now, and as a child of the modifier it
    // lives and dies with it.
    m_wrapper = new AnimationRecorderWrapper(
        animator,
        [target](double value) {
            if (target)
                target->record(value);
        },
        this->isActive() ? 1.0 : 0.0, this);
    // The modifier is the content's child, and the filter lets each show of the content start a
    // run; a null content is never watched.
    if (content)
        content->installEventFilter(this);
}

void AnimationRecordingModifier::isActiveChanged()
{
    // Compared with the wrapper's target, not its current value, so a flip made while an earlier
    // run is still moving still counts as a change.
    const double value = isActive() ? 1.0 : 0.0;
    // Only a change is an assignment: an unchanged flag records nothing.
    if (value != m_wrapper->targetData())
        m_wrapper->setAnimatableData(value);
}

bool AnimationRecordingModifier::eventFilter(QObject *watched, QEvent *event)
{
    // A spontaneous show is the window system mapping an already shown window again (a restore
    // from minimised), not the content appearing.
    if (watched == m_content && event->type() == QEvent::Show && !event->spontaneous())
        appeared();
    // The event is never consumed; the content still receives its show.
    return QObject::eventFilter(watched, event);
}

void AnimationRecordingModifier::appeared()
{
    // The animation is read again at each appearance, so a binding changed since the last show
    // takes effect; an unset getter passes nullopt.
    const std::optional<platform::Animation> animation
        = m_animation.get ? std::optional(m_animation.get()) : std::nullopt;
    // Setting the flag and the value inside one withAnimation call is what lets setTarget pick up
    // this animation. If the flag was already true, the target is already 1, so isActiveChanged
    // records nothing.
    platform::withAnimation(animation, [this] {
        if (m_isActive.set)
            m_isActive.set(true);
        isActiveChanged();
    });
}

AnimationRecordingModifier *recordAnimation(QWidget *content, BoolBinding isActive,
    AnimationRecorder *recorder, Binding<platform::Animation> animation,
    platform::Animator *animator)
{
    return new AnimationRecordingModifier(
        content, std::move(isActive), recorder, std::move(animation), animator);
}

QPainterPath RenderedAnimationCurveShape::path(const QRectF &rect) const
{
    QPainterPath path;
    if (values.empty())
        return path;
    const double t0 = values.front().time;
    const double d = values.back().time - t0;
    // Example with rect (0,0,200,200) and samples (10.0, 0) and (10.5, 1): d is 0.5, the points
    // are (0,200) then (200,0), and the path starts at the bottom-left corner (0,200).
    path.moveTo(rect.left(), rect.bottom());
    for (const AnimationSample &sample : values) {
        // Samples sharing one time have no span to spread over: they stand on the left edge.
        const double x = d > 0 ? rect.left() + (sample.time - t0) / d * rect.width() : rect.left();
        path.lineTo(x, rect.bottom() - sample.value * rect.height());
    }
    return path;
}

} // namespace kestrin
