/*
 * Shows a flip-book of images through a scheduler. The constructor checks its inputs and schedules
 * start() after kStartDelay. start() resets to the first frame and installs one repeating timer.
 * Each update() advances a frame until the last, then cancels the timer. Frames reach the sink as
 * async scheduler work, which reads the current index only when it runs.
 */
#include "Kestrin/media/MacAppIconKeyFrameAnimationHelper.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include <cmath>

namespace kestrin {

const platform::Logger &MacAppIconKeyFrameAnimationHelper::logger()
{
    static const platform::Logger logger(QStringLiteral("MacAppIconKeyFrameAnimationHelper"));
    return logger;
}

void MacAppIconKeyFrameAnimationHelper::setApplicationIcon(const QImage &image)
{
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(image)));
}

MacAppIconKeyFrameAnimationHelper::MacAppIconKeyFrameAnimationHelper(QList<QImage> keyFrameImages,
    double duration, platform::Scheduler *scheduler, IconSink sink, QObject *parent)
    : QObject(parent), m_keyFrameImages(std::move(keyFrameImages)), m_duration(duration),
      m_scheduler(scheduler), m_sink(std::move(sink))
{
    if (m_keyFrameImages.isEmpty()) {
        logger().error("Unable to animate the app icon: there are no key frame images.");
        return;
    }
    if (!std::isfinite(duration) || duration < 0) {
        logger().error("Unable to animate the app icon: duration %f is not usable.", duration);
        return;
    }
    m_usable = true;
    // With 10 images over 2.0 seconds, frames are 0.2 seconds apart.
    m_timerInterval = duration / double(m_keyFrameImages.size());
    m_scheduler->after(kStartDelay, this, [this] { start(); });
}

MacAppIconKeyFrameAnimationHelper::~MacAppIconKeyFrameAnimationHelper()
{
    m_scheduler->cancel(m_timer);
}

void MacAppIconKeyFrameAnimationHelper::start()
{
    if (!m_usable)
        return;
    m_currentFrame = 0;
    showCurrentFrame();
    // Cancelling any earlier timer keeps a restart from leaving two timers stepping frames.
    m_scheduler->cancel(m_timer);
    m_timer = m_scheduler->every(m_timerInterval, this, [this] { update(); });
    showCurrentFrame();
}

void MacAppIconKeyFrameAnimationHelper::update()
{
    // With 3 images, the ticks show frames 1 and 2. The third tick finds 2 ≥ 2 and cancels, so the
    // last frame stays.
    if (m_currentFrame >= m_keyFrameImages.size() - 1) {
        m_scheduler->cancel(m_timer);
        m_timer = 0;
        return;
    }
    ++m_currentFrame;
    showCurrentFrame();
}

void MacAppIconKeyFrameAnimationHelper::showCurrentFrame()
{
    // The frame is read when the work runs, so a step that lands first shows its own frame.
    m_scheduler->async(this, [this] {
        // The index is checked here because the work runs later than it was queued.
        if (m_sink && m_currentFrame >= 0 && m_currentFrame < m_keyFrameImages.size())
            m_sink(m_keyFrameImages[m_currentFrame]);
    });
}

} // namespace kestrin
