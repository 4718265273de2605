#pragma once

#include <QPointF>
#include <QRandomGenerator>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kestrin {

// Power of ten a value is scaled by before rounding: tenth keeps one decimal place.
enum class RoundingPrecision { tenth, hundrets, thousands };

struct RoundingPrecisionInfo
{
    RoundingPrecision precision;
    double rawValue;
};

inline constexpr std::array<RoundingPrecisionInfo, 3> kRoundingPrecisions {{
    {RoundingPrecision::tenth, 10},
    {RoundingPrecision::hundrets, 100},
    {RoundingPrecision::thousands, 1000},
}};

constexpr double rawValue(RoundingPrecision precision)
{
    for (const auto &info : kRoundingPrecisions)
        if (info.precision == precision)
            return info.rawValue;
    return 1;
}

// The case whose raw value is exactly `raw`.
std::optional<RoundingPrecision> roundingPrecisionFromRaw(double raw);

// Rounding, angles, point arithmetic and the text forms of points, sizes and rectangles.
struct Geometry
{
    // Library-wide adjustable constants: settings views leave (chromeHeight + 310) of the
    // available height for window chrome.
    static inline double chromeHeight = 82.0;
    static inline double smallConstant = 7.0;

    // round(value × factor) ÷ factor, halves away from zero, on the binary value. A value so
    // large that scaling overflows has no decimal places left and comes back unchanged.
    static double rounded(double value, RoundingPrecision precision);
    // Mean of the values, rounded; NaN for none.
    static double roundedAverage(std::span<const double> values, RoundingPrecision precision);

    static double degreesToRadians(double degrees);
    static double radiansToDegrees(double radians);
    static bool isWholeNumber(double value);

    // Truncation toward zero that cannot overflow: NaN gives 0, values beyond the 64-bit range
    // (infinities included) the nearest end of it.
    static std::int64_t truncatedInt64(double value);

    // A point uniformly inside 0…width × 0…height, both ends included. A side that is not finite
    // gives 0 on that axis; a negative side draws from side…0.
    static QPointF randomPoint(QSizeF size, QRandomGenerator &generator);
    static QPointF randomPoint(QSizeF size)
    {
        return randomPoint(size, *QRandomGenerator::global());
    }

    // "1920×1080": each side truncated toward zero.
    static QString dimensionsText(QSizeF size);

    // The text forms "{x, y}", "{w, h}" and "{{x, y}, {w, h}}", with numbers in their shortest
    // form that reads back exactly.
    static QString pointText(QPointF point);
    static QString sizeText(QSizeF size);
    static QString rectText(QRectF rect);
    // Lenient readers of those forms: numbers are taken in order wherever they appear, missing
    // ones are 0, and text that is not finite, numbers out of range or text longer than
    // kMaxTextLength give the zero value.
    static QPointF pointFromText(const QString &text);
    static QSizeF sizeFromText(const QString &text);
    static QRectF rectFromText(const QString &text);
    static constexpr qsizetype kMaxTextLength = 1024;
};

// Comparisons of a point with a number compare the sum x + y with it.
inline bool operator>(QPointF point, double value)
{
    return point.x() + point.y() > value;
}

inline bool operator<(QPointF point, double value)
{
    return point.x() + point.y() < value;
}

// Hashes x then y as their IEEE bit patterns, with −0 taken as +0 so equal points hash alike.
struct PointHash
{
    std::size_t operator()(QPointF point) const noexcept;
};

} // namespace kestrin
