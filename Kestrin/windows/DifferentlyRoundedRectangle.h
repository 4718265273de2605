#pragma once

#include <QPainterPath>
#include <QRectF>

namespace kestrin {

// A rectangle whose four corners have their own radii. The outline always starts at the
// shape's own (0, 0), whatever the origin of the rectangle it is given, and an inset is taken off
// the right and bottom edges only: its users fill it or mask with it, and rely on exactly this.
struct DifferentlyRoundedRectangle
{
    double topLeftCornerRadius = 0;
    double topRightCornerRadius = 0;
    double bottomLeftCornerRadius = 0;
    double bottomRightCornerRadius = 0;
    double insetAmount = 0;

    QPainterPath path(const QRectF &rect) const;
    // Adds amount − 0.5, so a stroke inside the border of width L shrinks the shape by L/2 − 0.5.
    DifferentlyRoundedRectangle inset(double amount) const;

    // The radii after clamping to half of the shorter side of `rect` (minus the inset):
    // top left, top right, bottom left, bottom right.
    struct Radii
    {
        double topLeft, topRight, bottomLeft, bottomRight;
    };
    Radii effectiveRadii(const QRectF &rect) const;

    bool operator==(const DifferentlyRoundedRectangle &) const = default;
};

} // namespace kestrin
