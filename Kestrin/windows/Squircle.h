#pragma once

#include <QPainterPath>
#include <QRectF>

namespace kestrin {

// A rounded rectangle with continuous corners whose radius follows the smaller side
// (side / 2.75), so it keeps its character at every size. Insets add up; a negative one grows it.
struct Squircle
{
    static constexpr double kRadiusDivisor = 2.75;

    double insetAmount = 0;

    Squircle inset(double amount) const { return Squircle {insetAmount + amount}; }
    // The rectangle the outline fills and its corner radius.
    QRectF insetRect(const QRectF &rect) const;
    double cornerRadius(const QRectF &rect) const;
    // Empty for an inset rectangle without area (zero, or a negative width or height).
    QPainterPath path(const QRectF &rect) const;

    bool operator==(const Squircle &) const = default;
};

} // namespace kestrin
