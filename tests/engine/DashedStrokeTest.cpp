// The dashed band drawn in batches must be the toolkit's own dashed stroke, to the bit: over
// every shape, at every scale, turned, scaled as the pulse scales it, over what is already drawn.

#include "engine/src/DashedStroke.h"

#include "Kestrin/foundation/ContinuousCorners.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using lumaro::strokeDashedPath;

namespace {

// Edge of the square canvas in points; a scale of 1.25 gives int(260 * 1.25) = 325 pixels.
constexpr double kSide = 260; // points
// Outer edge of the drawn shape, centred on the canvas, leaving (260 - 210) / 2 = 25 points of
// margin when upright.
constexpr double kLength = 210;
const QPointF kCentre(kSide / 2, kSide / 2);

// Builds the centre line of a band of the given width, inset by half the width so the stroke's
// outer edge lies on the 210-point square. The radius is measured on that outer edge and reduced
// by the inset. For example, width 12 with radius 105 gives a 198-point square with 99-point
// corners, a circle; when the radius is no larger than the inset, the corners are sharp.
QPainterPath roundedSquare(double width, double radius)
{
    const double inset = width / 2;
    const QRectF inner
        = QRectF(kCentre.x() - kLength / 2, kCentre.y() - kLength / 2, kLength, kLength)
              .adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    if (radius > inset)
        path.addRoundedRect(inner, radius - inset, radius - inset);
    else
        path.addRect(inner);
    return path;
}

// QTransform composes left to right in mapping order, so points move to the origin, then through
// t, then back: t acts about kCentre.
QTransform aboutCentre(const QTransform &t)
{
    return QTransform::fromTranslate(-kCentre.x(), -kCentre.y()) * t
        * QTransform::fromTranslate(kCentre.x(), kCentre.y());
}

// Qt measures dash patterns and offsets in pen widths, so a width of 12 gives 1.8-point dashes and
// gaps, starting 3 points into the pattern.
QPen dashed(const QColor &colour, double width)
{
    // As the band is drawn.
    QPen pen(colour, width, Qt::SolidLine, Qt::FlatCap);
    pen.setJoinStyle(Qt::BevelJoin);
    pen.setDashPattern({0.15, 0.15});
    pen.setDashOffset(0.25);
    return pen;
}

// Something already drawn under the band, as the glow is.
QImage canvas(double scale)
{
    // The device pixel ratio lets the painter work in points while the image holds int(kSide *
    // scale) pixels per side.
    QImage image(
        QSize(int(kSide * scale), int(kSide * scale)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // Every pixel gets a premultiplied colour and alpha that change with x and y, so any
    // difference in how the band blends over it changes bits.
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qPremultiply(qRgba(x % 256, y % 256, (x + y) % 256, (x * 3 + y) % 256));
    }
    return image;
}

// fills stays 0 when the toolkit strokes the path; it is set only from strokeDashedPath's return
// value.
struct Drawn
{
    QImage image;
    int fills = 0;
};

// Both drawings start from identical canvases with the same antialiasing, opacity and transform,
// so only the way the dashes are stroked can differ.
Drawn draw(double scale, const QTransform &transform, double opacity, const QPainterPath &path,
    const QPen &pen, bool batched)
{
    Drawn drawn {canvas(scale)};
    QPainter p(&drawn.image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity);
    p.setWorldTransform(transform);
    if (batched)
        drawn.fills = strokeDashedPath(p, path, pen);
    else
        p.strokePath(path, pen);
    return drawn;
}

// How two images differ, for a failure's message.
std::string differences(const QImage &a, const QImage &b)
{
    // Counts the differing pixels, the first in row order and the largest channel difference.
    // first stays at -1,-1 when the images are equal.
    int count = 0, worst = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            if (d == 0)
                continue;
            if (count++ == 0)
                first = QPoint(x, y);
            worst = std::max(worst, d);
        }
    }
    return std::to_string(count) + " pixels differ, the first at " + std::to_string(first.x()) + ","
        + std::to_string(first.y()) + ", by up to " + std::to_string(worst);
}

} // namespace

// Checks every combination of 4 shapes, 4 widths, 4 scales and 6 transforms, 384 comparisons in
// all. QImage equality allows no tolerance, and the ASSERT stops at the first mismatch.
TEST(DashedStroke, IsTheToolkitsStrokeToTheBit)
{
    const struct
    {
        const char *name;
        std::function<QPainterPath(double width)> path;
    } shapes[] = {
        {"circle", [](double w) { return roundedSquare(w, kLength / 2); }},
        {"rounded square", [](double w) { return roundedSquare(w, 24); }},
        {"square", [](double w) { return roundedSquare(w, 0); }},
        {"squircle",
            [](double w) {
                return kestrin::ContinuousCorners::strokePath(
                    QRectF(kCentre.x() - kLength / 2, kCentre.y() - kLength / 2, kLength, kLength),
                    kLength * 0.3, w);
            }},
    };
    const struct
    {
        const char *name;
        QTransform transform;
    } transforms[] = {
        {"upright", QTransform()},
        {"pulsing", aboutCentre(QTransform::fromScale(1.137, 1.137))},
        {"turned", aboutCentre(QTransform().rotate(45))},
        {"turned a little and shrunk", aboutCentre(QTransform().rotate(7.3).scale(0.83, 0.83))},
        {"off the pixel grid", QTransform::fromTranslate(0.37, 0.61)},
        {"in perspective", QTransform(1.1, 0.05, 0.0004, 0, 1, 0, -10, -5, 1)},
    };
    for (const auto &shape : shapes) {
        for (const double width : {3.0, 8.4, 12.0, 16.8}) {
            for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
                for (const auto &t : transforms) {
                    const std::string name = std::string(shape.name) + ", width "
                        + std::to_string(width) + ", scale " + std::to_string(scale) + ", "
                        + t.name;
                    const QPainterPath path = shape.path(width);
                    // A translucent colour under a painter opacity of 0.8 makes every pixel a
                    // partial blend with the canvas, so coverage errors show as bit differences.
                    const QPen pen = dashed(QColor(40, 200, 180, 59), width);
                    const Drawn expected = draw(scale, t.transform, 0.8, path, pen, false);
                    const Drawn batched = draw(scale, t.transform, 0.8, path, pen, true);
                    ASSERT_TRUE(batched.image == expected.image)
                        << name << ": " << differences(batched.image, expected.image);
                }
            }
        }
    }
}

// Where the dashes lie a few pixels apart, as the largest band's do at 1.5, they go in small
// batches; where they are too close to tell apart, in one.
TEST(DashedStroke, SplitsOnlyWhereDashesLieApart)
{
    // Dashes of 0.15 * 12 = 1.8 points, times 1.5 and 1.1, are about 3 pixels long with gaps as
    // wide, far enough apart to be drawn in more than 40 batches.
    const QPen wide = dashed(QColor(255, 0, 0, 59), 12);
    const Drawn apart = draw(1.5, aboutCentre(QTransform::fromScale(1.1, 1.1)), 1.0,
        roundedSquare(12, kLength / 2), wide, true);
    EXPECT_GT(apart.fills, 40);

    // Dashes of 0.15 * 3 = 0.45 pixels at scale 1 are too close to tell apart, so the whole band
    // must go in a single fill.
    const QPen thin = dashed(QColor(255, 0, 0, 59), 3);
    const Drawn close = draw(1.0, QTransform(), 1.0, roundedSquare(3, kLength / 2), thin, true);
    EXPECT_EQ(close.fills, 1);
}
