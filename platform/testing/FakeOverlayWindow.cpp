/*
 * Test overlay window that keeps its frame and shown state in memory, logs each call in calls, and
 * counts repaints and raises instead of drawing on screen. Content is either a widget, which it
 * deletes when replaced or destroyed, or a paint callback; setting one drops the other. While the
 * window is opaque, show, update and setTranslucent(false) recompute the shape mask from render,
 * which paints the content into an image of the frame's size.
 */
#include "platform/testing/FakeOverlayWindow.h"

#include <QPainter>

namespace platform::testing {

FakeOverlayWindow::FakeOverlayWindow(QObject *parent) : OverlayWindow(parent)
{
}

FakeOverlayWindow::~FakeOverlayWindow()
{
    // Deleting through data() does nothing when the pointer is already null.
    delete m_content.data();
}

bool FakeOverlayWindow::show(const QRectF &globalFrame)
{
    calls << Call::Show;
    // A refused show records the call and emits showRefused, but leaves the frame and shown state
    // as they were.
    if (refuseShow) {
        emit showRefused();
        return false;
    }
    // Only a change of size counts as a repaint; moving to a new origin at the same size does not.
    if (globalFrame.size() != m_frame.size())
        ++repaintCount;
    m_frame = globalFrame;
    m_shown = true;
    everShown = true;
    shownFrames << globalFrame;
    // Each successful show counts as one raise.
    ++raiseCount;
    if (!m_translucent)
        updateShapeMask();
    return true;
}

void FakeOverlayWindow::hide()
{
    calls << Call::Hide;
    m_shown = false;
}

void FakeOverlayWindow::moveTo(const QPointF &globalOrigin)
{
    calls << Call::Move;
    moves << globalOrigin;
    m_frame.moveTopLeft(globalOrigin);
}

void FakeOverlayWindow::setFrame(const QRectF &globalFrame)
{
    calls << Call::SetFrame;
    if (globalFrame.size() != m_frame.size()) {
        ++repaintCount;
        if (m_content)
            m_content->resize(globalFrame.size().toSize());
    }
    m_frame = globalFrame;
}

void FakeOverlayWindow::setContentWidget(QWidget *widget)
{
    // Passing the widget that is already set keeps it; any other widget replaces the old one,
    // which is deleted.
    if (m_content && m_content != widget)
        delete m_content.data();
    m_paint = nullptr;
    m_content = widget;
    if (widget)
        widget->resize(m_frame.size().toSize());
}

void FakeOverlayWindow::setPaintCallback(PaintCallback paint)
{
    delete m_content.data();
    m_content = nullptr;
    m_paint = std::move(paint);
}

void FakeOverlayWindow::update()
{
    calls << Call::Update;
    ++repaintCount;
    if (!m_translucent)
        updateShapeMask();
}

void FakeOverlayWindow::updateShapeMask()
{
    calls << Call::UpdateShapeMask;
    if (m_translucent) {
        m_mask = QRegion();
        return;
    }
    m_mask = shapeMaskFromImage(render());
}

void FakeOverlayWindow::updateShapeMask(const QImage &drawing, const QRect &drawn)
{
    calls << Call::UpdateShapeMask;
    // While translucent, this overload leaves the current mask as it is rather than clearing it
    // the way the no-argument overload does.
    if (!m_translucent)
        m_mask = shapeMaskInPoints(
            shapeMaskPixelsFromImage(drawing, drawn), drawing.devicePixelRatio());
}

void FakeOverlayWindow::setTranslucent(bool translucent)
{
    if (m_translucent == translucent)
        return;
    m_translucent = translucent;
    if (translucent)
        m_mask = QRegion();
    else
        updateShapeMask();
    emit translucencyChanged(translucent);
}

QImage FakeOverlayWindow::render() const
{
    const QSize size = m_frame.size().toSize();
    // An empty frame gives a null image.
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (m_content) {
        m_content->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    } else if (m_paint) {
        QPainter painter(&image);
        m_paint(painter, m_frame.size());
    }
    // Converted from premultiplied to plain ARGB before it is returned.
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace platform::testing
