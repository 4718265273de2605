#include "Kestrin/controls/ImageSequence.h"

namespace kestrin {

ImageSequence::SequenceDelegate::SequenceDelegate(
    std::function<void()> completion, QObject *context, platform::Scheduler &scheduler)
    : m_completion(std::move(completion)), m_context(context), m_hasContext(context != nullptr),
      m_scheduler(scheduler)
{
}

void ImageSequence::SequenceDelegate::animationDidStop(bool finished)
{
    logger().debug("animationDidStop");
    if (!m_completion || (m_hasContext && !m_context))
        return;
    if (finished) {
        // The completion may destroy the sequence, and this delegate and the function with it:
        // run a copy, whose captures live until it returns.
        const auto completion = m_completion;
        completion();
        return;
    }
    // Stopped early: the layer is going away, maybe with its owner half destroyed. Call back
    // on a later turn, and only if the caller's context is still there then.
    m_scheduler.async(m_context, m_completion);
}

const platform::Logger &ImageSequence::logger()
{
    static const platform::Logger log(QStringLiteral("ImageSequence"));
    return log;
}

ImageSequence::ImageSequence(QList<QImage> keyFrames, std::optional<double> duration,
    std::optional<float> repeatCount, bool removesOnCompletion, QObject *context,
    std::function<void()> completion, platform::Scheduler &scheduler, QWidget *parent)
    : QWidget(parent), m_keyFrames(std::move(keyFrames)), m_duration(duration),
      m_repeatCount(repeatCount), m_removesOnCompletion(removesOnCompletion),
      m_scheduler(scheduler),
      m_delegate(std::make_shared<SequenceDelegate>(std::move(completion), context, scheduler))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    if (m_keyFrames.isEmpty())
        logger().fault("ImageSequence received zero keyFrames.");
}

ImageSequence::~ImageSequence()
{
    // The layer tells the delegate it stopped early; that goes through the queue.
    delete m_layer;
}

void ImageSequence::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_layer)
        return;
    m_layer = new ImageSequenceLayer(m_keyFrames, m_duration, m_repeatCount, m_removesOnCompletion,
        m_delegate, m_scheduler, this);
}

} // namespace kestrin
