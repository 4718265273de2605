/*
 * Plays a bundled video silently and endlessly into a video sink, keeps the latest frame, and
 * paints it scaled to cover the widget at the fade's opacity. Each new frame from the sink goes
 * through takeFrame, which drops the cached image and asks for a repaint. paintEvent then converts
 * that frame to an image once. showEvent starts the fade (first show only) and playback, and
 * hideEvent pauses playback.
 */
#include "Kestrin/media/LoopingVideoPlayer.h"

#include <QMediaPlayer>
#include <QPainter>
#include <QUrl>
#include <QVideoSink>

namespace kestrin {

LoopingVideoPlayer::LoopingVideoPlayer(const platform::Bundle &bundle, const QString &fileName,
    const QString &fileExtension, bool fadeInAnimation, platform::Animator *animator,
    QWidget *parent)
    : QWidget(parent), m_fileName(fileName), m_fileExtension(fileExtension),
      m_fadeInAnimation(fadeInAnimation), m_player(new QMediaPlayer(this)),
      m_sink(new QVideoSink(this)),
      m_fade(new platform::AnimatedReal(animator, fadeInAnimation ? 0.0 : 1.0, this))
{
    // Painting does not always cover the widget: nothing is drawn without a frame, and the fade
    // draws below full opacity.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // No audio output is attached: the player is silent by construction.
    m_player->setVideoSink(m_sink);
    m_player->setLoops(QMediaPlayer::Infinite);
    // An empty path means the bundle lacks the file, so the source stays unset and showEvent never
    // calls play.
    const QString path = bundle.resourcePath(fileName + QLatin1Char('.') + fileExtension);
    if (!path.isEmpty())
        m_player->setSource(QUrl::fromLocalFile(path));
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &LoopingVideoPlayer::takeFrame);
    connect(m_fade, &platform::AnimatedReal::changed, this, qOverload<>(&QWidget::update));
}

LoopingVideoPlayer::~LoopingVideoPlayer()
{
    // Frames still queued for the sink must not reach a half-destroyed widget.
    m_sink->disconnect(this);
    m_player->stop();
}

QRectF LoopingVideoPlayer::aspectFillRect(QSizeF frame, QRectF bounds)
{
    if (frame.isEmpty() || bounds.isEmpty())
        return {};
    // The larger ratio makes the frame cover both sides. For example, a 1920×1080 frame in 100×100
    // bounds gives ratios 0.052 and 0.093, so the frame is drawn 177.8×100 at x = −38.9.
    const double scale = std::max(bounds.width() / frame.width(), bounds.height() / frame.height());
    const QSizeF size = frame * scale;
    return QRectF(bounds.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

QRectF LoopingVideoPlayer::videoRect() const
{
    if (!m_frame.isValid())
        return {};
    return aspectFillRect(QSizeF(m_frame.size()), QRectF(rect()));
}

void LoopingVideoPlayer::takeFrame(const QVideoFrame &frame)
{
    if (!frame.isValid())
        return;
    m_frame = frame;
    // Clearing the image makes the next paint convert this frame, so a frame that is never painted
    // is never converted.
    m_image = QImage();
    update();
    emit frameArrived();
}

void LoopingVideoPlayer::paintEvent(QPaintEvent *)
{
    if (!m_frame.isValid())
        return;
    if (m_image.isNull())
        m_image = m_frame.toImage();
    if (m_image.isNull())
        return;
    QPainter painter(this);
    // The aspect-fill rectangle overflows the widget on one axis; the clip crops it.
    painter.setClipRect(rect());
    painter.setOpacity(std::clamp(m_fade->value(), 0.0, 1.0));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(videoRect(), m_image);
}

void LoopingVideoPlayer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_shown limits the fade to the first show, so a later show only resumes playback.
    if (!m_shown) {
        m_shown = true;
        if (m_fadeInAnimation)
            m_fade->setTarget(1.0, fadeAnimation());
    }
    if (!m_player->source().isEmpty())
        m_player->play();
}

void LoopingVideoPlayer::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_player->pause();
}

} // namespace kestrin
