/*
 * Derives a continuous-corner outline from a rectangle shrunk by the accumulated inset, with the
 * radius taken from the smaller side of that shrunk rectangle.
 */
#include "Kestrin/windows/Squircle.h"

#include "Kestrin/foundation/ContinuousCorners.h"

#include <algorithm>

namespace kestrin {

QRectF Squircle::insetRect(const QRectF &rect) const
{
    return rect.adjusted(insetAmount, insetAmount, -insetAmount, -insetAmount);
}

double Squircle::cornerRadius(const QRectF &rect) const
{
    const QRectF r = insetRect(rect);
    if (r.width() <= 0 || r.height() <= 0)
        return 0;
    // For example, a 110×55 rect with no inset gives a radius of 55 / 2.75 = 20.
    return std::min(r.width(), r.height()) / kRadiusDivisor;
}

QPainterPath Squircle::path(const QRectF &rect) const
{
    const QRectF r = insetRect(rect);
    if (r.width() <= 0 || r.height() <= 0)
        return {};
    return ContinuousCorners::path(r, cornerRadius(rect));
}

} // namespace kestrin
