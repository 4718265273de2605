#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <QImage>
#include <QPixmap>
#include <QPointF>

namespace kestrin {

// A drop shadow behind a widget, kept from one paint to the next: the toolkit's own shadow
// effect blurs again whenever the widget or anything beneath it repaints; this one blurs only
// when what the widget shows, or the shadow's colour, radius or offset, changes.
class CachedDropShadowEffect final : public QGraphicsEffect
{
public:
    explicit CachedDropShadowEffect(QObject *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    void setBlurRadius(qreal radius);
    void setOffset(const QPointF &offset);
    QRectF boundingRectFor(const QRectF &rect) const override;

    // How many times the shadow was blurred (a test reads it).
    int renderCount() const { return m_renderCount; }

protected:
    void draw(QPainter *painter) override;
    void sourceChanged(ChangeFlags flags) override;

private:
    QPixmap compose(const QImage &source) const;

    QColor m_color = QColor(63, 63, 63, 180);
    qreal m_blurRadius = 1;
    QPointF m_offset;
    QImage m_source;
    QPixmap m_cached;
    int m_renderCount = 0;
};

} // namespace kestrin
