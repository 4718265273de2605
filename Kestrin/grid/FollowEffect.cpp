#include "Kestrin/grid/FollowEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kestrin {

namespace {

// Points sampled along a trimmed piece; the piece is a thousandth of the path, so a handful of
// samples finds its extent on curves as well as on lines.
constexpr int kSamples = 8;

QRectF pieceBounds(const QPainterPath &path, double from, double to)
{
    // A path without length has no fraction to ask for: all of it is its first point.
    const double length = path.length();
    if (!(length > 0)) {
        const QPointF p = path.elementCount() > 0 ? QPointF(path.elementAt(0)) : QPointF();
        return QRectF(p, QSizeF(0, 0));
    }
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (int i = 0; i <= kSamples; ++i) {
        const double t = std::clamp(from + (to - from) * i / kSamples, 0.0, 1.0);
        // The fraction is of the length; pointAtPercent alone takes the curve's parameter, which
        // runs unevenly along a curve.
        const QPointF p = path.pointAtPercent(path.percentAtLength(t * length));
        minX = std::min(minX, p.x());
        minY = std::min(minY, p.y());
        maxX = std::max(maxX, p.x());
        maxY = std::max(maxY, p.y());
    }
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

} // namespace

double FollowEffect::normalized(double fraction)
{
    if (std::isnan(fraction))
        return 0;
    if (fraction < 0)
        return 1.0;
    if (fraction > 1.0)
        return 0.0;
    return fraction;
}

QPointF FollowEffect::position(const QPainterPath &path, double fraction, QSizeF objectSize)
{
    const double f = normalized(fraction);
    const double from = std::min(f, 0.999);
    const double to = f > 0.999 ? 1.0 : f + 0.001;
    const QRectF piece = pieceBounds(path, from, to);
    return QPointF(piece.center().x() - objectSize.width() * 0.5,
        piece.center().y() - objectSize.height() * 0.5);
}

double FollowEffect::angle(const QPainterPath &path, double fraction, QSizeF objectSize)
{
    const QPointF p = position(path, fraction, objectSize);
    const QPointF q = position(path, fraction - 0.01, objectSize);
    const double dx = q.x() - p.x(), dy = q.y() - p.y();
    if (dx == 0 && dy == 0)
        return 0;
    const double a = std::atan(dy / dx);
    return dx < 0 ? a : a - std::numbers::pi;
}

QTransform FollowEffect::effectValue() const
{
    if (path.isEmpty())
        return QTransform();
    const QPointF p = position(path, pct, objectSize);
    QTransform t;
    t.translate(p.x(), p.y());
    if (rotate)
        t.rotateRadians(angle(path, pct, objectSize));
    return t;
}

} // namespace kestrin
