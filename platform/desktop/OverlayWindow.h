#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QSizeF>
#include <QWindow>

#include <functional>
#include <memory>

class QImage;
class QPainter;
class QWidget;

namespace platform {

class Scheduler;
class Screens;

// A frameless window that floats above everything else and lets every click through: the layer
// the pointer highlight and other drawn overlays live in.
//
// Geometry is in global coordinates: origin at the bottom left of the primary screen, y up, in
// points. The window is never focused, is present on every workspace and never appears in a
// taskbar or window switcher.
//
// What shows through depends on the desktop: with a compositing manager the window is
// translucent (every alpha level blends); without one, only what is drawn at or above
// kMaskAlphaThreshold shows, through a shape mask cut to the drawing; the rest of the window is
// absent and the windows beneath show through it. Owners that draw soft effects read
// isTranslucent() and may leave them out.
class OverlayWindow : public QObject
{
    Q_OBJECT
public:
    // Painting into the window's own coordinates: origin top left, y down, points; `size` is the
    // window's size in points. Called whenever the content must be repainted (never on a move).
    using PaintCallback = std::function<void(QPainter &painter, const QSizeF &size)>;

    enum class Stacking {
        AboveAll, // re-raised over other windows (never over a full-screen locker)
        BelowAll, // kept under other windows and never raised
    };

    // Without a compositor a pixel is drawn when its alpha is at least this (of 255): fades jump
    // at their midpoint, fainter drawing is left out.
    static constexpr int kMaskAlphaThreshold = 128;

    using QObject::QObject;
    ~OverlayWindow() override = default;

    // Maps the window at `globalFrame` and raises it. Returns false, and leaves the window hidden,
    // when its input region could not be made empty: a window on top that swallowed clicks would
    // lock the user out. Showing an already shown window moves it and raises it again.
    virtual bool show(const QRectF &globalFrame) = 0;
    virtual void hide() = 0;
    virtual bool isShown() const = 0;

    // The last frame given, whether shown or not.
    virtual QRectF frame() const = 0;
    // Moves the window without repainting it (its size is unchanged).
    virtual void moveTo(const QPointF &globalOrigin) = 0;
    // Moves and resizes; a change of size repaints.
    virtual void setFrame(const QRectF &globalFrame) = 0;

    // The content: either a widget, which the window takes over (it becomes the window's child
    // and fills it; the window deletes it), or a paint callback. Setting one replaces the other.
    virtual void setContentWidget(QWidget *widget) = 0;
    virtual void setPaintCallback(PaintCallback paint) = 0;
    virtual QWidget *contentWidget() const = 0;

    // Repaints the content (a paint callback's drawing, or the whole content widget) and, when
    // shape-masked, cuts the mask anew from what was drawn.
    virtual void update() = 0;
    // Cuts the shape mask anew from what the content draws now. Call it after the content
    // widget repainted itself (its own update() does not reach the window). Does nothing while
    // translucent.
    virtual void updateShapeMask() = 0;
    // Cuts the shape mask from `drawing`: the whole window as the content is about to paint it,
    // in device pixels with its devicePixelRatio set; its pixels that are not transparent lie
    // inside `drawn` (a null rectangle: anywhere). For a content widget that paints from a
    // frame of its own: called from its paint, before the frame reaches the screen, the shape
    // changes together with what shows through it. Does nothing while translucent, nor when
    // the shape is the one the window has.
    virtual void updateShapeMask(const QImage &drawing, const QRect &drawn) = 0;
    // The current shape mask in window coordinates (points); empty while translucent.
    virtual QRegion shapeMask() const = 0;

    // True while a compositing manager runs and the window blends; false while shape-masked.
    // Follows a compositor starting or stopping (translucencyChanged()).
    virtual bool isTranslucent() const = 0;

    // Asks for the window to be put above other windows: done at most once per display frame,
    // and never above a full-screen override-redirect window (a screen locker).
    virtual void raise() = 0;
    virtual void setStacking(Stacking stacking) = 0;
    virtual Stacking stacking() const = 0;

    // The native window (an X window id), for capturing what lies beneath it; 0 before the first
    // show.
    virtual WId nativeWindow() const = 0;

signals:
    void translucencyChanged(bool translucent);
    // A show() was refused (the input region could not be emptied).
    void showRefused();
};

// The shape mask for an image drawn for the window: every pixel whose alpha reaches
// OverlayWindow::kMaskAlphaThreshold, as rectangles in the image's own pixels. Only `drawn` is
// read where it is given: the image is transparent outside it.
QRegion shapeMaskPixelsFromImage(const QImage &image, const QRect &drawn = QRect());
// A mask in device pixels taken to device-independent coordinates at `ratio`, rounded outwards
// so that no drawn pixel falls outside it. Only for reporting and for toolkits that take masks
// in points: at a fractional ratio the trip back to pixels would show pixels never drawn.
QRegion shapeMaskInPoints(const QRegion &pixels, qreal ratio);
// Both of the above: the mask of an image in its device-independent coordinates (its
// devicePixelRatio is honoured).
QRegion shapeMaskFromImage(const QImage &image);

// The overlay of the running desktop: the X11 one when Qt runs on xcb, otherwise a Qt-only
// window (offscreen, other platforms) that keeps the same contract as far as Qt can. `screens`
// converts global frames; `scheduler` paces raising to display frames.
std::unique_ptr<OverlayWindow> createOverlayWindow(
    const Screens *screens, Scheduler *scheduler, QObject *parent = nullptr);

} // namespace platform
