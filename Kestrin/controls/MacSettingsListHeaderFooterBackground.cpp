/*
 * Paints the header material's flat colour for the scheme and then the veil over it, so the dark
 * scheme gets black at 0.3 on top and any other a transparent fill that leaves the colour as it
 * is.
 */
#include "Kestrin/controls/MacSettingsListHeaderFooterBackground.h"

#include <QPainter>

namespace kestrin {

MacSettingsListHeaderFooterBackground::MacSettingsListHeaderFooterBackground(QWidget *parent)
    : ControlView(parent)
{
}

QColor MacSettingsListHeaderFooterBackground::veil(ColorScheme scheme)
{
    // Every scheme other than dark gets a transparent veil.
    return scheme == ColorScheme::dark ? QColor::fromRgbF(0, 0, 0, float(kDarkVeilOpacity))
                                       : QColor(Qt::transparent);
}

void MacSettingsListHeaderFooterBackground::paint(
    QPainter &painter, const QRectF &rect, ColorScheme scheme)
{
    // Within-window material at neutral depth: the flat material colour alone.
    painter.fillRect(rect, VisualEffectView::materialColor(kMaterial, scheme == ColorScheme::dark));
    painter.fillRect(rect, veil(scheme));
}

void MacSettingsListHeaderFooterBackground::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), environment().view.colorScheme);
}

} // namespace kestrin
