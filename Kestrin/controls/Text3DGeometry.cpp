#include "Kestrin/controls/Text3DGeometry.h"

#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kestrin {

namespace {

// Outlines are taken at a large unhinted size and scaled down, so that neither hinting nor the
// screen's resolution bends them.
constexpr int kOutlinePixelSize = 512;
// Deeper subdivision than this gains nothing visible and bounds the work for odd input.
constexpr int kMaxSubdivision = 10;

double distanceToLine(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double length = std::hypot(d.x(), d.y());
    if (length < 1e-12)
        return std::hypot(p.x() - a.x(), p.y() - a.y());
    return std::abs(d.x() * (a.y() - p.y()) - d.y() * (a.x() - p.x())) / length;
}

// Appends the cubic's points after p0, halving until both control points lie within the
// tolerance of the chord (the curve lies inside their hull, so it does too).
void flattenCubic(std::vector<QPointF> &out, QPointF p0, QPointF p1, QPointF p2, QPointF p3,
    double tolerance, int depth)
{
    if (depth >= kMaxSubdivision
        || std::max(distanceToLine(p1, p0, p3), distanceToLine(p2, p0, p3)) <= tolerance) {
        out.push_back(p3);
        return;
    }
    const QPointF p01 = (p0 + p1) / 2, p12 = (p1 + p2) / 2, p23 = (p2 + p3) / 2;
    const QPointF p012 = (p01 + p12) / 2, p123 = (p12 + p23) / 2;
    const QPointF mid = (p012 + p123) / 2;
    flattenCubic(out, p0, p01, p012, mid, tolerance, depth + 1);
    flattenCubic(out, mid, p123, p23, p3, tolerance, depth + 1);
}

double signedArea(const std::vector<QPointF> &points)
{
    double twice = 0;
    for (std::size_t i = 0, n = points.size(); i < n; ++i) {
        const QPointF a = points[i], b = points[(i + 1) % n];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return twice / 2;
}

QRectF boundsOf(const std::vector<QPointF> &points)
{
    double minX = points.front().x(), maxX = minX, minY = points.front().y(), maxY = minY;
    for (const QPointF &p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

// Drops repeated points (zero-length edges have no normal) and the closing repeat of the first.
void tidy(std::vector<QPointF> &points, double epsilon)
{
    std::vector<QPointF> kept;
    kept.reserve(points.size());
    for (const QPointF &p : points) {
        if (!kept.empty() && std::abs(p.x() - kept.back().x()) <= epsilon
            && std::abs(p.y() - kept.back().y()) <= epsilon)
            continue;
        kept.push_back(p);
    }
    while (kept.size() > 1 && std::abs(kept.front().x() - kept.back().x()) <= epsilon
        && std::abs(kept.front().y() - kept.back().y()) <= epsilon)
        kept.pop_back();
    points.swap(kept);
}

} // namespace

double Text3DGeometry::emSize(const QFont &font)
{
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    return font.pixelSize() > 0 ? font.pixelSize() : 12.0;
}

Text3DGeometry::Text3DGeometry(const QString &string, const QFont &font, double flatness)
    : m_string(string), m_font(font), m_flatness(flatness)
{
    const double em = emSize(font);
    const double scale = em / kOutlinePixelSize;
    QFont outlineFont(font);
    outlineFont.setPixelSize(kOutlinePixelSize);
    outlineFont.setHintingPreference(QFont::PreferNoHinting);
    if (font.letterSpacingType() == QFont::AbsoluteSpacing)
        outlineFont.setLetterSpacing(QFont::AbsoluteSpacing, font.letterSpacing() / scale);
    outlineFont.setWordSpacing(font.wordSpacing() / scale);
    QPainterPath path;
    path.addText(0, 0, outlineFont, string);

    // A flatness that is not a positive number would subdivide to the limit everywhere.
    const double tolerance
        = std::isfinite(flatness) && flatness > em * 1e-4 ? flatness : std::max(em * 1e-4, 1e-6);
    const double epsilon = em * 1e-7;

    std::vector<std::vector<QPointF>> contours;
    std::vector<QPointF> current;
    auto finish = [&] {
        tidy(current, epsilon);
        if (current.size() >= 3)
            contours.push_back(std::move(current));
        current.clear();
    };
    auto scene
        = [scale](const QPainterPath::Element &e) { return QPointF(e.x * scale, -e.y * scale); };
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            finish();
            current.push_back(scene(e));
            break;
        case QPainterPath::LineToElement:
            current.push_back(scene(e));
            break;
        case QPainterPath::CurveToElement:
            if (i + 2 < count && !current.empty()) {
                flattenCubic(current, current.back(), scene(e), scene(path.elementAt(i + 1)),
                    scene(path.elementAt(i + 2)), tolerance, 0);
            }
            i += 2;
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    finish();
    if (contours.empty())
        return;

    const std::vector<double> sides = outwardSides(contours);
    std::vector<QRectF> bounds(contours.size());
    for (std::size_t i = 0; i < contours.size(); ++i)
        bounds[i] = boundsOf(contours[i]);
    std::vector<std::size_t> order(contours.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
        [&](std::size_t a, std::size_t b) { return bounds[a].left() < bounds[b].left(); });

    Glyph glyph;
    double glyphRight = 0;
    for (std::size_t index : order) {
        if (!glyph.contours.empty() && bounds[index].left() >= glyphRight) {
            m_glyphs.push_back(std::move(glyph));
            glyph = Glyph {};
        }
        const double side = sides[index];
        Contour contour;
        contour.points = std::move(contours[index]);
        const auto &pts = contour.points;
        contour.normals.reserve(pts.size());
        for (std::size_t i = 0, n = pts.size(); i < n; ++i) {
            const QPointF d = pts[(i + 1) % n] - pts[i];
            const double length = std::hypot(d.x(), d.y());
            contour.normals.push_back(QPointF(d.y(), -d.x()) * (side / length));
        }
        glyph.bounds = glyph.contours.empty() ? bounds[index] : glyph.bounds.united(bounds[index]);
        glyphRight = glyph.bounds.right();
        glyph.contours.push_back(std::move(contour));
    }
    m_glyphs.push_back(std::move(glyph));
    m_bounds = m_glyphs.front().bounds;
    for (const Glyph &g : m_glyphs)
        m_bounds = m_bounds.united(g.bounds);
}

std::vector<double> Text3DGeometry::outwardSides(const std::vector<std::vector<QPointF>> &contours)
{
    // Fonts of different outline formats wind opposite ways, and a text may mix them, so no one
    // winding holds for the string. Nesting decides instead: a contour inside an even number of
    // others bounds material (its outside is out), one inside an odd number bounds a hole.
    const std::size_t n = contours.size();
    std::vector<double> areas(n);
    std::vector<QRectF> bounds(n);
    std::vector<QPolygonF> polygons(n);
    for (std::size_t i = 0; i < n; ++i) {
        areas[i] = signedArea(contours[i]);
        bounds[i] = boundsOf(contours[i]);
        polygons[i] = QPolygonF(QList<QPointF>(contours[i].begin(), contours[i].end()));
    }
    // Glyphs of two fonts may overlap where they are kerned together: a contour counts as inside
    // another when most of its points are, not when one of them happens to be.
    const auto inside = [&](std::size_t inner, std::size_t outer) {
        if (std::abs(areas[outer]) <= std::abs(areas[inner])
            || !bounds[outer].intersects(bounds[inner]))
            return false;
        std::size_t in = 0;
        for (const QPointF &p : contours[inner])
            in += polygons[outer].containsPoint(p, Qt::OddEvenFill);
        return in * 2 > contours[inner].size();
    };
    std::vector<double> sides(n);
    for (std::size_t i = 0; i < n; ++i) {
        int depth = 0;
        for (std::size_t j = 0; j < n; ++j)
            depth += j != i && inside(i, j);
        // (d.y, −d.x) is the right of an edge: the outside of an anticlockwise contour (y up).
        const double turn = areas[i] >= 0 ? 1.0 : -1.0;
        sides[i] = depth % 2 == 0 ? turn : -turn;
    }
    return sides;
}

std::size_t Text3DGeometry::edgeCount() const
{
    std::size_t n = 0;
    for (const Glyph &g : m_glyphs)
        for (const Contour &c : g.contours)
            n += c.points.size();
    return n;
}

} // namespace kestrin
