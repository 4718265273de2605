#pragma once

#include "platform/Animation.h"
#include "platform/Bundle.h"

#include <QImage>
#include <QVideoFrame>
#include <QWidget>

class QMediaPlayer;
class QVideoSink;

namespace kestrin {

// A short video from the host's resource bundle as a silent, endlessly repeating background
// that fills the widget (cropped to keep its aspect), optionally fading in. Playback and the
// fade start when the widget is first shown; playback pauses while it is hidden. A file the
// bundle does not hold shows nothing.
class LoopingVideoPlayer final : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kFadeDuration = 1.0;
    static platform::Animation fadeAnimation()
    {
        return platform::Animation::timingCurve(0.87, 0, 0.13, 1, kFadeDuration);
    }

    LoopingVideoPlayer(const platform::Bundle &bundle, const QString &fileName,
        const QString &fileExtension, bool fadeInAnimation, platform::Animator *animator,
        QWidget *parent = nullptr);
    ~LoopingVideoPlayer() override;

    QString fileName() const { return m_fileName; }
    QString fileExtension() const { return m_fileExtension; }
    bool fadeInAnimation() const { return m_fadeInAnimation; }

    QMediaPlayer *player() const { return m_player; }
    // The opacity the video is drawn with now.
    double opacity() const { return m_fade->value(); }
    bool hasFrame() const { return m_frame.isValid(); }
    // Where the current frame is drawn in the widget; empty without a frame.
    QRectF videoRect() const;

    // The rectangle of a `frame`-sized picture scaled to cover `bounds`, centred.
    static QRectF aspectFillRect(QSizeF frame, QRectF bounds);

signals:
    // A new video frame arrived (tests wait on these).
    void frameArrived();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void takeFrame(const QVideoFrame &frame);

    QString m_fileName;
    QString m_fileExtension;
    bool m_fadeInAnimation;
    bool m_shown = false;
    QMediaPlayer *m_player;
    QVideoSink *m_sink;
    platform::AnimatedReal *m_fade;
    QVideoFrame m_frame;
    // The current frame converted once, on its first paint.
    QImage m_image;
};

} // namespace kestrin
