// The library's shapes: the four-radius rectangle, the triangles and the squircle, checked on
// their outlines and on the area they fill.
#include "Kestrin/windows/DifferentlyRoundedRectangle.h"
#include "Kestrin/windows/ShapeView.h"
#include "Kestrin/windows/Squircle.h"
#include "Kestrin/windows/Triangle.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using kestrin::DifferentlyRoundedRectangle;
using kestrin::ObtuseTriangle;
using kestrin::Squircle;
using kestrin::Triangle;
using D = kestrin::Triangle::PointingDirection;

namespace {

// Pixels a path covers when filled without antialiasing at 4 px per point, in square points.
double filledArea(const QPainterPath &path, const QSizeF &canvas)
{
    const int scale = 4;
    QImage image((canvas * scale).toSize(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.scale(scale, scale);
        p.fillPath(path, Qt::black);
    }
    long count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 127;
    return double(count) / (scale * scale);
}

TEST(DifferentlyRoundedRectangle, ZeroRadiiGiveThePlainRectangleWithoutArcs)
{
    const DifferentlyRoundedRectangle shape;
    const QPainterPath path = shape.path(QRectF(0, 0, 100, 40));
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 100, 40));
    // move, four lines (the first from the top's middle), close: no curve elements.
    for (int i = 0; i < path.elementCount(); ++i)
        EXPECT_NE(path.elementAt(i).type, QPainterPath::CurveToElement) << i;
    EXPECT_EQ(path.elementAt(0).x, 50);
    EXPECT_EQ(path.elementAt(0).y, 0);
}

TEST(DifferentlyRoundedRectangle, RadiiClampToHalfTheShorterSide)
{
    const DifferentlyRoundedRectangle shape {50, 30, 25, 100, 0};
    const auto r = shape.effectiveRadii(QRectF(0, 0, 100, 40));
    EXPECT_EQ(r.topLeft, 20);
    EXPECT_EQ(r.topRight, 20);
    EXPECT_EQ(r.bottomLeft, 20);
    EXPECT_EQ(r.bottomRight, 20);
    // A capsule: the area of a 60 × 40 rectangle plus a circle of radius 20.
    const double expected = 60 * 40 + std::numbers::pi * 20 * 20;
    EXPECT_NEAR(filledArea(shape.path(QRectF(0, 0, 100, 40)), QSizeF(100, 40)), expected, 12);
}

TEST(DifferentlyRoundedRectangle, TheOriginIsNotUsed)
{
    const DifferentlyRoundedRectangle shape {4, 8, 12, 0, 0};
    EXPECT_EQ(shape.path(QRectF(30, 70, 100, 40)), shape.path(QRectF(0, 0, 100, 40)));
}

TEST(DifferentlyRoundedRectangle, InsetAddsTheAmountLessHalfAPointOffTheRightAndBottom)
{
    const DifferentlyRoundedRectangle inset = DifferentlyRoundedRectangle {}.inset(3);
    EXPECT_DOUBLE_EQ(inset.insetAmount, 2.5);
    EXPECT_DOUBLE_EQ(inset.inset(1).insetAmount, 3.0); // a 1-point line changes nothing
    EXPECT_EQ(inset.path(QRectF(0, 0, 100, 40)).boundingRect(), QRectF(0, 0, 97.5, 37.5));
}

// Each corner cut by its own radius: area = w·h − Σ (4 − π)/4 · r². An arc swept the wrong way
// bulges outwards instead and adds area, so this catches the direction of every corner.
TEST(DifferentlyRoundedRectangle, FilledAreaMatchesTheCornerFormula)
{
    const struct
    {
        DifferentlyRoundedRectangle shape;
        QSizeF size;
    } cases[] {
        {{10, 0, 0, 0, 0}, {100, 40}}, {{0, 10, 0, 0, 0}, {100, 40}}, {{0, 0, 10, 0, 0}, {100, 40}},
        {{0, 0, 0, 10, 0}, {100, 40}}, {{4, 8, 12, 16, 0}, {80, 60}},
        {{4.2, 4.2, 0, 0, 0}, {24, 12}}, // the value field's up chevron
    };
    for (const auto &c : cases) {
        const auto r = c.shape.effectiveRadii(QRectF(QPointF(), c.size));
        const double cut = (4 - std::numbers::pi) / 4
            * (r.topLeft * r.topLeft + r.topRight * r.topRight + r.bottomLeft * r.bottomLeft
                + r.bottomRight * r.bottomRight);
        const double expected = c.size.width() * c.size.height() - cut;
        EXPECT_NEAR(filledArea(c.shape.path(QRectF(QPointF(), c.size)), c.size), expected, 3)
            << c.shape.topLeftCornerRadius << " " << c.shape.topRightCornerRadius << " "
            << c.shape.bottomLeftCornerRadius << " " << c.shape.bottomRightCornerRadius;
    }
}

TEST(Triangle, PointsFollowTheTableIncludingItsOriginCorners)
{
    const QRectF r(0, 0, 100, 50);
    EXPECT_EQ(
        Triangle::points(D::topCenter, r), (std::vector<QPointF> {{50, 0}, {100, 50}, {0, 50}}));
    EXPECT_EQ(
        Triangle::points(D::rightCenter, r), (std::vector<QPointF> {{100, 25}, {0, 50}, {0, 0}}));
    // Off the origin, the corners written (0, 0) stay at the origin; the rest follow the rect.
    const QRectF moved(10, 20, 100, 50);
    EXPECT_EQ(Triangle::points(D::bottomCenter, moved),
        (std::vector<QPointF> {{0, 0}, {110, 20}, {60, 70}}));
    EXPECT_EQ(
        Triangle::points(D::topLeft, moved), (std::vector<QPointF> {{0, 0}, {110, 20}, {10, 70}}));
    EXPECT_EQ(Triangle::points(D::bottomRight, moved),
        (std::vector<QPointF> {{110, 20}, {110, 70}, {10, 70}}));
    const QPainterPath path = Triangle {D::leftCenter}.path(r);
    EXPECT_EQ(path.boundingRect(), r);
    EXPECT_NEAR(filledArea(path, r.size()), 2500, 10);
}

TEST(ObtuseTriangle, CutsTheTipByAShareOfTheWidth)
{
    const QRectF r(0, 0, 100, 50);
    EXPECT_EQ(ObtuseTriangle::points(D::topCenter, 0.2, r),
        (std::vector<QPointF> {{40, 0}, {60, 0}, {100, 50}, {0, 50}}));
    // c follows the width even along y: the left edge reaches past the rectangle.
    EXPECT_EQ(ObtuseTriangle::points(D::leftCenter, 0.8, r),
        (std::vector<QPointF> {{0, 65}, {0, -15}, {100, 0}, {100, 50}}));
    EXPECT_EQ(ObtuseTriangle::points(D::topLeft, 0.5, r),
        (std::vector<QPointF> {{0, 25}, {25, 0}, {100, 0}, {0, 50}}));
    // No cut: the triangle's outline, its tip point twice.
    for (D d : {D::topCenter, D::bottomCenter, D::leftCenter, D::rightCenter, D::topLeft,
             D::topRight, D::bottomLeft, D::bottomRight}) {
        const ObtuseTriangle obtuse {d, 0};
        const Triangle plain {d};
        EXPECT_EQ(obtuse.path(r).boundingRect(), plain.path(r).boundingRect()) << int(d);
        EXPECT_NEAR(filledArea(obtuse.path(r), r.size()), filledArea(plain.path(r), r.size()), 0.01)
            << int(d);
    }
}

TEST(Squircle, RadiusFollowsTheSmallerSideOverTwoPointSevenFive)
{
    const struct
    {
        QSizeF size;
        double radius;
    } cases[] {{{100, 100}, 100 / 2.75}, {{275, 110}, 40}, {{40, 200}, 40 / 2.75}, {{0, 0}, 0}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(Squircle {}.cornerRadius(QRectF(QPointF(), c.size)), c.radius);
    EXPECT_TRUE(Squircle {}.path(QRectF()).isEmpty());
}

TEST(Squircle, InsetsAddUpAndAnEmptyRemainderDrawsNothing)
{
    const Squircle s = Squircle {}.inset(10).inset(5);
    EXPECT_DOUBLE_EQ(s.insetAmount, 15);
    const QRectF r(0, 0, 100, 100);
    EXPECT_EQ(s.path(r).boundingRect(), QRectF(15, 15, 70, 70));
    EXPECT_DOUBLE_EQ(s.cornerRadius(r), 70 / 2.75);
    // A negative inset grows the shape; one past half the side leaves nothing to draw.
    EXPECT_EQ(Squircle {}.inset(-5).path(r).boundingRect(), QRectF(-5, -5, 110, 110));
    EXPECT_TRUE(Squircle {}.inset(60).path(r).isEmpty());
    EXPECT_TRUE(Squircle {}.inset(30).path(QRectF(0, 0, 100, 50)).isEmpty());
    // A border stroke of width w insets by w / 2, so the stroke stays inside the frame.
    const double w = 6;
    const QPainterPath border = Squircle {}.inset(w / 2).path(r);
    QPainterPathStroker stroker;
    stroker.setWidth(w);
    EXPECT_TRUE(
        r.adjusted(-0.01, -0.01, 0.01, 0.01).contains(stroker.createStroke(border).boundingRect()));
}

TEST(ShapeView, FillsTheShapeForItsOwnRectangle)
{
    kestrin::ShapeView view(Triangle {D::topCenter}, QBrush(Qt::red));
    view.resize(40, 20);
    EXPECT_EQ(view.currentPath(), Triangle {D::topCenter}.path(QRectF(0, 0, 40, 20)));
    const QImage image = view.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(20, 18)), QColor(Qt::red));
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);
}

} // namespace
