/*
 * Builds linear-gradient fills and clamps values to drawable ones. make maps an angle's two
 * points, given as fractions of a rect, into that rect; resolve fixes appearance-dependent colours
 * for make; brush spaces the stops evenly.
 */
#include "Kestrin/controls/GradientFill.h"

#include <QLinearGradient>

#include <cmath>

namespace kestrin {

GradientFill GradientFill::make(const QList<QColor> &colors, FixedAngle angle, const QRectF &rect,
    Qt::LayoutDirection direction)
{
    // Maps a fractional point into the rect; right to left mirrors x, so 0.25 becomes 0.75 and
    // leading stays leading.
    auto place = [&](QPointF unit) {
        if (direction == Qt::RightToLeft)
            unit.setX(1 - unit.x());
        return QPointF(
            rect.left() + unit.x() * rect.width(), rect.top() + unit.y() * rect.height());
    };
    // The gradient runs from the angle's end point, so the first colour sits there.
    return GradientFill {
        colors, place(FixedAngles::endPoint(angle)), place(FixedAngles::startPoint(angle))};
}

QList<QColor> GradientFill::resolve(const QList<DynamicColor> &colors, const ColorAppearance &a)
{
    QList<QColor> out;
    out.reserve(colors.size());
    for (const DynamicColor &c : colors)
        out.append(c.resolve(a));
    return out;
}

QBrush GradientFill::brush() const
{
    // A single colour fills flat, which also keeps n - 1 from being 0 below; three colours get
    // stops at 0, 0.5 and 1.
    if (colors.size() == 1)
        return QBrush(colors.front());
    QLinearGradient gradient(start, end);
    const qsizetype n = colors.size();
    for (qsizetype i = 0; i < n; ++i)
        gradient.setColorAt(double(i) / double(n - 1), colors[i]);
    return QBrush(gradient);
}

double drawableProgress(double p)
{
    // Far beyond anything a bar can show, yet small enough to keep every rect finite.
    constexpr double kMax = 1e6;
    // Written as !(p > 0) so that NaN also gives 0.
    if (!(p > 0))
        return 0;
    return std::min(p, kMax);
}

double drawableLength(double v, bool nonNegative)
{
    if (!std::isfinite(v))
        return 0;
    return nonNegative ? std::max(0.0, v) : v;
}

} // namespace kestrin
