#pragma once

#include "platform/Scheduler.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <memory>
#include <optional>

namespace kestrin {

// Told when a sequence starts playing and when it stops: finished is false when the layer goes
// away before the sequence has run to its end.
class ImageSequenceDelegate
{
public:
    virtual ~ImageSequenceDelegate() = default;
    virtual void animationDidStart() = 0;
    virtual void animationDidStop(bool finished) = 0;
};

// When each key frame shows: frames take equal shares of a cycle, without blending, and after
// the last repetition the end state stays (fill forwards).
struct ImageSequenceTiming
{
    int frameCount = 0;
    // Seconds per cycle as given; 0 (or less, or not a number) plays a cycle in
    // kZeroDurationCycle seconds.
    double duration = 0;
    // Cycles to play; fractions stop part-way, infinity never stops, 0 or less plays once.
    float repeatCount = 1;

    static constexpr double kZeroDurationCycle = 0.25;
    // Without a given duration: one second per whole 60 images (30 images: 0).
    static double defaultDuration(qsizetype imageCount) { return double(imageCount / 60); }

    double cycle() const;
    // Seconds until the end; infinity for ever.
    double activeDuration() const;
    // The frame shown `elapsed` seconds after the start; after the end, the end frame.
    // Nothing without frames.
    std::optional<int> frameAt(double elapsed) const;
    // The next moment after `elapsed` at which the frame changes or the sequence ends.
    std::optional<double> nextChange(double elapsed) const;
    bool isFinished(double elapsed) const;
};

// A child widget that fills its parent and flips through key frames stretched to its size.
// Time comes from the scheduler's clock; it wakes only when the shown frame changes (at most
// once per display frame, skipping frames shorter than that) or the sequence ends. While hidden
// it wakes only at the end; shown again, it shows the frame the clock gives. After the end it
// keeps the last frame shown, or shows nothing when removesOnCompletion is set.
class ImageSequenceLayer : public QWidget
{
public:
    static constexpr int kAutoresizingMask = 18; // width and height follow the parent
    // Where the screen does not say how often it refreshes.
    static constexpr double kFallbackRefreshRate = 60;

    // duration: seconds per cycle, by default ImageSequenceTiming::defaultDuration(images);
    // repeatCount: by default for ever. The delegate is held until the layer goes away.
    ImageSequenceLayer(QList<QImage> images, std::optional<double> duration,
        std::optional<float> repeatCount, bool removesOnCompletion,
        std::shared_ptr<ImageSequenceDelegate> delegate, platform::Scheduler &scheduler,
        QWidget *parent);
    ~ImageSequenceLayer() override;

    const QList<QImage> &images() const { return m_images; }
    double duration() const { return m_timing.duration; }
    float repeatCount() const { return m_timing.repeatCount; }
    bool removesOnCompletion() const { return m_removesOnCompletion; }
    const ImageSequenceTiming &timing() const { return m_timing; }

    // The key frame on screen (as of the last wake-up while hidden); nothing without frames or
    // once removed on completion.
    std::optional<int> currentFrame() const { return m_shown; }
    bool isFinished() const { return m_finished; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void tick();
    void scheduleWake(double elapsed);
    void restartWake();
    double displayFrameInterval() const;

    QList<QImage> m_images;
    ImageSequenceTiming m_timing;
    bool m_removesOnCompletion;
    std::shared_ptr<ImageSequenceDelegate> m_delegate;
    platform::Scheduler &m_scheduler;
    double m_start;
    std::optional<int> m_shown;
    bool m_started = false;
    bool m_finished = false;
    platform::TaskId m_wake = 0;
};

} // namespace kestrin
