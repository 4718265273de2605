#include "Kestrin/foundation/ImageSequenceLayer.h"

#include <QEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrin {

namespace {

// Wake-ups land on a boundary only to within the clock's resolution; a moment this close
// before one (in frames) already counts as past it.
constexpr double kFrameTolerance = 1e-6;
constexpr double kEndTolerance = 1e-7; // seconds

} // namespace

double ImageSequenceTiming::cycle() const
{
    return duration > 0 ? duration : kZeroDurationCycle;
}

double ImageSequenceTiming::activeDuration() const
{
    const double repeats = repeatCount > 0 ? double(repeatCount) : 1.0; // NaN plays once too
    return cycle() * repeats;
}

bool ImageSequenceTiming::isFinished(double elapsed) const
{
    const double active = activeDuration();
    return std::isfinite(active) && elapsed >= active - kEndTolerance;
}

std::optional<int> ImageSequenceTiming::frameAt(double elapsed) const
{
    if (frameCount <= 0)
        return std::nullopt;
    const double c = cycle();
    if (!std::isfinite(c))
        return 0;
    double position; // within the cycle, in frames
    if (isFinished(elapsed)) {
        const double repeats = activeDuration() / c;
        const double part = repeats - std::floor(repeats);
        if (part < kFrameTolerance || part > 1 - kFrameTolerance)
            return frameCount - 1;
        position = part * frameCount;
    } else {
        const double cycles = std::max(0.0, elapsed) / c;
        position = (cycles - std::floor(cycles)) * frameCount;
    }
    return std::clamp(int(std::floor(position + kFrameTolerance)), 0, frameCount - 1);
}

std::optional<double> ImageSequenceTiming::nextChange(double elapsed) const
{
    if (isFinished(elapsed))
        return std::nullopt;
    const double active = activeDuration();
    const double c = cycle();
    double next = active;
    if (frameCount >= 2 && std::isfinite(c)) {
        const double t = std::max(0.0, elapsed);
        const double cycleIndex = std::floor(t / c);
        const double position = (t - cycleIndex * c) / c * frameCount;
        const double frame = std::floor(position + kFrameTolerance);
        next = std::min(next, cycleIndex * c + (frame + 1) * c / frameCount);
    }
    if (!std::isfinite(next))
        return std::nullopt;
    return next;
}

ImageSequenceLayer::ImageSequenceLayer(QList<QImage> images, std::optional<double> duration,
    std::optional<float> repeatCount, bool removesOnCompletion,
    std::shared_ptr<ImageSequenceDelegate> delegate, platform::Scheduler &scheduler,
    QWidget *parent)
    : QWidget(parent), m_images(std::move(images)), m_removesOnCompletion(removesOnCompletion),
      m_delegate(std::move(delegate)), m_scheduler(scheduler),
      m_start(scheduler.clock().monotonic())
{
    m_timing.frameCount
        = int(std::min<qsizetype>(m_images.size(), std::numeric_limits<int>::max()));
    m_timing.duration = duration.value_or(ImageSequenceTiming::defaultDuration(m_images.size()));
    m_timing.repeatCount = repeatCount.value_or(std::numeric_limits<float>::infinity());

    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
    m_shown = m_timing.frameAt(0);
    if (m_delegate) {
        m_scheduler.async(this, [this] {
            if (m_started)
                return;
            m_started = true;
            m_delegate->animationDidStart();
        });
    }
    tick();
    // A layer lives inside its host; without one it stays an unshown widget.
    if (parent)
        show();
}

ImageSequenceLayer::~ImageSequenceLayer()
{
    m_scheduler.cancel(m_wake);
    if (m_delegate && m_started && !m_finished)
        m_delegate->animationDidStop(false);
}

void ImageSequenceLayer::tick()
{
    m_wake = 0;
    const double elapsed = m_scheduler.clock().monotonic() - m_start;
    std::optional<int> frame = m_timing.frameAt(elapsed);
    const bool finished = m_timing.isFinished(elapsed);
    if (finished && m_removesOnCompletion)
        frame.reset();
    if (frame != m_shown) {
        m_shown = frame;
        update();
    }
    if (finished) {
        if (!m_finished) {
            m_finished = true;
            if (m_delegate) {
                // The delegate's stop may destroy this layer and drop its hold on the delegate:
                // hold it here until the call returns, and touch nothing of the layer after.
                const std::shared_ptr<ImageSequenceDelegate> delegate = m_delegate;
                // The start is always reported before the stop.
                if (!m_started) {
                    m_started = true;
                    delegate->animationDidStart();
                }
                delegate->animationDidStop(true);
            }
        }
        return;
    }
    scheduleWake(elapsed);
}

double ImageSequenceLayer::displayFrameInterval() const
{
    const QScreen *s = screen();
    const double rate = s ? s->refreshRate() : 0;
    return 1.0 / (rate >= 1 && std::isfinite(rate) ? rate : kFallbackRefreshRate);
}

void ImageSequenceLayer::scheduleWake(double elapsed)
{
    const double end = m_timing.activeDuration();
    std::optional<double> next;
    if (isVisible()) {
        next = m_timing.nextChange(elapsed);
        // Frames shorter than the display's are skipped: one wake-up per display frame at
        // most, except that the end comes on time.
        const double interval = displayFrameInterval();
        if (next && *next < elapsed + interval - kEndTolerance)
            next = std::min(elapsed + interval, end);
    } else if (std::isfinite(end)) {
        // Nothing to draw while hidden; only the end, so that the completion is not late.
        next = end;
    }
    if (next)
        m_wake = m_scheduler.after(std::max(0.0, *next - elapsed), this, [this] { tick(); });
}

void ImageSequenceLayer::restartWake()
{
    m_scheduler.cancel(m_wake);
    m_wake = 0;
    // The completion may destroy the layer: never from inside a show or hide event.
    if (!m_finished && m_timing.isFinished(m_scheduler.clock().monotonic() - m_start)) {
        m_wake = m_scheduler.async(this, [this] { tick(); });
        return;
    }
    // The frame now follows from the clock, however long the layer was hidden.
    tick();
}

void ImageSequenceLayer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    restartWake();
}

void ImageSequenceLayer::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!m_finished)
        restartWake();
}

void ImageSequenceLayer::paintEvent(QPaintEvent *)
{
    if (!m_shown || *m_shown >= m_images.size())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), m_images[*m_shown]);
}

bool ImageSequenceLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

} // namespace kestrin
