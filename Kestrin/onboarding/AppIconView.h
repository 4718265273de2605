/*
 * A fixed square widget for the header's icon that draws the given front pixmap stretched to its
 * whole rect, or paints the catalog's application icon when that pixmap is absent or null.
 * makeAppIconView is the factory callers use; it takes no account of the back pixmap or the
 * reduce-motion flag and always builds this static view.
 */
#pragma once

#include "Kestrin/foundation/ImageCatalog.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <optional>

namespace kestrin {

// The header's icon: front face, with the application's icon standing in when none is given.
class StaticAppIconView final : public QWidget
{
public:
    StaticAppIconView(std::optional<QPixmap> front, double length, QWidget *parent)
        : QWidget(parent), m_front(std::move(front))
    {
        setObjectName(QStringLiteral("appIcon"));
        // The int cast truncates a fractional length, so 63.9 gives a 63×63 widget.
        setFixedSize(int(length), int(length));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Smooth transform matters because drawPixmap scales the pixmap to the widget's rect
        // whatever its own size.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (m_front && !m_front->isNull()) {
            painter.drawPixmap(rect(), *m_front);
            return;
        }
        Image::appIcon().paint(&painter, rect());
    }

private:
    std::optional<QPixmap> m_front;
};

inline QWidget *makeAppIconView(const std::optional<QPixmap> &front,
    const std::optional<QPixmap> &back, double length, bool reduceMotion, QWidget *parent)
{
    Q_UNUSED(back);
    Q_UNUSED(reduceMotion);
    return new StaticAppIconView(front, length, parent);
}

} // namespace kestrin
