#pragma once

#include "platform/desktop/OverlayWindow.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace platform {

class OverlayHost;

// The overlay as far as Qt alone can make it: a frameless, input-transparent, unfocusable tool
// window that stays on top. Used where Qt does not run on X11 (offscreen tests, Wayland, where
// the compositor always blends); the X11 overlay builds on it and adds what Qt cannot promise.
class QtOverlayWindow : public OverlayWindow
{
    Q_OBJECT
public:
    QtOverlayWindow(const Screens *screens, Scheduler *scheduler, QObject *parent = nullptr);
    ~QtOverlayWindow() override;

    bool show(const QRectF &globalFrame) override;
    void hide() override;
    bool isShown() const override { return m_shown; }
    QRectF frame() const override { return m_frame; }
    void moveTo(const QPointF &globalOrigin) override;
    void setFrame(const QRectF &globalFrame) override;
    void setContentWidget(QWidget *widget) override;
    void setPaintCallback(PaintCallback paint) override;
    QWidget *contentWidget() const override;
    void update() override;
    void updateShapeMask() override;
    void updateShapeMask(const QImage &drawing, const QRect &drawn) override;
    QRegion shapeMask() const override { return m_mask; }
    bool isTranslucent() const override { return m_translucent; }
    void raise() override;
    void setStacking(Stacking stacking) override;
    Stacking stacking() const override { return m_stacking; }
    WId nativeWindow() const override;

    // The top-level widget that carries the content (for tests and the X11 subclass).
    QWidget *hostWidget() const;
    // What the window shows now, drawn into an image of the window's size in points.
    QImage renderContent();

protected:
    // Hooks for the native side. The defaults are what Qt can do by itself.
    // After the host was shown: false refuses the show (the window is hidden again).
    virtual bool afterMap() { return true; }
    // The host widget's window was created (before it is first shown).
    virtual void nativeWindowCreated() { }
    // Moves the shown window to a root-pixel position (top left).
    virtual void moveNative(QPoint rootPixel);
    // Applies the mask, given in points and in the device pixels of the drawing it was cut from
    // (both in window coordinates); an empty region hides every pixel.
    virtual void applyMask(const QRegion &mask, const QRegion &pixels);
    // Removes any mask.
    virtual void clearMask();
    // Puts the window above (or below) the others now.
    virtual void raiseNow();

    void setTranslucent(bool translucent);
    const Screens *screens() const { return m_screens; }
    Scheduler *scheduler() const { return m_scheduler; }
    // The frame in root pixels (top left, size), through the screens service.
    QRect pixelFrame(const QRectF &globalFrame) const;
    // Where the toolkit must place a window to cover these root pixels.
    static QPoint toolkitOrigin(const QRect &rootPixels);

private:
    void applyGeometry(bool resize);
    void refreshMask();
    void cutMask(const QImage &drawing, const QRect &drawn = QRect());

    const Screens *m_screens;
    Scheduler *m_scheduler;
    OverlayHost *m_host;
    QRectF m_frame;
    QRegion m_mask;
    // The shape last applied, in the drawing's pixels.
    QRegion m_maskPixels;
    bool m_shown = false;
    qreal m_maskRatio = 1;
    bool m_masked = false;
    bool m_translucent = true;
    Stacking m_stacking = Stacking::AboveAll;
};

} // namespace platform
