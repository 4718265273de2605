#include "Kestrin/windows/CachedDropShadowEffect.h"

#include "Kestrin/foundation/BoxBlur.h"

#include <QPainter>

namespace kestrin {

CachedDropShadowEffect::CachedDropShadowEffect(QObject *parent) : QGraphicsEffect(parent)
{
}

void CachedDropShadowEffect::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    m_cached = QPixmap();
    update();
}

void CachedDropShadowEffect::setBlurRadius(qreal radius)
{
    if (m_blurRadius == radius)
        return;
    m_blurRadius = radius;
    m_cached = QPixmap();
    updateBoundingRect();
}

void CachedDropShadowEffect::setOffset(const QPointF &offset)
{
    if (m_offset == offset)
        return;
    m_offset = offset;
    m_cached = QPixmap();
    updateBoundingRect();
}

QRectF CachedDropShadowEffect::boundingRectFor(const QRectF &rect) const
{
    const qreal r = m_blurRadius;
    return rect.united(rect.translated(m_offset).adjusted(-r, -r, r, r));
}

void CachedDropShadowEffect::sourceChanged(ChangeFlags)
{
    m_cached = QPixmap();
    m_source = QImage();
}

QPixmap CachedDropShadowEffect::compose(const QImage &source) const
{
    // Pixels throughout; the result takes the source's ratio back, so it is placed as the
    // source would have been.
    const qreal ratio = source.devicePixelRatio();
    QImage pixels = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    pixels.setDevicePixelRatio(1);
    QImage shadow = pixels;
    {
        QPainter tint(&shadow);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(shadow.rect(), m_color);
    }
    shadow = boxBlurred(shadow, m_blurRadius * ratio);
    QImage result(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    {
        QPainter p(&result);
        p.drawImage(m_offset * ratio, shadow);
        p.drawImage(0, 0, pixels);
    }
    result.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(result);
}

void CachedDropShadowEffect::draw(QPainter *painter)
{
    if (m_color.alpha() == 0 || (m_blurRadius <= 0 && m_offset.isNull())) {
        drawSource(painter);
        return;
    }
    // In device pixels, so that nothing is scaled between the cache and the screen.
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset, PadToEffectiveBoundingRect);
    if (source.isNull())
        return;
    // The toolkit renders a widget's source afresh for every paint, so what it shows is compared,
    // not which pixmap holds it.
    const QImage pixels = source.toImage();
    if (m_cached.isNull() || pixels != m_source) {
        m_cached = compose(pixels);
        m_source = pixels;
        ++m_renderCount;
    }
    const QTransform restore = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(offset, m_cached);
    painter->setWorldTransform(restore);
}

} // namespace kestrin
