/*
 * Tests the geometry helpers: rounding at a fixed precision, averages, whole-number and angle
 * checks, dimension text, point hashing and operators, random points, and the brace text forms of
 * points, rects and sizes. Most tests are driven by tables of inputs and expected outputs, with
 * NaN, infinities and overflowing values mixed in to pin what each helper returns at the edges.
 */
#include "Kestrin/foundation/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

using kestrin::Geometry;
using kestrin::RoundingPrecision;

TEST(Geometry, RoundsTheBinaryValueWithHalvesAwayFromZero)
{
    struct Case
    {
        double value;
        RoundingPrecision precision;
        double expected;
    };
    // Rounding works on the stored binary value, so 1.005 goes down to 1.0. Exact halves go away
    // from zero: 0.125 becomes 0.13, and -0.05 becomes -0.1.
    const Case cases[] = {
        {1.005, RoundingPrecision::hundrets, 1.0}, // 1.005 × 100 is 100.49999999999999
        {2.345, RoundingPrecision::hundrets, 2.35}, {0.125, RoundingPrecision::hundrets, 0.13},
        {-2.5, RoundingPrecision::tenth, -2.5}, {-0.05, RoundingPrecision::tenth, -0.1},
        {1.23456, RoundingPrecision::thousands, 1.235},
        {1e308, RoundingPrecision::thousands, 1e308}, // scaling overflows: unchanged, not inf
    };
    for (const Case &c : cases)
        EXPECT_EQ(Geometry::rounded(c.value, c.precision), c.expected) << c.value;
    EXPECT_TRUE(std::isnan(Geometry::rounded(std::nan(""), RoundingPrecision::tenth)));

    // Raw precision values convert only on an exact match: 100 gives hundrets, and 100.5 gives
    // nothing.
    EXPECT_EQ(kestrin::roundingPrecisionFromRaw(100), RoundingPrecision::hundrets);
    EXPECT_FALSE(kestrin::roundingPrecisionFromRaw(100.5).has_value());
}

TEST(Geometry, AveragesAndNumberChecks)
{
    const double pair[] = {1, 2};
    EXPECT_EQ(Geometry::roundedAverage(pair, RoundingPrecision::tenth), 1.5);
    // An empty list has no average and gives NaN rather than zero.
    EXPECT_TRUE(std::isnan(Geometry::roundedAverage({}, RoundingPrecision::tenth)));

    EXPECT_TRUE(Geometry::isWholeNumber(3.0));
    EXPECT_FALSE(Geometry::isWholeNumber(3.5));
    EXPECT_TRUE(Geometry::isWholeNumber(-4.0));
    EXPECT_FALSE(Geometry::isWholeNumber(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(Geometry::isWholeNumber(std::nan("")));

    EXPECT_DOUBLE_EQ(Geometry::degreesToRadians(180), 3.141592653589793);
    EXPECT_DOUBLE_EQ(Geometry::radiansToDegrees(3.141592653589793 / 2), 90);
}

TEST(Geometry, DimensionsTextTruncatesAndNeverOverflows)
{
    struct Case
    {
        QSizeF size;
        QString expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Sides are truncated toward zero, not rounded: 1920.7 gives 1920 and -3.9 gives -3. NaN
    // becomes 0, and values past the 64-bit range clamp to its ends, so 1e30 and infinity give
    // 9223372036854775807 and negative infinity gives the minimum.
    const Case cases[] = {
        {{1920.7, 1080}, QStringLiteral("1920×1080")},
        {{0, 0}, QStringLiteral("0×0")},
        {{-3.9, 2.2}, QStringLiteral("-3×2")},
        {{std::nan(""), 1e30}, QStringLiteral("0×9223372036854775807")},
        {{-inf, inf}, QStringLiteral("-9223372036854775808×9223372036854775807")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Geometry::dimensionsText(c.size), c.expected);
}

TEST(Geometry, PointsThatCompareEqualHashAlike)
{
    kestrin::PointHash hash;
    // QPointF treats 0 and -0.0 as equal, so the hash must agree on them or the set below would
    // hold two entries.
    EXPECT_EQ(QPointF(0, 1), QPointF(-0.0, 1));
    EXPECT_EQ(hash(QPointF(0, 1)), hash(QPointF(-0.0, 1)));
    // (1, 2) and (2, 1) must hash differently.
    EXPECT_NE(hash(QPointF(1, 2)), hash(QPointF(2, 1)));
    std::unordered_set<QPointF, kestrin::PointHash> set {QPointF(0, 1), QPointF(-0.0, 1)};
    EXPECT_EQ(set.size(), 1u);
}

TEST(Geometry, PointOperatorsCompareTheSum)
{
    using kestrin::operator>;
    using kestrin::operator<;
    // The comparisons use x + y: 2 + 3 = 5 is greater than 4, not greater than 5, and less than
    // 5.5.
    EXPECT_TRUE(QPointF(2, 3) > 4.0);
    EXPECT_FALSE(QPointF(2, 3) > 5.0);
    EXPECT_TRUE(QPointF(2, 3) < 5.5);
    EXPECT_EQ(QPointF(4, 6) / 2.0, QPointF(2, 3));
}

TEST(Geometry, RandomPointStaysInsideTheSize)
{
    QRandomGenerator generator(42);
    // A zero size leaves only the origin.
    EXPECT_EQ(Geometry::randomPoint(QSizeF(0, 0), generator), QPointF(0, 0));
    for (int i = 0; i < 1000; ++i) {
        const QPointF p = Geometry::randomPoint(QSizeF(10, 5), generator);
        EXPECT_TRUE(p.x() >= 0 && p.x() <= 10 && p.y() >= 0 && p.y() <= 5);
    }
    // A NaN width gives x = 0, and a negative height puts y between it and zero.
    const QPointF odd = Geometry::randomPoint(QSizeF(std::nan(""), -4), generator);
    EXPECT_EQ(odd.x(), 0);
    EXPECT_TRUE(odd.y() <= 0 && odd.y() >= -4);
}

TEST(Geometry, TextFormsReadBackExactly)
{
    EXPECT_EQ(Geometry::pointText(QPointF(1.5, -2)), QStringLiteral("{1.5, -2}"));
    EXPECT_EQ(Geometry::rectText(QRectF(-10, 20.25, 300, 0.1)),
        QStringLiteral("{{-10, 20.25}, {300, 0.1}}"));
    // 0.1 + 0.2 is 0.30000000000000004 and -1e-300 is tiny. Reading both back equal means the text
    // carries enough digits to restore the exact double.
    const QPointF p(0.1 + 0.2, -1e-300);
    EXPECT_EQ(Geometry::pointFromText(Geometry::pointText(p)), p);
    const QRectF r(-5.5, -7, 1920, 1080.125);
    EXPECT_EQ(Geometry::rectFromText(Geometry::rectText(r)), r);
    EXPECT_EQ(Geometry::sizeFromText(QStringLiteral("{3, 4}")), QSizeF(3, 4));
}

TEST(Geometry, UnreadableTextGivesTheZeroValue)
{
    // Text that is not finite numbers in braces, an empty string, or 2,000 digits gives the zero
    // point and an empty rect.
    const QString texts[] = {
        QStringLiteral("hello"),
        QStringLiteral("{nan, inf}"),
        QStringLiteral("{1e999, 2}"),
        QString(),
        QString(2000, QLatin1Char('1')),
    };
    for (const QString &t : texts) {
        EXPECT_EQ(Geometry::pointFromText(t), QPointF()) << qPrintable(t.left(40));
        EXPECT_EQ(Geometry::rectFromText(t), QRectF(0, 0, 0, 0));
    }
    // A single number fills x and leaves y at zero.
    EXPECT_EQ(Geometry::pointFromText(QStringLiteral("{7}")), QPointF(7, 0));
}
