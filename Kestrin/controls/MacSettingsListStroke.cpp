/*
 * Draws a settings list's rounded outline from a widget that extends kOutset past the list on
 * every side, so the half of the line that falls outside the list is still inside the widget. The
 * static paint takes any painter and frame. paintEvent maps the widget back to the list's frame
 * with frame() and passes the stored radius and the environment's appearance.
 */
#include "Kestrin/controls/MacSettingsListStroke.h"

#include "Kestrin/foundation/Color.h"
#include "Kestrin/foundation/ContinuousCorners.h"

#include <QPainter>

namespace kestrin {

MacSettingsListStroke::MacSettingsListStroke(double cornerRadius, QWidget *parent)
    : ControlView(parent), m_cornerRadius(cornerRadius)
{
    // An outline over the rows must not take their clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

DynamicColor MacSettingsListStroke::strokeColor()
{
    return Color::Semantic::strokePrimary();
}

QPen MacSettingsListStroke::pen(const QColor &color)
{
    QPen pen(color, kLineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

QRect MacSettingsListStroke::geometryFor(const QRect &frame)
{
    // This grows the list's frame by kOutset on each side, and frame() shrinks it back. Example: a
    // list at (10, 10) sized 200×100 gives a widget at (9, 9) sized 202×102.
    return frame.adjusted(-kOutset, -kOutset, kOutset, kOutset);
}

QRectF MacSettingsListStroke::frame() const
{
    return QRectF(rect()).adjusted(kOutset, kOutset, -kOutset, -kOutset);
}

void MacSettingsListStroke::paint(
    QPainter &painter, const QRectF &frame, double cornerRadius, const ColorAppearance &appearance)
{
    // The save and restore stop the antialiasing hint from reaching the caller's painter after a
    // static paint call.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(
        ContinuousCorners::path(frame, cornerRadius), pen(strokeColor().resolve(appearance)));
    painter.restore();
}

void MacSettingsListStroke::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, frame(), m_cornerRadius, environment().appearance());
}

} // namespace kestrin
