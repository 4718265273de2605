#pragma once

#include "Kestrin/foundation/ImageSequenceLayer.h"

#include "platform/Logger.h"
#include "platform/Scheduler.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace kestrin {

// A flip-book: key frames played one after another on an image-sequence layer that fills this
// view, optionally repeated, with a completion when the animation stops. The view draws nothing
// itself; the layer starts its clock when the view is first shown. The completion runs only
// while its context lives, and never from inside a destructor: a sequence destroyed while
// playing delivers its stop on a later turn of the main queue.
class ImageSequence final : public QWidget
{
    Q_OBJECT
public:
    class SequenceDelegate final : public ImageSequenceDelegate
    {
    public:
        SequenceDelegate() = delete;
        SequenceDelegate(
            std::function<void()> completion, QObject *context, platform::Scheduler &scheduler);

        void animationDidStart() override { }
        void animationDidStop(bool finished) override;

    private:
        std::function<void()> m_completion;
        QPointer<QObject> m_context;
        bool m_hasContext;
        platform::Scheduler &m_scheduler;
    };

    static const platform::Logger &logger();

    // duration: seconds per cycle, by default one per whole 60 frames; repeatCount: by default
    // for ever.
    ImageSequence(QList<QImage> keyFrames, std::optional<double> duration,
        std::optional<float> repeatCount, bool removesOnCompletion, QObject *context,
        std::function<void()> completion, platform::Scheduler &scheduler,
        QWidget *parent = nullptr);
    ~ImageSequence() override;

    // The layer, once the view has been shown.
    ImageSequenceLayer *keyFrameLayer() const { return m_layer; }
    const std::shared_ptr<SequenceDelegate> &sequenceDelegate() const { return m_delegate; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QList<QImage> m_keyFrames;
    std::optional<double> m_duration;
    std::optional<float> m_repeatCount;
    bool m_removesOnCompletion;
    platform::Scheduler &m_scheduler;
    std::shared_ptr<SequenceDelegate> m_delegate;
    ImageSequenceLayer *m_layer = nullptr;
};

} // namespace kestrin
