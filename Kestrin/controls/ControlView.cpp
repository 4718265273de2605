/*
 * A base widget that repaints when its environment changes and draws through an offscreen image
 * kept in device pixels, redrawing that image only when asked or when the size or pixel ratio
 * changes.
 */
#include "Kestrin/controls/ControlView.h"

#include <QPainter>

namespace kestrin {

ControlView::ControlView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

bool ControlView::event(QEvent *event)
{
    // The base class sees the event first; the custom override event is then reported as handled,
    // so it is not treated as unknown.
    const bool handled = QWidget::event(event);
    if (ControlEnvironment::changes(event))
        environmentChanged();
    return handled || event->type() == ControlEnvironment::changeEventType();
}

void ControlView::environmentChanged()
{
    update();
}

void ControlView::paintThroughCache(bool fresh, const std::function<void(QPainter &)> &draw)
{
    const qreal ratio = devicePixelRatioF();
    // Example: a 100×20 widget at ratio 2 caches a 200×40 image; an empty size paints nothing.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (pixels.isEmpty())
        return;
    if (fresh || m_cache.size() != pixels || m_cache.devicePixelRatio() != ratio) {
        m_cache = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_cache.setDevicePixelRatio(ratio);
        m_cache.fill(Qt::transparent);
        QPainter p(&m_cache);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
        // Counts real redraws of the cache, read through cacheRenderCount().
        ++m_renderCount;
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_cache);
}

} // namespace kestrin
