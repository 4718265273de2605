#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <vector>

namespace kestrin {

// A triangle inscribed in its rectangle, pointing in one of eight directions. Some corners are
// written (0, 0): they stay at the origin of the coordinate space, not of the rectangle.
struct Triangle
{
    enum class PointingDirection {
        topCenter,
        bottomCenter,
        leftCenter,
        rightCenter,
        topLeft,
        topRight,
        bottomLeft,
        bottomRight,
    };

    PointingDirection direction = PointingDirection::topCenter;

    static std::vector<QPointF> points(PointingDirection direction, const QRectF &rect);
    QPainterPath path(const QRectF &rect) const;

    bool operator==(const Triangle &) const = default;
};

// The triangle with its tip cut flat: c = maxX × 0.5 × obtusenessPercentage, measured from maxX
// for every direction (along y for the left and right ones).
struct ObtuseTriangle
{
    Triangle::PointingDirection direction = Triangle::PointingDirection::topCenter;
    double obtusenessPercentage = 0;

    static std::vector<QPointF> points(
        Triangle::PointingDirection direction, double obtusenessPercentage, const QRectF &rect);
    QPainterPath path(const QRectF &rect) const;

    bool operator==(const ObtuseTriangle &) const = default;
};

} // namespace kestrin
