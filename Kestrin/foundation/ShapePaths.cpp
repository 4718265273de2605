/*
 * Builds QPainterPath outlines for shapes inside a rectangle, and strokes them so the line stays
 * within a frame. Plain shapes go straight to Qt's path primitives. Rounded polygons and the
 * rhombus are made by chaining addTangentArc, which continues from the path's current point: it
 * draws a line to where a circle of the given radius touches both legs of a corner, then an arc to
 * the next leg. Corner radii for the squircle and rhombus scale with the shorter side.
 */
#include "Kestrin/foundation/ShapePaths.h"

#include "Kestrin/foundation/ContinuousCorners.h"
#include "Kestrin/foundation/Geometry.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace kestrin {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// For example, a 100 × 60 rect gets a squircle radius of 22.8 and a rhombus radius of about 15.4.
constexpr double kSquircleRadiusFactor = 0.38;
constexpr double kRhombusRadiusFactor = 0.256;

double length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

// Qt measures arc angles in degrees, counter-clockwise as seen on screen (y grows downwards).
double qtAngle(QPointF fromCentre)
{
    // The y negation turns the screen's downward y into the upward y that Qt's arc angles assume.
    return std::atan2(-fromCentre.y(), fromCentre.x()) * 180.0 / M_PI;
}

} // namespace

QPainterPath ShapePaths::ellipse(const QRectF &rect)
{
    QPainterPath path;
    addEllipse(path, rect);
    return path;
}

QPainterPath ShapePaths::rectangle(const QRectF &rect)
{
    QPainterPath path;
    addRectangle(path, rect);
    return path;
}

QPainterPath ShapePaths::roundedRectangle(const QRectF &rect, double cornerRadius)
{
    QPainterPath path;
    addRoundedRectangle(path, rect, cornerRadius);
    return path;
}

void ShapePaths::addEllipse(QPainterPath &path, const QRectF &rect)
{
    path.addEllipse(rect);
}

void ShapePaths::addRectangle(QPainterPath &path, const QRectF &rect)
{
    path.addRect(rect);
}

void ShapePaths::addRoundedRectangle(QPainterPath &path, const QRectF &rect, double cornerRadius)
{
    // A radius of zero or less, or NaN, gives sharp corners rather than a degenerate rounded rect.
    if (cornerRadius > 0)
        path.addRoundedRect(rect, cornerRadius, cornerRadius);
    else
        path.addRect(rect);
}

double ShapePaths::squircleCornerRadius(const QRectF &rect)
{
    return kSquircleRadiusFactor * std::min(rect.width(), rect.height());
}

double ShapePaths::roundedRhombusCornerRadius(const QRectF &rect)
{
    return kRhombusRadiusFactor * std::min(rect.width(), rect.height());
}

QPainterPath ShapePaths::squircle(const QRectF &rect)
{
    return ContinuousCorners::path(rect, squircleCornerRadius(rect));
}

QPainterPath ShapePaths::roundedRhombus(const QRectF &rect)
{
    const double w = rect.width();
    const double h = rect.height();
    const double r = roundedRhombusCornerRadius(rect);
    const double mx = rect.x() + w * 0.5;
    const double my = rect.y() + h * 0.5;

    QPainterPath path;
    // The start lies on the edge between the top and right vertices, so the first arc, at the
    // right vertex, has an incoming leg.
    path.moveTo(0.75 * w, 0.25 * h);
    addTangentArc(path, {w, my}, {mx, h}, r);
    addTangentArc(path, {mx, h}, {0, my}, r);
    addTangentArc(path, {0, my}, {mx, 0}, r);
    addTangentArc(path, {mx, 0}, {w, my}, r);
    path.closeSubpath();
    return path;
}

QList<QPointF> ShapePaths::polygonCorners(const QRectF &rect, int count)
{
    QList<QPointF> corners;
    // A zero or negative count gives an empty list, which roundedPolygon turns into a rectangle.
    if (count <= 0)
        return corners;
    // The vertices lie on a circle of half the shorter side, with its centre at left + radius and
    // top + radius; angle 0 points right and steps clockwise on screen. For example, 4 corners in
    // a 100 square give (100,50), (50,100), (0,50) and (50,0).
    const double radius = 0.5 * std::min(rect.width(), rect.height());
    const double step = kTwoPi / count;
    corners.reserve(count);
    for (int i = 0; i < count; ++i) {
        const double angle = step * i;
        corners.append({rect.left() + radius + radius * std::cos(angle),
            rect.top() + radius + radius * std::sin(angle)});
    }
    return corners;
}

QPainterPath ShapePaths::roundedPolygon(const QRectF &rect, int sides, double cornerRadius)
{
    const QList<QPointF> corners = polygonCorners(rect, sides);
    if (corners.size() < 3)
        return rectangle(rect);

    QPainterPath path;
    // Starting halfway along the closing edge gives every corner, the first included, an incoming
    // leg for its arc.
    path.moveTo((corners.first() + corners.last()) / 2);
    for (qsizetype i = 0; i < corners.size(); ++i)
        addTangentArc(path, corners[i], corners[(i + 1) % corners.size()], cornerRadius);
    path.closeSubpath();
    return path;
}

void ShapePaths::addTangentArc(QPainterPath &path, QPointF corner, QPointF next, double radius)
{
    // An empty path has no current point, so the corner itself becomes the start; the arc then
    // degenerates into a line to it.
    if (path.elementCount() == 0)
        path.moveTo(corner);
    const QPointF current = path.currentPosition();
    const QPointF toCurrent = current - corner;
    const QPointF toNext = next - corner;
    const double l1 = length(toCurrent);
    const double l2 = length(toNext);
    // A zero length, a zero radius or NaN falls back to a sharp corner.
    if (!(radius > 0) || !(l1 > 0) || !(l2 > 0)) {
        path.lineTo(corner);
        return;
    }
    const QPointF u1 = toCurrent / l1;
    const QPointF u2 = toNext / l2;
    const double cross = u1.x() * u2.y() - u1.y() * u2.x();
    const double dot = u1.x() * u2.x() + u1.y() * u2.y();
    const double theta = std::atan2(std::abs(cross), dot); // angle between the legs, 0…π
    // Collinear legs (straight on or doubling back) have no inscribed circle, so a straight line
    // is drawn instead.
    if (std::abs(cross) < 1e-12 || !std::isfinite(theta)) {
        path.lineTo(corner);
        return;
    }
    // The touching points sit r / tan(θ/2) from the corner, and the centre sits r / sin(θ/2) along
    // the bisector. For example, a right angle with r = 10 gives 10 and about 14.14.
    const double tangentDistance = radius / std::tan(theta / 2);
    const QPointF start = corner + u1 * tangentDistance;
    const QPointF end = corner + u2 * tangentDistance;
    const QPointF bisector = (u1 + u2) / length(u1 + u2);
    const QPointF centre = corner + bisector * (radius / std::sin(theta / 2));

    path.lineTo(start);
    const double startAngle = qtAngle(start - centre);
    // Both angles come from qtAngle, and the difference is brought into (−180, 180] below.
    double sweep = qtAngle(end - centre) - startAngle;
    // The arc between the touching points is always the short one.
    while (sweep > 180)
        sweep -= 360;
    while (sweep <= -180)
        sweep += 360;
    path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), startAngle,
        sweep);
}

double ShapePaths::strokedInsidePadding(double lineWidth)
{
    // The pen is centred on the path, so insetting by about half its width keeps the whole stroke
    // inside the frame.
    return Geometry::rounded(lineWidth / 2, RoundingPrecision::tenth);
}

void ShapePaths::strokedInside(QPainter &painter,
    const std::function<QPainterPath(const QRectF &)> &shape, const QRectF &frame,
    const QBrush &style, double lineWidth)
{
    const double pad = strokedInsidePadding(lineWidth);
    // The shape is built for the inset rect. For example, lineWidth 4 insets each side by 2 before
    // the shape is built.
    const QPainterPath path = shape(frame.adjusted(pad, pad, -pad, -pad));
    // save and restore keep the caller's brush and pen unchanged after the stroke.
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(style, lineWidth));
    painter.drawPath(path);
    painter.restore();
}

} // namespace kestrin
