#include "Kestrin/foundation/ContinuousCorners.h"

#include <algorithm>

namespace kestrin {

// A circular corner of radius r passes its diagonal (1 - 1/√2)·r from each edge. A cubic from
// (-p, 0) to (0, p) around a corner at the origin, with handles of length a along the edges,
// passes the diagonal at p/2 - 3a/8; equal for p = 1.5r gives a = 1.218951r = 0.812634p.
QPainterPath ContinuousCorners::path(const QRectF &rect, double radius)
{
    QPainterPath path;
    const QRectF r = rect.normalized();
    if (radius <= 0 || r.isEmpty()) {
        path.addRect(r);
        return path;
    }
    const double extent = std::min({radius * kCornerExtent, r.width() / 2, r.height() / 2});
    const double handle = extent * kHandle;
    const double l = r.left(), t = r.top(), ri = r.right(), b = r.bottom();

    path.moveTo(l + extent, t);
    path.lineTo(ri - extent, t);
    path.cubicTo(ri - extent + handle, t, ri, t + extent - handle, ri, t + extent);
    path.lineTo(ri, b - extent);
    path.cubicTo(ri, b - extent + handle, ri - extent + handle, b, ri - extent, b);
    path.lineTo(l + extent, b);
    path.cubicTo(l + extent - handle, b, l, b - extent + handle, l, b - extent);
    path.lineTo(l, t + extent);
    path.cubicTo(l, t + extent - handle, l + extent - handle, t, l + extent, t);
    path.closeSubpath();
    return path;
}

QPainterPath ContinuousCorners::strokePath(const QRectF &rect, double radius, double lineWidth)
{
    const double inset = lineWidth / 2;
    return path(
        rect.normalized().adjusted(inset, inset, -inset, -inset), std::max(0.0, radius - inset));
}

} // namespace kestrin
