#pragma once

#include <QPainterPath>
#include <QRectF>

namespace kestrin {

// Rounded rectangles with continuous corners: each corner eases out of its straight edges
// instead of joining them with a quarter circle, so the curvature has no jump where edge and
// corner meet. Every "continuous" corner of the library is drawn through this one helper.
//
// Each corner is one cubic Bézier that starts kCornerExtent × radius before the corner along
// both edges and passes the corner's diagonal as far from the corner as a circular corner of the
// same radius would, so a continuous and a circular corner of one radius look equally round.
struct ContinuousCorners
{
    // How far along each edge a corner of radius r begins, in multiples of r.
    static constexpr double kCornerExtent = 1.5;
    // How far each control point sits from the corner's start towards the corner, in multiples
    // of the corner's extent (chosen so the curve meets the circular corner's midpoint).
    static constexpr double kHandle = 0.812634;

    // The outline of `rect` with every corner of radius `radius` (clamped so that corners
    // never overlap); a radius of 0 or less gives the plain rectangle. Clockwise from the top
    // left, in y-down coordinates.
    static QPainterPath path(const QRectF &rect, double radius);
    // The same outline inset by half of `lineWidth`, so a stroke of that width stays inside
    // `rect` (the radius shrinks by the same amount).
    static QPainterPath strokePath(const QRectF &rect, double radius, double lineWidth);
};

} // namespace kestrin
