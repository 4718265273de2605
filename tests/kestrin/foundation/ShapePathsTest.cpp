/*
 * Checks the path builders geometrically. It covers corner radii derived from the frame, polygon
 * corners placed on the circle of the frame's smaller side, and rounded polygons that fall back to
 * the plain rectangle below three sides. It also covers addTangentArc on a right-angle corner and
 * in degenerate cases, and strokedInside's padding rule and pixel coverage. The last test renders
 * every builder and the pixel-buffer scaler into a sheet saved for viewing; it asserts only that
 * the buffers exist and that the sheet was saved.
 */
#include "Kestrin/foundation/ShapePaths.h"

#include "Kestrin/foundation/ContinuousCorners.h"
#include "Kestrin/foundation/ImageExtension.h"
#include "Kestrin/foundation/PixelBuffer.h"

#include "ContactSheet.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using kestrin::ShapePaths;

namespace {

// For curves, elementAt also returns control points, so indices count those as well as the end
// points.
QPointF elementPoint(const QPainterPath &path, int i)
{
    const QPainterPath::Element e = path.elementAt(i);
    return {e.x, e.y};
}

// The label goes on both coordinate checks so that a failure names the point.
void expectNear(QPointF actual, QPointF expected, double tolerance, const char *what)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << what;
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << what;
}

} // namespace

TEST(ShapePaths, SquircleUsesContinuousCornersOfPoint38TheSmallerSide)
{
    const QRectF rect(0, 0, 100, 60);
    // 0.38 × min(100, 60) = 22.8, and the path must be identical to ContinuousCorners built with
    // that radius.
    EXPECT_NEAR(ShapePaths::squircleCornerRadius(rect), 22.8, 1e-12);
    EXPECT_EQ(ShapePaths::squircle(rect), kestrin::ContinuousCorners::path(rect, 0.38 * 60));
}

TEST(ShapePaths, RoundedRhombusStartsOnAnEdgeAndRoundsEachCorner)
{
    const QRectF rect(0, 0, 100, 100);
    // For a 100-point square the rhombus corners sit at the edge midpoints (100,50), (50,100),
    // (0,50) and (50,0). The path starts at (75,25), the middle of the edge from (50,0) to
    // (100,50).
    EXPECT_NEAR(ShapePaths::roundedRhombusCornerRadius(rect), 25.6, 1e-12);
    const QPainterPath path = ShapePaths::roundedRhombus(rect);
    expectNear(elementPoint(path, 0), {75, 25}, 1e-9, "start");
    // The first arc begins 25.6 / tan(45°) from the right corner, back along the edge.
    const double d = 25.6 / std::sqrt(2.0);
    // At a 90° corner the tangent distance is r / tan 45° = r. Moving 25.6 along a 45° edge shifts
    // x and y by 25.6/√2 ≈ 18.1 each.
    expectNear(elementPoint(path, 1), {100 - d, 50 - d}, 1e-9, "first tangent point");
    // Rounded: no corner point is reached, the outline stays inside the frame.
    EXPECT_TRUE(rect.contains(path.boundingRect()));
    // Rounding pulls the rightmost point more than a point away from the corner at x = 100.
    EXPECT_LT(path.boundingRect().right(), 100 - 1);
    EXPECT_FALSE(path.contains(QPointF(99, 50)));
    EXPECT_TRUE(path.contains(QPointF(50, 50)));
}

TEST(ShapePaths, PolygonCornersHugTheMinimumSide)
{
    // The circle has radius 50 and centre (50,50). Corner 0 is at angle 0, at (100,50), and each
    // next corner is 120° further on: 50 + 50·cos120° = 25 and 50 ± 50·sin120° ≈ 93.3 and 6.7,
    // with y increasing first.
    const QList<QPointF> triangle = ShapePaths::polygonCorners(QRectF(0, 0, 100, 100), 3);
    ASSERT_EQ(triangle.size(), 3);
    expectNear(triangle[0], {100, 50}, 0.05, "corner 0");
    expectNear(triangle[1], {25, 93.3}, 0.05, "corner 1");
    expectNear(triangle[2], {25, 6.7}, 0.05, "corner 2");

    // Not square: the circle of the smaller side sits at the minimum corner.
    const QList<QPointF> wide = ShapePaths::polygonCorners(QRectF(10, 20, 200, 50), 4);
    // For a 200 × 50 frame at (10,20), the smaller side gives radius 25 and centre (35,45). Corner
    // 0 is therefore at (60,45), and corner 2, 180° round for four sides, is at (10,45).
    expectNear(wide[0], {60, 45}, 1e-9, "wide corner 0");
    expectNear(wide[2], {10, 45}, 1e-9, "wide corner 2");

    // Zero or negative side counts give no corners rather than failing.
    EXPECT_TRUE(ShapePaths::polygonCorners(QRectF(0, 0, 100, 100), 0).isEmpty());
    EXPECT_TRUE(ShapePaths::polygonCorners(QRectF(0, 0, 100, 100), -5).isEmpty());
}

TEST(ShapePaths, RoundedPolygonNeedsThreeSides)
{
    const QRectF rect(0, 0, 100, 100);
    // Below three sides the result equals the plain rectangle path exactly.
    for (int sides : {-1, 0, 1, 2})
        EXPECT_EQ(ShapePaths::roundedPolygon(rect, sides, 8), ShapePaths::rectangle(rect)) << sides;
    // The start (62.5, 28.35) is the midpoint of the last side, from corner 2 at (25, 6.7) to
    // corner 0 at (100, 50).
    const QPainterPath triangle = ShapePaths::roundedPolygon(rect, 3, 8);
    // From the middle of the last side.
    expectNear(elementPoint(triangle, 0), {62.5, 28.35}, 0.05, "start");
    // With radius 8 the point (99,50) near corner 0 falls outside the path. With radius 0, corner
    // 0 itself lies on the outline, so the bounds reach x = 100.
    EXPECT_TRUE(triangle.contains(QPointF(50, 50)));
    EXPECT_FALSE(triangle.contains(QPointF(99, 50))); // the corner at (100, 50) is rounded off
    // Without rounding the corner itself is on the outline.
    EXPECT_TRUE(ShapePaths::roundedPolygon(rect, 3, 0).boundingRect().right() > 99.99);
}

TEST(ShapePaths, TangentArcOnASquareCornerAndOnAStraightLine)
{
    QPainterPath corner;
    corner.moveTo(0, 0);
    // The path turns 90° at (10,0), so the tangent distance equals the radius 4 and the arc runs
    // from (6,0) to (10,4).
    ShapePaths::addTangentArc(corner, {10, 0}, {10, 10}, 4);
    expectNear(elementPoint(corner, 1), {6, 0}, 1e-9, "first tangent point");
    expectNear(corner.currentPosition(), {10, 4}, 1e-9, "second tangent point");
    // The arc bulges towards the corner by r(1 − 1/√2) less than the corner itself.
    const QPointF mid = corner.pointAtPercent(0.8);
    EXPECT_LT(mid.x(), 10);
    EXPECT_GT(mid.y(), 0);
    // The bounds stop at (10,4), so the arc never reaches the corner point itself.
    expectNear(corner.boundingRect().bottomRight(), {10, 4}, 1e-6, "bounds");

    struct Case
    {
        QPointF next;
        double radius;
    };
    // The cases are: the next point straight ahead, the next point straight back along the same
    // line, zero radius, negative radius, and the next point equal to the corner. Each appends
    // only a line to the corner, leaving 2 elements.
    const Case straight[]
        = {{{20, 0}, 4}, {{5, 0}, 4}, {{10, 10}, 0}, {{10, 10}, -3}, {{10, 0}, 4}};
    for (const Case &c : straight) {
        QPainterPath path;
        path.moveTo(0, 0);
        ShapePaths::addTangentArc(path, {10, 0}, c.next, c.radius);
        EXPECT_EQ(path.elementCount(), 2);
        expectNear(path.currentPosition(), {10, 0}, 1e-12, "line to the corner");
    }

    QPainterPath empty;
    // With no current point, the call moves to the corner instead of drawing.
    ShapePaths::addTangentArc(empty, {3, 4}, {10, 10}, 2);
    expectNear(empty.currentPosition(), {3, 4}, 1e-12, "empty path starts at the corner");
}

TEST(ShapePaths, StrokedInsidePadsByHalfTheLineRoundedToATenth)
{
    struct Case
    {
        double lineWidth;
        double pad;
    };
    // The padding is half the width, rounded to the nearest tenth: 0.25/2 = 0.125 becomes 0.1,
    // 0.15/2 = 0.075 becomes 0.1, and 3/2 stays 1.5.
    const Case cases[] = {{3, 1.5}, {0.25, 0.1}, {1, 0.5}, {0.15, 0.1}, {0, 0}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(ShapePaths::strokedInsidePadding(c.lineWidth), c.pad) << c.lineWidth;

    // A 4-point stroke of a 20 × 20 frame reaches the frame's edge and never beyond it.
    QImage image(30, 30, QImage::Format_ARGB32_Premultiplied);
    // The painter has no antialiasing, so each probed pixel is either fully covered or empty.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The stroke covers pixels 5 to 24 inside the 5..25 frame and nothing outside it. At width 4
    // it is far from the centre pixel 15, which stays empty.
    ShapePaths::strokedInside(
        painter, &ShapePaths::rectangle, QRectF(5, 5, 20, 20), QColor(Qt::black), 4);
    painter.end();
    EXPECT_EQ(image.pixelColor(5, 15).alpha(), 255);
    EXPECT_EQ(image.pixelColor(24, 15).alpha(), 255);
    EXPECT_EQ(image.pixelColor(4, 15).alpha(), 0);
    EXPECT_EQ(image.pixelColor(25, 15).alpha(), 0);
    EXPECT_EQ(image.pixelColor(15, 15).alpha(), 0);
}

// Renders every builder and the pixel-buffer scaler so a person can look at them.
TEST(ShapePaths, ContactSheet)
{
    // The sheet has six 120-pixel columns and three rows, and each drawing goes in a 100 × 100 box
    // inset 10 into its cell.
    const int cell = 120;
    QImage sheet(cell * 6, cell * 3, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(246, 246, 246));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill(87, 99, 219);

    const std::vector<std::function<QPainterPath(const QRectF &)>> shapes = {
        &ShapePaths::ellipse,
        &ShapePaths::rectangle,
        [](const QRectF &r) { return ShapePaths::roundedRectangle(r, 16); },
        &ShapePaths::squircle,
        &ShapePaths::roundedRhombus,
        [](const QRectF &r) { return ShapePaths::roundedPolygon(r, 3, 10); },
        [](const QRectF &r) { return ShapePaths::roundedPolygon(r, 5, 10); },
        [](const QRectF &r) { return ShapePaths::roundedPolygon(r, 6, 6); },
        [](const QRectF &r) { return ShapePaths::roundedPolygon(r, 8, 0); },
    };
    // The nine shapes fill row 0 and the first three cells of row 1.
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const int col = int(i % 6), row = int(i / 6);
        painter.save();
        painter.translate(col * cell + 10, row * cell + 10);
        painter.fillPath(shapes[i](QRectF(0, 0, 100, 100)), fill);
        painter.restore();
    }
    // Strokes kept inside their frames (the frame drawn in red underneath).
    for (int i = 0; i < 3; ++i) {
        // The strokes are 2, 6 and 10 wide in the last three cells of row 1. Each is drawn over a
        // cosmetic red frame (pen width 0) so any spill past the frame shows.
        const QRectF frame(3 * cell + i * cell + 10, cell + 10, 100, 100);
        painter.setPen(QPen(Qt::red, 0));
        painter.drawRect(frame);
        const std::function<QPainterPath(const QRectF &)> shape = i == 0
            ? std::function<QPainterPath(const QRectF &)>(&ShapePaths::squircle)
            : i == 1 ? std::function<QPainterPath(const QRectF &)>(&ShapePaths::ellipse)
                     : [](const QRectF &r) { return ShapePaths::roundedPolygon(r, 6, 12); };
        ShapePaths::strokedInside(painter, shape, frame, QColor(40, 40, 40), 2 + 4 * i);
    }

    // Row 3: a translucent gradient scaled down and up by the pixel buffer (on a checkerboard
    // that shows the alpha), next to the source.
    QImage gradient(64, 64, QImage::Format_RGBA8888);
    // Red rises with x and green falls with y, blue alternates in 8-pixel squares, and alpha grows
    // from 64 at (0,0) to 64 + 126·191/126 = 255 at (63,63).
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            gradient.setPixelColor(x, y,
                QColor(
                    x * 4, 255 - y * 4, ((x / 8 + y / 8) % 2) * 255, 64 + ((x + y) * 191) / 126));
    // The image bytes are copied with their own row stride and tagged rgba32; a failed build stops
    // the test at the ASSERT.
    const auto buffer = kestrin::PixelBuffer::withBytes(64, 64, gradient.bytesPerLine(),
        std::uint32_t(kestrin::PixelFormat::rgba32),
        QByteArray(reinterpret_cast<const char *>(gradient.constBits()), gradient.sizeInBytes()));
    ASSERT_TRUE(buffer);
    // The sizes cover identity, scaling up, scaling down, two non-uniform ratios and a tiny 7 × 7.
    const QList<QSize> sizes = {{64, 64}, {100, 100}, {32, 32}, {100, 40}, {17, 100}, {7, 7}};
    for (int i = 0; i < sizes.size(); ++i) {
        const QRect target(i * cell + 10, 2 * cell + 10, 100, 100);
        // A 10-pixel checkerboard goes under each result so that its alpha is visible.
        for (int y = 0; y < 100; y += 10)
            for (int x = 0; x < 100; x += 10)
                painter.fillRect(QRect(target.x() + x, target.y() + y, 10, 10),
                    ((x + y) / 10) % 2 ? QColor(200, 200, 200) : QColor(255, 255, 255));
        const auto scaled = buffer->scaled(sizes[i].width(), sizes[i].height());
        ASSERT_TRUE(scaled);
        painter.drawImage(target.topLeft(), *scaled->toImage());
    }
    painter.end();
    // Only a non-empty returned path is checked; the picture is left for a person to inspect.
    const QString path = kestrintest::saveContactSheet(sheet, QStringLiteral("shape-paths.png"));
    EXPECT_FALSE(path.isEmpty());
}
