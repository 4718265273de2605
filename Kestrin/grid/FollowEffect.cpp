#include "Kestrin/grid/FollowEffect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kestrin {

namespace {

// How far the polyline of a curve may stray from the curve, in points: well below what a placed
// object shows.
constexpr double kTolerance = 0.01;
// A curve gets at most this many chords, so a huge curve costs no more than an ordinary one; its
// polyline is then as fine, relative to its size, as that of a curve some thousands of points
// across.
constexpr int kMaxChordsPerCurve = 1024;

// The exponent of a power of two that brings every coordinate of the path into [-1, 1]: scaling
// by it is exact, and lengths measured there stay finite however large the coordinates are.
int scaleExponent(const QPainterPath &path)
{
    double largest = 0;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        largest = std::max({largest, std::abs(e.x), std::abs(e.y)});
    }
    return largest > 0 && std::isfinite(largest) ? std::ilogb(largest) + 1 : 0;
}

// Walks the path, scaled by 2^-exponent, as a polyline: `chord(from, to, jump)` for each chord in
// order (a move to a new subpath is a jump, which has no length) until it returns false. Curves
// are cut in even steps of their parameter.
template<typename Chord>
void flatten(const QPainterPath &path, int exponent, Chord &&chord)
{
    const auto scaled = [exponent](const QPainterPath::Element &e) {
        return QPointF(std::ldexp(e.x, -exponent), std::ldexp(e.y, -exponent));
    };
    const int count = path.elementCount();
    if (count == 0)
        return;
    QPointF last = scaled(path.elementAt(0));
    for (int i = 1; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (!e.isCurveTo() || i + 2 >= count) {
            const QPointF p = scaled(e);
            if (!chord(last, p, e.isMoveTo()))
                return;
            last = p;
            continue;
        }
        const QPointF p0 = last, p1 = scaled(e), p2 = scaled(path.elementAt(i + 1)),
                      p3 = scaled(path.elementAt(i + 2));
        i += 2;
        // Even steps in the parameter keep the chords within 0.75 × (the larger second
        // difference of the control points) / n² of the curve.
        const QPointF d1 = p0 - 2 * p1 + p2, d2 = p1 - 2 * p2 + p3;
        const double bend = std::ldexp(
            std::max(std::hypot(d1.x(), d1.y()), std::hypot(d2.x(), d2.y())), exponent);
        const double wanted = std::ceil(std::sqrt(0.75 * bend / kTolerance));
        const int n = wanted < kMaxChordsPerCurve ? std::max(1, int(wanted)) : kMaxChordsPerCurve;
        for (int k = 1; k <= n; ++k) {
            const double t = double(k) / n, u = 1 - t;
            const QPointF p
                = p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
            if (!chord(last, p, false))
                return;
            last = p;
        }
    }
}

// A piece of the path between two fractions of its length.
struct Piece
{
    double from = 0;
    double to = 0;
};

// The piece whose middle places the object at `fraction`: from min(f, 0.999) to f + 0.001
// (1 past 0.999).
Piece pieceAt(double fraction)
{
    const double f = FollowEffect::normalized(fraction);
    return {std::min(f, 0.999), f > 0.999 ? 1.0 : f + 0.001};
}

// The middles of the pieces' bounding boxes, from one measure of the path's length and one walk
// up to the furthest piece; nothing is stored, so a long path costs no memory. A path without
// length is all its first point.
template<std::size_t N>
std::array<QPointF, N> pieceCentres(const QPainterPath &path, const std::array<Piece, N> &pieces)
{
    const int exponent = scaleExponent(path);
    const auto length = [](QPointF a, QPointF b) {
        const double dx = b.x() - a.x(), dy = b.y() - a.y();
        return std::sqrt(dx * dx + dy * dy);
    };
    double total = 0;
    flatten(path, exponent, [&](QPointF a, QPointF b, bool jump) {
        if (!jump)
            total += length(a, b);
        return true;
    });
    std::array<QPointF, N> centres;
    if (!(total > 0)) {
        centres.fill(path.elementCount() > 0 ? QPointF(path.elementAt(0)) : QPointF());
        return centres;
    }
    struct Box
    {
        double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        void add(QPointF p)
        {
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
    };
    std::array<Box, N> boxes;
    double end = 0;
    for (const Piece &piece : pieces)
        end = std::max(end, piece.to * total);
    const auto between = [](QPointF a, QPointF b, double t) { return a * (1 - t) + b * t; };
    double along = 0;
    flatten(path, exponent, [&](QPointF a, QPointF b, bool jump) {
        const double step = jump ? 0 : length(a, b);
        const double s0 = along, s1 = along + step;
        along = s1;
        for (std::size_t k = 0; k < N; ++k) {
            const double lo = pieces[k].from * total, hi = pieces[k].to * total;
            if (s1 < lo || s0 > hi)
                continue;
            // The part of this chord inside the piece; a chord without length lies inside whole.
            boxes[k].add(s0 >= lo ? a : between(a, b, (lo - s0) / step));
            boxes[k].add(s1 <= hi ? b : between(a, b, (hi - s0) / step));
        }
        return s1 <= end;
    });
    for (std::size_t k = 0; k < N; ++k) {
        const Box &box = boxes[k];
        centres[k] = QPointF(std::ldexp((box.minX + box.maxX) / 2, exponent),
            std::ldexp((box.minY + box.maxY) / 2, exponent));
    }
    return centres;
}

QPointF placed(QPointF centre, QSizeF objectSize)
{
    return QPointF(centre.x() - objectSize.width() * 0.5, centre.y() - objectSize.height() * 0.5);
}

// The direction from the earlier placement `q` to `p`.
double turn(QPointF p, QPointF q)
{
    const double dx = q.x() - p.x(), dy = q.y() - p.y();
    if (dx == 0 && dy == 0)
        return 0;
    const double a = std::atan(dy / dx);
    return dx < 0 ? a : a - std::numbers::pi;
}

} // namespace

double FollowEffect::normalized(double fraction)
{
    if (std::isnan(fraction))
        return 0;
    if (fraction < 0)
        return 1.0;
    if (fraction > 1.0)
        return 0.0;
    return fraction;
}

QPointF FollowEffect::position(const QPainterPath &path, double fraction, QSizeF objectSize)
{
    return placed(pieceCentres(path, std::array {pieceAt(fraction)})[0], objectSize);
}

double FollowEffect::angle(const QPainterPath &path, double fraction, QSizeF objectSize)
{
    const auto centres
        = pieceCentres(path, std::array {pieceAt(fraction), pieceAt(fraction - 0.01)});
    return turn(placed(centres[0], objectSize), placed(centres[1], objectSize));
}

QTransform FollowEffect::effectValue() const
{
    if (path.isEmpty())
        return QTransform();
    QTransform t;
    if (!rotate) {
        const QPointF p = placed(pieceCentres(path, std::array {pieceAt(pct)})[0], objectSize);
        t.translate(p.x(), p.y());
        return t;
    }
    const auto centres = pieceCentres(path, std::array {pieceAt(pct), pieceAt(pct - 0.01)});
    const QPointF p = placed(centres[0], objectSize);
    t.translate(p.x(), p.y());
    t.rotateRadians(turn(p, placed(centres[1], objectSize)));
    return t;
}

} // namespace kestrin
