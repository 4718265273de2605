#include "Kestrin/windows/DifferentlyRoundedRectangle.h"

#include <algorithm>

namespace kestrin {

DifferentlyRoundedRectangle::Radii DifferentlyRoundedRectangle::effectiveRadii(
    const QRectF &rect) const
{
    const double a = (rect.width() - insetAmount) / 2;
    const double b = (rect.height() - insetAmount) / 2;
    const auto clamp = [&](double r) { return std::min({r, b, a}); };
    return {clamp(topLeftCornerRadius), clamp(topRightCornerRadius), clamp(bottomLeftCornerRadius),
        clamp(bottomRightCornerRadius)};
}

QPainterPath DifferentlyRoundedRectangle::path(const QRectF &rect) const
{
    const double w = rect.width() - insetAmount;
    const double h = rect.height() - insetAmount;
    const Radii r = effectiveRadii(rect);

    // Angles are y-down and clockwise on screen; Qt counts counter-clockwise, so each quarter
    // turn is a sweep of −90° starting from the mirrored angle.
    QPainterPath path;
    const auto arc = [&](double cx, double cy, double radius, double startDegrees) {
        // No arc at radius 0; a negative one (a negative radius given, or an inset past the
        // size) has no arc either.
        if (radius <= 0)
            return;
        path.arcTo(QRectF(cx - radius, cy - radius, 2 * radius, 2 * radius), startDegrees, -90);
    };
    path.moveTo(w / 2, 0);
    path.lineTo(w - r.topRight, 0);
    arc(w - r.topRight, r.topRight, r.topRight, 90);
    path.lineTo(w, h - r.bottomRight);
    arc(w - r.bottomRight, h - r.bottomRight, r.bottomRight, 0);
    path.lineTo(r.bottomLeft, h);
    arc(r.bottomLeft, h - r.bottomLeft, r.bottomLeft, 270);
    path.lineTo(0, r.topLeft);
    arc(r.topLeft, r.topLeft, r.topLeft, 180);
    path.closeSubpath();
    return path;
}

DifferentlyRoundedRectangle DifferentlyRoundedRectangle::inset(double amount) const
{
    DifferentlyRoundedRectangle copy = *this;
    copy.insetAmount += amount - 0.5;
    return copy;
}

} // namespace kestrin
