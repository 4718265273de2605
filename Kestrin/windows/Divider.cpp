/*
 * Paints a thin line in one colour over the whole widget, with one dimension fixed at one pixel.
 * The colour starts from the named container stroke colour for the desktop's appearance and
 * changes only through setColor.
 */
#include "Kestrin/windows/Divider.h"

#include "Kestrin/foundation/NamedColor.h"

#include <QPainter>

namespace kestrin {

Divider::Divider(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent), m_orientation(orientation), m_color(defaultColor(ColorAppearance::current()))
{
    setObjectName(QStringLiteral("divider"));
    // Mouse events go to the widgets beneath, so the line never takes a click.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (orientation == Qt::Horizontal)
        setFixedHeight(kThickness);
    else
        setFixedWidth(kThickness);
}

QColor Divider::defaultColor(const ColorAppearance &appearance)
{
    return DynamicColor::named(QStringLiteral("backgroundContainerStroke")).resolve(appearance);
}

void Divider::setColor(const QColor &color)
{
    // An equal colour skips the repaint.
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void Divider::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), m_color);
}

} // namespace kestrin
