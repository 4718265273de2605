/*
 * Shows a frameless, click-through overlay at a frame given in global points. OverlayHost paints
 * either a paint callback's drawing, cached until invalidated, or a content widget.
 * QtOverlayWindow converts the frame to root pixels through the screens service and then to a
 * toolkit position. Unless the overlay is translucent, it cuts a window shape from the rendered
 * drawing and re-cuts it only when the shape's pixels or scale change. show must come first: it
 * creates the native window, and later moves go through moveNative only while shown.
 */
#include "platform/qt/QtOverlayWindow.h"

#include "platform/desktop/Screens.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace platform {

// The top-level widget of an overlay: paints a paint callback's drawing from a cached image
// (repainted only when the owner says the drawing changed) or holds the content widget.
class OverlayHost final : public QWidget
{
public:
    // The flags and attributes together keep the window out of window-manager handling, focus and
    // input, so showing it never takes activation from other windows.
    OverlayHost()
        : QWidget(nullptr,
            Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint
                | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput
                | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_X11DoNotAcceptFocus);
        setAttribute(Qt::WA_AlwaysStackOnTop);
        setFocusPolicy(Qt::NoFocus);
        setWindowTitle(QStringLiteral("Overlay"));
    }

    void setContent(QWidget *widget)
    {
        // Passing the current widget again keeps it rather than deleting it.
        if (m_content && m_content != widget)
            delete m_content.data();
        m_content = widget;
        // A content widget and a paint callback are exclusive, and the cache belongs to the
        // callback.
        m_paint = nullptr;
        m_cache = QImage();
        if (widget) {
            widget->setParent(this);
            widget->setGeometry(rect());
            widget->setAttribute(Qt::WA_TransparentForMouseEvents);
            widget->show();
        }
        QWidget::update();
    }

    void setPaint(OverlayWindow::PaintCallback paint)
    {
        if (m_content)
            delete m_content.data();
        m_content = nullptr;
        m_paint = std::move(paint);
        m_cache = QImage();
        QWidget::update();
    }

    QWidget *content() const { return m_content; }

    void invalidate()
    {
        m_cache = QImage();
        if (m_content)
            m_content->update();
        QWidget::update();
    }

    // The current drawing at the window's device pixel ratio.
    QImage drawing()
    {
        if (m_paint)
            return cachedPaint();
        const qreal ratio = devicePixelRatioF();
        // Example: a 200×100 host at ratio 1.5 gives a 300×150 image.
        QImage image((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        if (m_content)
            m_content->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_paint)
            return;
        QPainter painter(this);
        // Source composition copies alpha as it is, so translucent pixels replace what was there
        // instead of blending with it.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(), cachedPaint());
    }

    void resizeEvent(QResizeEvent *) override
    {
        // The cache is sized from the widget, so any resize makes it stale.
        m_cache = QImage();
        if (m_content)
            m_content->setGeometry(rect());
    }

private:
    const QImage &cachedPaint()
    {
        const qreal ratio = devicePixelRatioF();
        const QSize pixels = (QSizeF(size()) * ratio).toSize();
        // A ratio change, for instance after a move to another screen, also changes the pixel size
        // and forces a repaint.
        if (m_cache.isNull() || m_cache.size() != pixels) {
            m_cache = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            m_cache.setDevicePixelRatio(ratio);
            m_cache.fill(Qt::transparent);
            if (m_paint && !pixels.isEmpty()) {
                QPainter painter(&m_cache);
                painter.setRenderHint(QPainter::Antialiasing);
                // The image carries the device pixel ratio, so the callback draws in points inside
                // a size in points.
                m_paint(painter, QSizeF(size()));
            }
        }
        return m_cache;
    }

    QPointer<QWidget> m_content;
    OverlayWindow::PaintCallback m_paint;
    QImage m_cache;
};

QtOverlayWindow::QtOverlayWindow(const Screens *screens, Scheduler *scheduler, QObject *parent)
    : OverlayWindow(parent), m_screens(screens), m_scheduler(scheduler), m_host(new OverlayHost)
{
}

QtOverlayWindow::~QtOverlayWindow()
{
    // The host has no Qt parent, so this object owns it.
    delete m_host;
}

QWidget *QtOverlayWindow::hostWidget() const
{
    return m_host;
}

QRect QtOverlayWindow::pixelFrame(const QRectF &globalFrame) const
{
    if (m_screens)
        return m_screens->pixelsFromRect(globalFrame).toRect();
    // No screens service: the primary screen's bottom left is the origin, one pixel a point.
    const QScreen *primary = QGuiApplication::primaryScreen();
    const qreal height = primary ? primary->geometry().height() : 0;
    // Flips y from points (y up) to pixels (y down). Example: with a primary screen 1080 high, the
    // frame (100, 200, 300×50) becomes the pixel rect (100, 830, 300×50).
    return QRectF(globalFrame.x(), height - globalFrame.y() - globalFrame.height(),
        globalFrame.width(), globalFrame.height())
        .toRect();
}

bool QtOverlayWindow::show(const QRectF &globalFrame)
{
    const bool resize
        = !m_host->testAttribute(Qt::WA_WState_Created) || globalFrame.size() != m_frame.size();
    m_frame = globalFrame;
    if (!m_host->testAttribute(Qt::WA_WState_Created)) {
        m_host->resize(m_frame.size().toSize());
        // winId() creates the native window, so nativeWindowCreated runs before the first map.
        m_host->winId();
        nativeWindowCreated();
        // A shape cut before the native window existed is not on it.
        m_masked = false;
    }
    // An overlay that is already shown only updates its geometry and stacking.
    if (m_shown) {
        applyGeometry(resize);
        raise();
        return true;
    }
    m_host->resize(m_frame.size().toSize());
    m_host->move(toolkitOrigin(pixelFrame(m_frame)));
    // The shape is cut before show, so the first map already has it.
    refreshMask();
    m_host->show();
    // On refusal the overlay stays unshown and the host is hidden again.
    if (!afterMap()) {
        m_host->hide();
        emit showRefused();
        return false;
    }
    m_shown = true;
    // Qt may have placed the window by its own idea of the screens; the native side knows.
    moveNative(pixelFrame(m_frame).topLeft());
    raiseNow();
    return true;
}

void QtOverlayWindow::hide()
{
    if (!m_shown)
        return;
    m_shown = false;
    m_host->hide();
}

void QtOverlayWindow::moveTo(const QPointF &globalOrigin)
{
    // Only the origin changes, so the mask stays valid. An unshown overlay just records the frame,
    // which show applies later.
    m_frame.moveTopLeft(globalOrigin);
    if (m_shown)
        moveNative(pixelFrame(m_frame).topLeft());
}

void QtOverlayWindow::setFrame(const QRectF &globalFrame)
{
    const bool resize = globalFrame.size() != m_frame.size();
    m_frame = globalFrame;
    applyGeometry(resize);
}

void QtOverlayWindow::applyGeometry(bool resize)
{
    if (resize) {
        m_host->resize(m_frame.size().toSize());
        refreshMask();
    }
    // After mapping, moves go through moveNative. Before that, the host is placed at the toolkit
    // origin of the frame.
    if (m_shown)
        moveNative(pixelFrame(m_frame).topLeft());
    else
        m_host->move(toolkitOrigin(pixelFrame(m_frame)));
}

void QtOverlayWindow::setContentWidget(QWidget *widget)
{
    m_host->setContent(widget);
    refreshMask();
}

void QtOverlayWindow::setPaintCallback(PaintCallback paint)
{
    m_host->setPaint(std::move(paint));
    refreshMask();
}

QWidget *QtOverlayWindow::contentWidget() const
{
    return m_host->content();
}

void QtOverlayWindow::update()
{
    m_host->invalidate();
    refreshMask();
}

void QtOverlayWindow::updateShapeMask()
{
    refreshMask();
}

// Uses a drawing the caller has already rendered instead of rendering again.
void QtOverlayWindow::updateShapeMask(const QImage &drawing, const QRect &drawn)
{
    if (!m_translucent)
        cutMask(drawing, drawn);
}

void QtOverlayWindow::refreshMask()
{
    if (m_translucent) {
        // clearMask is called only when a mask was applied.
        if (m_masked)
            clearMask();
        m_masked = false;
        m_mask = QRegion();
        return;
    }
    cutMask(renderContent());
}

void QtOverlayWindow::cutMask(const QImage &drawing, const QRect &drawn)
{
    const QRegion pixels = shapeMaskPixelsFromImage(drawing, drawn);
    // Most frames of a tween that changes colour or width leave the shape as it was.
    if (m_masked && pixels == m_maskPixels && m_maskRatio == drawing.devicePixelRatio())
        return;
    m_maskPixels = pixels;
    m_maskRatio = drawing.devicePixelRatio();
    m_mask = shapeMaskInPoints(pixels, m_maskRatio);
    applyMask(m_mask, pixels);
    m_masked = true;
}

QImage QtOverlayWindow::renderContent()
{
    return m_host->drawing();
}

void QtOverlayWindow::raise()
{
    if (m_shown)
        raiseNow();
}

void QtOverlayWindow::setStacking(Stacking stacking)
{
    if (m_stacking == stacking)
        return;
    m_stacking = stacking;
    if (m_shown)
        raiseNow();
}

// Returns 0 before creation because calling winId() would create the native window as a side
// effect.
WId QtOverlayWindow::nativeWindow() const
{
    return m_host->testAttribute(Qt::WA_WState_Created) ? m_host->winId() : 0;
}

void QtOverlayWindow::moveNative(QPoint rootPixel)
{
    // The full-size rect is passed so the toolkit picks the screen by the frame's centre at the
    // new origin.
    m_host->move(toolkitOrigin(QRect(rootPixel, pixelFrame(m_frame).size())));
}

QPoint QtOverlayWindow::toolkitOrigin(const QRect &rootPixels)
{
    // The toolkit places a window through the screen holding its centre, so the whole frame goes.
    return screencoords::toolkitFromRootPixels(screencoords::toolkitScreens(), QRectF(rootPixels))
        .topLeft()
        .toPoint();
}

void QtOverlayWindow::applyMask(const QRegion &mask, const QRegion &)
{
    // Qt reads an empty mask as "no mask"; a pixel outside the window hides all of it instead.
    m_host->setMask(mask.isEmpty() ? QRegion(-1, -1, 1, 1) : mask);
}

void QtOverlayWindow::clearMask()
{
    m_host->clearMask();
}

void QtOverlayWindow::raiseNow()
{
    // Every stacking other than AboveAll lowers the window.
    if (m_stacking == Stacking::AboveAll)
        m_host->raise();
    else
        m_host->lower();
}

void QtOverlayWindow::setTranslucent(bool translucent)
{
    if (m_translucent == translucent)
        return;
    m_translucent = translucent;
    refreshMask();
    // Switching translucency changes both the shape and the painting, so the host is repainted.
    m_host->update();
    emit translucencyChanged(translucent);
}

std::unique_ptr<OverlayWindow> createQtOverlayWindow(
    const Screens *screens, Scheduler *scheduler, QObject *parent)
{
    return std::make_unique<QtOverlayWindow>(screens, scheduler, parent);
}

} // namespace platform
