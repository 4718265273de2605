#pragma once

#include "platform/Logger.h"
#include "platform/Scheduler.h"

#include <QImage>
#include <QList>
#include <QObject>

#include <functional>

namespace kestrin {

// Plays a flip-book on the application's icon: one second after creation it steps through the
// images at an even pace (duration ÷ count apart) and stops on the last. Destroying the helper
// stops it; a host that wants it to run to the end on its own parents it to the application.
class MacAppIconKeyFrameAnimationHelper final : public QObject
{
    Q_OBJECT
public:
    // Where frames go. The window icon stands for the dock tile.
    using IconSink = std::function<void(const QImage &)>;
    static void setApplicationIcon(const QImage &image);

    static constexpr double kStartDelay = 1.0;

    // An empty list, or a duration that is negative or not finite, logs one error and leaves
    // the helper idle.
    MacAppIconKeyFrameAnimationHelper(QList<QImage> keyFrameImages, double duration,
        platform::Scheduler *scheduler, IconSink sink = setApplicationIcon,
        QObject *parent = nullptr);
    ~MacAppIconKeyFrameAnimationHelper() override;

    const QList<QImage> &keyFrameImages() const { return m_keyFrameImages; }
    double duration() const { return m_duration; }
    double timerInterval() const { return m_timerInterval; }
    int currentFrame() const { return m_currentFrame; }
    bool isRunning() const { return m_timer != 0; }

    // Restarts from the first frame with a single timer.
    void start();
    // One step of the timer.
    void update();

    static const platform::Logger &logger();

private:
    void showCurrentFrame();

    QList<QImage> m_keyFrameImages;
    double m_duration;
    double m_timerInterval = 0;
    platform::Scheduler *m_scheduler;
    IconSink m_sink;
    platform::TaskId m_timer = 0;
    int m_currentFrame = 0;
    bool m_usable = false;
};

} // namespace kestrin
