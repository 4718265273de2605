#pragma once

#include "Kestrin/foundation/NamedColor.h"
#include "Kestrin/grid/FixedAngle.h"

#include <QBrush>
#include <QList>
#include <QRectF>

namespace kestrin {

// A linear gradient of evenly spaced colours over a rectangle, its first colour at the angle's
// end point (degree0: top to bottom). Leading and trailing follow the layout direction.
struct GradientFill
{
    QList<QColor> colors;
    QPointF start;
    QPointF end;

    static GradientFill make(const QList<QColor> &colors, FixedAngle angle, const QRectF &rect,
        Qt::LayoutDirection direction = Qt::LeftToRight);
    static QList<QColor> resolve(const QList<DynamicColor> &colors, const ColorAppearance &a);

    // Without colours there is nothing to paint (a gradient without stops would paint black to
    // white).
    bool isEmpty() const { return colors.isEmpty(); }
    QBrush brush() const;

    bool operator==(const GradientFill &) const = default;
};

// Progress as drawn: not a number or negative is 0, and an infinite value stays finite.
double drawableProgress(double p);
// Lengths, angles and offsets as drawn: what is not finite, or negative where `nonNegative`,
// counts as 0.
double drawableLength(double v, bool nonNegative = true);

} // namespace kestrin
