/*
 * Implements the rounding, angle, truncation, random-point, text and hashing helpers declared for
 * Geometry as static functions that share no state beyond one compiled pattern. The text writers
 * nest braces around numberText, and all three readers go through numbers(), which scans for
 * numeric tokens and either returns the first few in order or rejects the whole text. PointHash
 * folds in the bit patterns from bitsOf, so equal points, −0 included, hash alike.
 */
#include "Kestrin/foundation/Geometry.h"

#include <QLocale>
#include <QRegularExpression>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

namespace kestrin {

namespace {

constexpr double kPi = 3.141592653589793;

QString numberText(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// The first `count` numbers of the text; empty when the text is unreadable as a whole.
std::optional<std::vector<double>> numbers(const QString &text, std::size_t count)
{
    // Pre-filled with zeros, so when the text holds fewer than `count` numbers the remaining slots
    // stay 0, e.g. "{7}" read as a point gives {7, 0}.
    std::vector<double> out(count, 0.0);
    if (text.size() > Geometry::kMaxTextLength)
        return std::nullopt;
    // Compiled once and reused; it takes an optional sign, digits with an optional fraction or a
    // bare fraction such as ".5", and an optional exponent, so "x1y2" yields 1 then 2.
    static const QRegularExpression number(
        QStringLiteral(R"([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)"));
    std::size_t found = 0;
    auto it = number.globalMatch(text);
    while (found < count && it.hasNext()) {
        bool ok = false;
        const double v = it.next().captured().toDouble(&ok);
        // A token such as "1e999" matches the pattern but does not become a finite double;
        // rejecting it voids the whole text rather than skipping that one number.
        if (!ok || !std::isfinite(v))
            return std::nullopt;
        out[found++] = v;
    }
    return out;
}

std::uint64_t bitsOf(double v)
{
    // −0.0 compares equal to 0.0 and is replaced by +0.0, so both zeros give the same bits.
    return std::bit_cast<std::uint64_t>(v == 0.0 ? 0.0 : v);
}

} // namespace

std::optional<RoundingPrecision> roundingPrecisionFromRaw(double raw)
{
    for (const auto &info : kRoundingPrecisions)
        if (info.rawValue == raw)
            return info.precision;
    return std::nullopt;
}

double Geometry::rounded(double value, RoundingPrecision precision)
{
    const double factor = rawValue(precision);
    const double scaled = value * factor;
    if (!std::isfinite(scaled))
        return value;
    // Example: 1.25 at tenth scales to 12.5, which rounds away from zero to 13, giving 1.3.
    return std::round(scaled) / factor;
}

double Geometry::roundedAverage(std::span<const double> values, RoundingPrecision precision)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    // With no values the sum 0 is divided by 0, giving NaN, which rounded hands back unchanged
    // because the scaled value is not finite.
    return rounded(sum / double(values.size()), precision);
}

double Geometry::degreesToRadians(double degrees)
{
    return degrees * kPi / 180.0;
}

double Geometry::radiansToDegrees(double radians)
{
    return radians * 180.0 / kPi;
}

bool Geometry::isWholeNumber(double value)
{
    // Infinity and NaN leave a NaN remainder, so both count as not whole.
    return std::fmod(value, 1.0) == 0.0;
}

std::int64_t Geometry::truncatedInt64(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is exact as a double; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (value < -limit)
        return std::numeric_limits<std::int64_t>::min();
    // −2^63 itself passes the lower check and converts exactly.
    return std::int64_t(value);
}

QPointF Geometry::randomPoint(QSizeF size, QRandomGenerator &generator)
{
    // 53 random bits over 2^53 − 1 steps: both 0 and 1 can come out.
    auto unit = [&generator] {
        return double(generator.generate64() >> 11) / double((std::uint64_t(1) << 53) - 1);
    };
    auto draw = [&](double side) {
        const double u = unit();
        return std::isfinite(side) ? side * u : 0.0;
    };
    const double x = draw(size.width());
    const double y = draw(size.height());
    return {x, y};
}

QString Geometry::dimensionsText(QSizeF size)
{
    return QString::number(truncatedInt64(size.width())) + QChar(0x00D7)
        + QString::number(truncatedInt64(size.height()));
}

QString Geometry::pointText(QPointF p)
{
    return QLatin1Char('{') + numberText(p.x()) + QStringLiteral(", ") + numberText(p.y())
        + QLatin1Char('}');
}

QString Geometry::sizeText(QSizeF s)
{
    return QLatin1Char('{') + numberText(s.width()) + QStringLiteral(", ") + numberText(s.height())
        + QLatin1Char('}');
}

QString Geometry::rectText(QRectF r)
{
    return QLatin1Char('{') + pointText(r.topLeft()) + QStringLiteral(", ") + sizeText(r.size())
        + QLatin1Char('}');
}

QPointF Geometry::pointFromText(const QString &text)
{
    const auto n = numbers(text, 2);
    return n ? QPointF((*n)[0], (*n)[1]) : QPointF();
}

QSizeF Geometry::sizeFromText(const QString &text)
{
    const auto n = numbers(text, 2);
    return n ? QSizeF((*n)[0], (*n)[1]) : QSizeF(0, 0);
}

QRectF Geometry::rectFromText(const QString &text)
{
    const auto n = numbers(text, 4);
    return n ? QRectF((*n)[0], (*n)[1], (*n)[2], (*n)[3]) : QRectF(0, 0, 0, 0);
}

std::size_t PointHash::operator()(QPointF point) const noexcept
{
    // Fed in order, x then y, through a 64-bit mix so that (a, b) and (b, a) differ.
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (std::uint64_t bits : {bitsOf(point.x()), bitsOf(point.y())}) {
        h ^= bits + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
    }
    return std::size_t(h);
}

} // namespace kestrin
