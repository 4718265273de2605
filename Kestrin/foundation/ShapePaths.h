#pragma once

#include <QBrush>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <functional>

class QPainter;

namespace kestrin {

// Closed outlines of the library's shapes for a frame, and the steps that add the simple figures
// to a path under construction (same geometry as the builders).
struct ShapePaths
{
    static QPainterPath ellipse(const QRectF &rect);
    static QPainterPath rectangle(const QRectF &rect);
    static QPainterPath roundedRectangle(const QRectF &rect, double cornerRadius);
    // Continuous corners of squircleCornerRadius(rect).
    static QPainterPath squircle(const QRectF &rect);
    // A diamond touching the middle of each side, corners rounded by roundedRhombusCornerRadius.
    // The corners are placed from the width and height alone, the middle from the origin too:
    // only a frame at the origin gives the symmetric diamond.
    static QPainterPath roundedRhombus(const QRectF &rect);
    // A regular polygon on the circle of the frame's smaller side, hugging its minimum corner.
    // Fewer than 3 sides give the plain rectangle.
    static QPainterPath roundedPolygon(const QRectF &rect, int sides, double cornerRadius);
    // Corner i at angle 2π·i/count on that circle; a count of 0 or less gives none.
    static QList<QPointF> polygonCorners(const QRectF &rect, int count);

    static double squircleCornerRadius(const QRectF &rect);
    static double roundedRhombusCornerRadius(const QRectF &rect);

    static void addEllipse(QPainterPath &path, const QRectF &rect);
    static void addRectangle(QPainterPath &path, const QRectF &rect);
    static void addRoundedRectangle(QPainterPath &path, const QRectF &rect, double cornerRadius);

    // From the current point towards `corner` and on towards `next`: a line to where a circle of
    // `radius` touches both legs (radius / tan(θ/2) from the corner), then the arc between the
    // touching points. Collinear legs, a zero-length leg or a radius of 0 or less give a straight
    // line to the corner. An empty path starts at the corner.
    static void addTangentArc(QPainterPath &path, QPointF corner, QPointF next, double radius);

    // How far a frame is inset so a centred stroke of `lineWidth` stays inside it: half the
    // width, rounded to one decimal place.
    static double strokedInsidePadding(double lineWidth);
    // Strokes `shape` built for `frame` inset by that padding, with `style` (a colour or any
    // brush).
    static void strokedInside(QPainter &painter,
        const std::function<QPainterPath(const QRectF &)> &shape, const QRectF &frame,
        const QBrush &style, double lineWidth);
};

} // namespace kestrin
