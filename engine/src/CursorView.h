#pragma once

#include "engine/src/CursorDrawParams.h"

#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <QTransform>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class AnimatedReal;
class Animator;
class NotificationCenter;
class ScreenCapture;
class Scheduler;
} // namespace platform
namespace sonvel {
class SoundEffectPlayer;
}

namespace lumaro {

class CursorModel;
class MagnifierNSView;

// What the highlight view is handed.
struct CursorViewEnvironment
{
    platform::Scheduler *scheduler = nullptr;
    platform::Animator *animator = nullptr;
    platform::NotificationCenter *notifications = nullptr;
    // May be null (no warning sound).
    const sonvel::SoundEffectPlayer *sounds = nullptr;
    // The pre-flight of screen capture; null counts as not allowed.
    platform::ScreenCapture *capture = nullptr;
};

// The highlight's drawing: the lens, the band, the edge line with its shadow and glow, and the
// permission badge, with the attention, fade, tilt and click effects. One painter for the overlay
// and the settings preview. Settings are read from the model; the momentary states come in
// through the flag setters (the host binds them). Changes tween from what is on screen with the
// animation their transaction carried; nothing is drawn again on a pointer move.
class CursorView : public QWidget
{
    Q_OBJECT
public:
    static const QString kPresentSettingsNotification; // "presentSettingsNotification"
    static const QString
        kPresentTutorialPopoverNotification; // "presentTutorialPopoverNotification"
    static constexpr int kMaxFailedAttempts = 4;
    static constexpr double kTutorialDelay = 1.0;
    static constexpr float kWarningVolume = 0.25f;
    // Where the badge goes below the pointer when the pointer's image is unknown.
    static constexpr double kDefaultPointerHeight = 12;

    CursorView(CursorModel &model, const CursorViewEnvironment &environment, bool isPreview,
        QWidget *parent = nullptr);
    ~CursorView() override;

    // The bindings.
    void setLeftMouseDown(bool value);
    void setOtherMouseDown(bool value);
    void setRightMouseDown(bool value);
    void setMagnifying(bool value);
    void setCursorHidden(bool value);
    void setGainAttention(bool value);
    const CursorFlags &flags() const { return m_flags; }
    // How the view sets the magnifying binding back (after repeated attempts without capture).
    void setMagnifyingWriter(std::function<void(bool)> writer)
    {
        m_magnifyingWriter = std::move(writer);
    }

    // The image under the lens: the capture in the overlay, a demonstration image in the preview.
    void setLensImage(const QImage &image);
    MagnifierNSView &lens() const { return *m_lens; }

    // Drawing for a window without blending: only opaque pixels show, so the translucent band,
    // the glow and the shadows are left out and fades jump at their midpoint.
    void setShapeMasked(bool masked);
    bool isShapeMasked() const { return m_shapeMasked; }

    int magnifyingFailedAttempts() const { return m_failedAttempts; }
    const CursorDrawParams &targetParams() const { return m_target; }
    // What is on screen now, tweens included.
    CursorDrawParams shownParams() const;
    // Whether a tween runs.
    bool isAnimating() const;

    // Draws the highlight into the overlay's square of `size` points, all of it afresh.
    void paint(QPainter &painter, const QSizeF &size);
    // The drawing as the window shows it, at `devicePixelRatio`, from the frame cache. Only
    // what the last frame covered and this one covers is drawn again.
    QImage frameImage(qreal devicePixelRatio = 1.0);
    // The device pixels of frameImage()'s last frame that are not transparent lie in here.
    QRect frameBounds() const { return m_frameBounds; }
    // What decides the shape mask of the frame frameImage() gave last: its size, pixel ratio and
    // geometry; changes of colour alone leave it.
    QByteArray maskSignature() const { return m_frameMaskSignature; }

    // Cache statistics (glow and shadow images made so far).
    int blurRenders() const { return m_blurRenders; }
    // Tinted glow images made so far.
    int tintRenders() const { return m_tintRenders; }
    // Frames drawn so far by frameImage(), cached settled drawings not counted.
    int framesDrawn() const { return m_framesDrawn; }

signals:
    // The drawing changed (a repaint is due).
    void drawingChanged();
    // A paint is about to put `frame` on screen (or into a rendering); maskSignature() is its
    // own. Emitted before the frame reaches the window, so a shape cut from it here changes
    // together with it.
    void aboutToPaintFrame(const QImage &frame);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Animated;
    // What one drawing needs, worked out once.
    struct Scene
    {
        CursorDrawParams shown;
        double opacity = 1;
        QPointF centre;
        QTransform effects; // attention, tilts and click scale
        QTransform turn; // the shape's rotation
        QColor color;
        double lensRadius = 0;
    };

    std::optional<Scene> scene(const QSizeF &size) const;
    QRect drawnBounds(const Scene &scene, QSize pixels, qreal dpr);
    QRect boundsInPoints(const QRect &pixels, qreal dpr) const;
    QPainterPath lensClip(const Scene &scene) const;
    void paintLens(QPainter &painter, const Scene &scene);
    void paintDecorations(QPainter &painter, const Scene &scene);
    const QImage &lensMask(const Scene &scene, QSize pixels, qreal dpr);
    bool composeLens(QImage &frame, const Scene &scene, qreal dpr);
    void markLensDirty();
    QByteArray frameKey(const Scene &scene, QSize pixels, qreal dpr) const;
    QByteArray maskSignatureOf(const std::optional<Scene> &scene, QSize pixels, qreal dpr) const;

    void readSettings();
    void refresh();
    void markDirty(bool lookChanged = false);
    void tweensTicked();
    void redraw();
    void setFlag(bool CursorFlags::*flag, bool value);
    void magnifyingChanged(bool value);
    bool captureAllowed() const;
    const QImage &blurredEdge(
        const CursorDrawParams &target, double radius, const QColor &color, qreal dpr);
    const QImage &badgeImage(qreal dpr);

    CursorModel &m_model;
    CursorViewEnvironment m_env;
    bool m_isPreview;
    CursorStyle m_style;
    CursorFlags m_flags;
    CursorDrawParams m_target;
    std::unique_ptr<Animated> m_shown;
    // The tweened values the drawing uses, read from m_shown when the drawing is marked dirty (at
    // every animation tick). A frame drawn between two ticks, for a new capture or an exposure,
    // then shows the same geometry as the layers and the shape cut at the last tick, where
    // reading the tweens afresh would draw a moment later than they.
    CursorDrawParams m_drawn;
    // The target geometry the blurred images of m_drawn are made for.
    CursorDrawParams m_drawnBlurTarget;
    // The animator's time of the last reading: every tween of one tick reports its change, and
    // the first report reads them all (the animator gives all of them the tick's own time).
    double m_tweensReadAt = -1;
    // Set while a change hands the tweens their targets: their reports wait for all of them.
    bool m_settingTargets = false;
    std::unique_ptr<MagnifierNSView> m_lens;
    std::function<void(bool)> m_magnifyingWriter;
    int m_failedAttempts = 0;
    bool m_shapeMasked = false;
    bool m_badgeRequested = false;

    // Frame cache: the whole drawing, redrawn only after a change. Outside m_frameBounds it is
    // transparent, so a new frame clears and draws only that rectangle and its own.
    QImage m_frame;
    QRect m_frameBounds;
    bool m_dirty = true;
    int m_framesDrawn = 0;
    QByteArray m_frameMaskSignature;
    // What the window may still show of earlier frames, in points: a repaint covers it and the
    // next frame's bounds, nothing else.
    QRect m_onScreen;
    // Everything over the lens, kept while only the lens changes.
    QImage m_decorations;
    bool m_decorationsDirty = true;
    // Settled drawings without the lens, by everything they depend on.
    static constexpr int kFrameCacheSize = 6;
    struct CachedFrame
    {
        QImage image;
        QRect bounds;
    };
    QHash<QByteArray, CachedFrame> m_frameCache;
    QImage m_lensMask;
    QByteArray m_lensMaskKey;
    QRect m_lensMaskBounds;
    // Blurred edge lines (glow, shadow) by geometry, radius, colour and pixel ratio.
    QHash<QByteArray, QImage> m_blurCache; // alpha, by geometry, radius and pixel ratio
    static constexpr qsizetype kTintCacheBytes = 8 << 20;
    QHash<QByteArray, QImage> m_tintCache; // the same, coloured
    qsizetype m_tintBytes = 0;
    QImage m_tintScratch;
    QImage m_badge;
    qreal m_badgeRatio = 0;
    int m_blurRenders = 0;
    int m_tintRenders = 0;
};

} // namespace lumaro
