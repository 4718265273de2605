/*
 * Builds closed polygon outlines for Triangle and ObtuseTriangle from a rectangle and a pointing
 * direction. points() picks the vertices from the rect's edges and centre, and path() joins them
 * into a single closed subpath through closedPolygon. The obtuse variant replaces the pointed
 * vertex with two vertices spread apart by an offset.
 */
#include "Kestrin/windows/Triangle.h"

namespace kestrin {

namespace {

QPainterPath closedPolygon(const std::vector<QPointF> &points)
{
    QPainterPath path;
    // No points give an empty path, with no subpath started.
    if (points.empty())
        return path;
    path.moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    // Closing adds the edge from the last point back to the first, so three points make three
    // sides.
    path.closeSubpath();
    return path;
}

} // namespace

std::vector<QPointF> Triangle::points(PointingDirection direction, const QRectF &rect)
{
    const double minX = rect.left(), midX = rect.center().x(), maxX = rect.right();
    const double minY = rect.top(), midY = rect.center().y(), maxY = rect.bottom();
    const QPointF origin(0, 0);
    using D = PointingDirection;
    switch (direction) {
    case D::topCenter:
        // For example, rect (0,0,20,10) pointing topCenter gives the apex (10,0) and the base
        // corners (20,10) and (0,10).
        return {{midX, minY}, {maxX, maxY}, {minX, maxY}};
    case D::bottomCenter:
        return {origin, {maxX, minY}, {midX, maxY}};
    case D::leftCenter:
        return {{minX, midY}, {maxX, minY}, {maxX, maxY}};
    case D::rightCenter:
        return {{maxX, midY}, {minX, maxY}, origin};
    case D::topLeft:
        return {origin, {maxX, minY}, {minX, maxY}};
    case D::topRight:
        return {origin, {maxX, minY}, {maxX, maxY}};
    case D::bottomLeft:
        return {origin, {maxX, maxY}, {minX, maxY}};
    case D::bottomRight:
        return {{maxX, minY}, {maxX, maxY}, {minX, maxY}};
    }
    // Reached only for a value outside the enum; it yields an empty outline.
    return {};
}

QPainterPath Triangle::path(const QRectF &rect) const
{
    return closedPolygon(points(direction, rect));
}

std::vector<QPointF> ObtuseTriangle::points(
    Triangle::PointingDirection direction, double obtusenessPercentage, const QRectF &rect)
{
    const double minX = rect.left(), midX = rect.center().x(), maxX = rect.right();
    const double minY = rect.top(), midY = rect.center().y(), maxY = rect.bottom();
    // The offset is maxX × 0.5 × the percentage, and it is also used vertically in the left and
    // right cases. For example, rect (0,0,20,10) at 0.5 gives c = 5, so the topCenter apex becomes
    // the edge from (5,0) to (15,0).
    const double c = maxX * 0.5 * obtusenessPercentage;
    const QPointF origin(0, 0);
    using D = Triangle::PointingDirection;
    switch (direction) {
    case D::topCenter:
        return {{midX - c, minY}, {midX + c, minY}, {maxX, maxY}, {minX, maxY}};
    case D::bottomCenter:
        return {origin, {maxX, minY}, {midX + c, maxY}, {midX - c, maxY}};
    case D::leftCenter:
        return {{minX, midY + c}, {minX, midY - c}, {maxX, minY}, {maxX, maxY}};
    case D::rightCenter:
        return {{maxX, midY - c}, {maxX, midY + c}, {minX, maxY}, origin};
    case D::topLeft:
        return {{0, c}, {c, 0}, {maxX, minY}, {minX, maxY}};
    case D::topRight:
        return {origin, {maxX - c, minY}, {maxX, minY + c}, {maxX, maxY}};
    case D::bottomLeft:
        return {origin, {maxX, maxY}, {minX + c, maxY}, {minX, maxY - c}};
    case D::bottomRight:
        return {{maxX, minY}, {maxX, maxY - c}, {maxX - c, maxY}, {minX, maxY}};
    }
    // Reached only for a value outside the enum; it yields an empty outline.
    return {};
}

QPainterPath ObtuseTriangle::path(const QRectF &rect) const
{
    return closedPolygon(points(direction, obtusenessPercentage, rect));
}

} // namespace kestrin
