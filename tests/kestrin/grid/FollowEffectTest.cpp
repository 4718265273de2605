#include "Kestrin/grid/FollowEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using kestrin::FollowEffect;

namespace {

QPainterPath line(QPointF from, QPointF to)
{
    QPainterPath p;
    p.moveTo(from);
    p.lineTo(to);
    return p;
}

TEST(FollowEffect, PlacesTheObjectsCentreAtTheFractionWithOutOfRangeFractionsSwapped)
{
    // A 100-point line from left to right; the object is 10 × 4.
    const QPainterPath path = line({0, 20}, {100, 20});
    const QSizeF size(10, 4);
    struct Case
    {
        double pct;
        double centreX; // the middle of the trimmed piece
    };
    const Case cases[] = {
        {0.5, 50.05}, // the piece 0.5…0.501
        {0.0, 0.05},
        {-0.2, 99.95}, // below 0: the end, the piece 0.999…1.0
        {1.3, 0.05}, // above 1: the start
        {1.0, 99.95}, // the piece 0.999…1.0
        {std::nan(""), 0.05},
        {-INFINITY, 99.95},
        {INFINITY, 0.05},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pct);
        const FollowEffect effect {c.pct, path, size, false};
        const QTransform t = effect.effectValue();
        EXPECT_TRUE(t.type() <= QTransform::TxTranslate);
        EXPECT_NEAR(t.dx(), c.centreX - 5, 1e-9);
        EXPECT_NEAR(t.dy(), 18, 1e-9);
    }
}

// The point a given fraction of the way along the path, measured on a fine polyline of it,
// independently of how the path's curves are parametrised.
QPointF pointAlongLength(const QPainterPath &path, double fraction)
{
    constexpr int kSteps = 20000;
    std::vector<QPointF> points;
    std::vector<double> lengths {0};
    for (int i = 0; i <= kSteps; ++i) {
        points.push_back(path.pointAtPercent(double(i) / kSteps));
        if (i > 0)
            lengths.push_back(lengths.back() + QLineF(points[i - 1], points[i]).length());
    }
    const double target = fraction * lengths.back();
    const auto it = std::lower_bound(lengths.begin(), lengths.end(), target);
    const std::size_t i = std::max<std::size_t>(1, std::size_t(it - lengths.begin()));
    const double span = lengths[i] - lengths[i - 1];
    const double t = span > 0 ? (target - lengths[i - 1]) / span : 0;
    return points[i - 1] + (points[i] - points[i - 1]) * t;
}

TEST(FollowEffect, FractionsAreOfTheLengthAlongCurves)
{
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(0, 0, 200, 100));
    // Most of this cubic's length is squeezed into the start of its parameter range.
    QPainterPath lopsided;
    lopsided.moveTo(0, 0);
    lopsided.cubicTo(QPointF(300, 0), QPointF(0, 10), QPointF(20, 200));
    const QSizeF size(10, 6);
    for (const QPainterPath &path : {ellipse, lopsided}) {
        for (const double pct : {0.1, 0.25, 0.4, 0.6, 0.85}) {
            SCOPED_TRACE(pct);
            // The trimmed piece is a thousandth long: its middle is half of that further on.
            const QPointF expected = pointAlongLength(path, pct + 0.0005);
            const QTransform t = FollowEffect {pct, path, size, false}.effectValue();
            EXPECT_NEAR(t.dx() + 5, expected.x(), 0.05);
            EXPECT_NEAR(t.dy() + 3, expected.y(), 0.05);
        }
    }
}

TEST(FollowEffect, HugeAndDegeneratePathsGiveFinitePositions)
{
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(0, 0, 200, 100));
    QPainterPath loop;
    loop.moveTo(0, 0);
    loop.cubicTo(QPointF(300, 200), QPointF(-100, 200), QPointF(200, 0));
    // QPainterPath refuses coordinates from 1e128 up, and a curve whose points all coincide, as
    // it is drawn; mapping a path keeps them.
    const auto scaled
        = [](const QPainterPath &path, double s) { return QTransform::fromScale(s, s).map(path); };
    const QSizeF none(0, 0);
    struct Case
    {
        const char *what;
        QPainterPath path;
        double scale; // the path is `small` scaled by this; 0: it has no length
        QPainterPath small;
    };
    const Case cases[] = {
        {"ellipse at 1e10", scaled(ellipse, 1e8), 1e8, ellipse},
        {"loop at 1e10", scaled(loop, 1e8), 1e8, loop},
        {"ellipse at 1e200", scaled(ellipse, 1e198), 1e198, ellipse},
        {"loop at 1e200", scaled(loop, 1e198), 1e198, loop},
        {"curve of no length", QTransform(0, 0, 0, 0, 5, 7).map(loop), 0, {}},
    };
    for (const Case &c : cases) {
        for (const double pct : {0.0, 0.3, 0.55, 0.999, 1.0, -0.2}) {
            SCOPED_TRACE(testing::Message() << c.what << " at " << pct);
            const QTransform t = FollowEffect {pct, c.path, QSizeF(10, 10), true}.effectValue();
            for (const double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()})
                ASSERT_TRUE(std::isfinite(v));
            const QPointF p = FollowEffect::position(c.path, pct, none);
            if (c.scale == 0) {
                EXPECT_EQ(p, QPointF(5, 7));
                EXPECT_EQ(FollowEffect::angle(c.path, pct, none), 0);
                continue;
            }
            // A huge path answers as its small self would, scaled.
            const QPointF expected = FollowEffect::position(c.small, pct, none);
            EXPECT_NEAR(p.x() / c.scale, expected.x(), 0.05);
            EXPECT_NEAR(p.y() / c.scale, expected.y(), 0.05);
            const double a = FollowEffect::angle(c.path, pct, none);
            const double b = FollowEffect::angle(c.small, pct, none);
            EXPECT_NEAR(std::cos(a), std::cos(b), 1e-3);
            EXPECT_NEAR(std::sin(a), std::sin(b), 1e-3);
        }
    }
}

TEST(FollowEffect, TurnsToFaceAlongThePath)
{
    const QSizeF size(10, 10);
    struct Case
    {
        const char *what;
        QPainterPath path;
        double pct;
        double angle;
    };
    const Case cases[] = {
        // The earlier sample lies to the left: not turned.
        {"left to right", line({0, 0}, {100, 0}), 0.5, 0},
        {"right to left", line({100, 0}, {0, 0}), 0.5, -std::numbers::pi},
        // Going down (y down) the earlier sample is above: atan(−∞) − π.
        {"downwards", line({0, 0}, {0, 100}), 0.5, -std::numbers::pi / 2 - std::numbers::pi},
        // At 0 the direction sample is taken at −0.01, which is the end: to the right.
        {"at the start", line({0, 0}, {100, 0}), 0.0, -std::numbers::pi},
        // Above 1 both samples are the start: they coincide, which is no turn (not NaN).
        {"both at the start", line({0, 0}, {100, 0}), 1.3, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(FollowEffect::angle(c.path, c.pct, size), c.angle, 1e-9);
        const FollowEffect effect {c.pct, c.path, size, true};
        const QPointF p = FollowEffect::position(c.path, c.pct, size);
        QTransform expected;
        expected.translate(p.x(), p.y());
        expected.rotateRadians(c.angle);
        const QTransform t = effect.effectValue();
        for (const QPointF probe : {QPointF(0, 0), QPointF(10, 0), QPointF(3, 7)}) {
            EXPECT_NEAR(t.map(probe).x(), expected.map(probe).x(), 1e-6);
            EXPECT_NEAR(t.map(probe).y(), expected.map(probe).y(), 1e-6);
        }
    }
    // The object turns about its own origin: its top-left corner stays on the placement.
    const FollowEffect turned {0.5, line({100, 0}, {0, 0}), size, true};
    const QPointF corner = turned.effectValue().map(QPointF(0, 0));
    EXPECT_NEAR(corner.x(), 50 - 0.05 - 5, 1e-9);
}

TEST(FollowEffect, EmptyOrPointPathsGiveFiniteTransforms)
{
    const FollowEffect empty {0.5, QPainterPath(), QSizeF(10, 10), true};
    EXPECT_TRUE(empty.effectValue().isIdentity());
    // A lone point is no path at all; a path of no length places the object on its start.
    QPainterPath dot;
    dot.moveTo(30, 40);
    EXPECT_TRUE(FollowEffect({0.5, dot, QSizeF(10, 10), true}).effectValue().isIdentity());
    QPainterPath closed;
    closed.moveTo(30, 40);
    closed.closeSubpath();
    closed.moveTo(30, 40);
    closed.lineTo(30, 40);
    const QTransform t = FollowEffect({0.5, closed, QSizeF(10, 10), true}).effectValue();
    EXPECT_TRUE(std::isfinite(t.dx()) && std::isfinite(t.dy()));
    EXPECT_TRUE(t.type() <= QTransform::TxTranslate) << "coinciding samples turn nothing";

    FollowEffect effect;
    effect.setAnimatableData(0.25);
    EXPECT_EQ(effect.pct, 0.25);
    EXPECT_EQ(effect.animatableData(), 0.25);
}

} // namespace
