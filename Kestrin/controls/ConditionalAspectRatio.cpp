/*
 * Centres a rect of the given width-to-height ratio on the proposal; the content mode decides
 * whether the proposal's limiting side or its other side sets the size.
 */
#include "Kestrin/controls/ConditionalAspectRatio.h"

#include <cmath>

namespace kestrin {

QRectF ConditionalAspectRatio::fittedRect(
    const QRectF &proposal, std::optional<double> ratio, ContentMode mode)
{
    if (!ratio || !std::isfinite(*ratio) || !(*ratio > 0))
        return proposal;
    const double w = proposal.width(), h = std::max(0.0, proposal.height());
    const bool widthLimits = w / *ratio <= h;
    QSizeF size;
    // Example: 200×100 with ratio 1 would need height 200 at full width, so height limits; fit
    // gives 100×100 and fill gives 200×200.
    if (widthLimits == (mode == ContentMode::fit))
        size = QSizeF(w, w / *ratio);
    else
        size = QSizeF(h * *ratio, h);
    const QPointF c = proposal.center();
    return QRectF(c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height());
}

} // namespace kestrin
