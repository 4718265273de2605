/*
 * Fills a continuous-corner path of the stored radius with the list background colour, resolved
 * against the widget's appearance; the static paint draws the same shape into any painter and
 * rect.
 */
#include "Kestrin/controls/MacSettingsListBackground.h"

#include "Kestrin/foundation/Color.h"
#include "Kestrin/foundation/ContinuousCorners.h"

#include <QPainter>

namespace kestrin {

MacSettingsListBackground::MacSettingsListBackground(double cornerRadius, QWidget *parent)
    : ControlView(parent), m_cornerRadius(cornerRadius)
{
}

DynamicColor MacSettingsListBackground::backgroundColor()
{
    return Color::Semantic::macSettingsListBackgroundColor();
}

void MacSettingsListBackground::paint(
    QPainter &painter, const QRectF &rect, double cornerRadius, const ColorAppearance &appearance)
{
    // save and restore keep the antialiasing hint from leaking into the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(
        ContinuousCorners::path(rect, cornerRadius), backgroundColor().resolve(appearance));
    painter.restore();
}

void MacSettingsListBackground::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), m_cornerRadius, environment().appearance());
}

} // namespace kestrin
