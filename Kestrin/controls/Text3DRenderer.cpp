#include "Kestrin/controls/Text3DRenderer.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kestrin {

namespace {

constexpr double kPi = std::numbers::pi;

double srgbToLinear(double c)
{
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Linear light to 8-bit sRGB, fine enough for smooth shading of large faces.
int linearToSrgb(double c)
{
    static const std::array<unsigned char, 4096> table = [] {
        std::array<unsigned char, 4096> t {};
        for (std::size_t i = 0; i < t.size(); ++i) {
            const double v = double(i) / double(t.size() - 1);
            const double s = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
            t[i] = static_cast<unsigned char>(std::lround(std::clamp(s, 0.0, 1.0) * 255));
        }
        return t;
    }();
    if (!(c > 0))
        return 0;
    if (c >= 1)
        return 255;
    return table[std::size_t(c * double(table.size() - 1) + 0.5)];
}

// The material's parameters for the headlight: eye and light share one direction, so the
// half vector is the light's and Fresnel's term is its value at normal incidence.
struct Lighting
{
    std::array<double, 3> diffuse {};
    std::array<double, 3> f0 {};
    double alpha2 = 0;
    double k = 0;
    int alpha = 255;

    explicit Lighting(const Text3DMaterial &m)
    {
        const QColor c = m.diffuse.isValid() ? m.diffuse.toRgb() : QColor(Qt::black);
        const double intensity
            = std::isfinite(m.diffuseIntensity) ? std::max(0.0, m.diffuseIntensity) : 0.0;
        const double metal = std::isfinite(m.metalness) ? std::clamp(m.metalness, 0.0, 1.0) : 0.0;
        const double rough = std::isfinite(m.roughness) ? std::clamp(m.roughness, 0.05, 1.0) : 0.5;
        const std::array<double, 3> base {srgbToLinear(c.redF()) * intensity,
            srgbToLinear(c.greenF()) * intensity, srgbToLinear(c.blueF()) * intensity};
        for (std::size_t i = 0; i < 3; ++i) {
            diffuse[i] = base[i] * (1 - metal);
            f0[i] = 0.04 * (1 - metal) + base[i] * metal;
        }
        const double a = rough * rough;
        alpha2 = a * a;
        k = (rough + 1) * (rough + 1) / 8;
        alpha = c.alpha();
    }

    // Cook–Torrance with the GGX distribution and Schlick–Smith masking, under a light whose
    // radiance makes a white face seen head-on show its diffuse intensity.
    QRgb at(double cosine) const
    {
        const double c = std::isfinite(cosine) ? std::clamp(cosine, 0.0, 1.0) : 0.0;
        if (c <= 0)
            return qRgba(0, 0, 0, alpha);
        const double denominator = c * c * (alpha2 - 1) + 1;
        const double d = alpha2 / (kPi * denominator * denominator);
        const double g1 = c / (c * (1 - k) + k);
        const double specular = kPi * d * g1 * g1 / (4 * c);
        return qRgba(linearToSrgb(diffuse[0] * c + f0[0] * specular),
            linearToSrgb(diffuse[1] * c + f0[1] * specular),
            linearToSrgb(diffuse[2] * c + f0[2] * specular), alpha);
    }
};

double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

} // namespace

QColor Text3DRenderer::shade(const Text3DMaterial &material, double cosine)
{
    return QColor::fromRgba(Lighting(material).at(cosine));
}

void Text3DRenderer::paint(QPainter &painter, const QRectF &viewport, const Scene &scene)
{
    if (!scene.geometry || scene.geometry->glyphs().empty() || viewport.height() <= 0)
        return;
    const double ax = finiteOrZero(scene.angles.x), ay = finiteOrZero(scene.angles.y);
    const double sx = std::sin(ax), cx = std::cos(ax), sy = std::sin(ay), cy = std::cos(ay);
    // Rx(ax) · Ry(ay): the turn about y applies first.
    const double r[3][3] = {{cy, 0, sy}, {sx * sy, cx, -sx * cy}, {-cx * sy, sx, cx * cy}};
    std::copy(&r[0][0], &r[0][0] + 9, &m_rotation[0][0]);
    m_translation = {0, 0, kNodeDepth};
    m_focal = viewport.height() / 2 / std::tan(kVerticalFieldOfView / 2 * kPi / 180);
    m_centre = viewport.center();
    m_material = scene.material;
    m_pivot = scene.pivot;
    const Lighting lighting(scene.material);

    const auto &glyphs = scene.geometry->glyphs();
    const Vec3 depthAxis {
        r[0][2] * kExtrusionDepth, r[1][2] * kExtrusionDepth, r[2][2] * kExtrusionDepth};
    auto place = [&](QPointF p) {
        const double x = p.x() - m_pivot.x(), y = p.y() - m_pivot.y();
        return Vec3 {r[0][0] * x + r[0][1] * y, r[1][0] * x + r[1][1] * y,
            r[2][0] * x + r[2][1] * y + kNodeDepth};
    };

    m_glyphOrder.clear();
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        // Distance from the eye, not depth alone: at rest every glyph lies equally deep, and the
        // walls of those further out recede behind the ones nearer the middle.
        const Vec3 c = place(glyphs[g].bounds.center());
        const Vec3 m {c.x + depthAxis.x / 2, c.y + depthAxis.y / 2, c.z + depthAxis.z / 2};
        m_glyphOrder.push_back({-(m.x * m.x + m.y * m.y + m.z * m.z), g});
    }
    std::stable_sort(m_glyphOrder.begin(), m_glyphOrder.end(),
        [](const auto &a, const auto &b) { return a.first < b.first; });

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const auto &[depth, g] : m_glyphOrder) {
        const Text3DGeometry::Glyph &glyph = glyphs[g];
        m_back.clear();
        m_front.clear();
        m_offsets.clear();
        for (const auto &contour : glyph.contours) {
            m_offsets.push_back(m_back.size());
            for (const QPointF &p : contour.points) {
                const Vec3 b = place(p);
                m_back.push_back(b);
                m_front.push_back({b.x + depthAxis.x, b.y + depthAxis.y, b.z + depthAxis.z});
            }
        }

        m_walls.clear();
        for (std::size_t ci = 0; ci < glyph.contours.size(); ++ci) {
            const auto &contour = glyph.contours[ci];
            const std::size_t n = contour.points.size(), base = m_offsets[ci];
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t j = (i + 1) % n;
                const Vec3 &b0 = m_back[base + i], &b1 = m_back[base + j];
                const Vec3 &f0 = m_front[base + i], &f1 = m_front[base + j];
                const Vec3 mid {(b0.x + b1.x + f0.x + f1.x) / 4, (b0.y + b1.y + f0.y + f1.y) / 4,
                    (b0.z + b1.z + f0.z + f1.z) / 4};
                const QPointF nl = contour.normals[i];
                const Vec3 normal {r[0][0] * nl.x() + r[0][1] * nl.y(),
                    r[1][0] * nl.x() + r[1][1] * nl.y(), r[2][0] * nl.x() + r[2][1] * nl.y()};
                // Towards the eye: from the face to the origin.
                const double facing = -(normal.x * mid.x + normal.y * mid.y + normal.z * mid.z);
                if (facing <= 0)
                    continue;
                const double squared = mid.x * mid.x + mid.y * mid.y + mid.z * mid.z;
                m_walls.push_back(
                    {-squared, lighting.at(facing / std::sqrt(squared)), int(ci), int(i)});
            }
        }
        std::sort(m_walls.begin(), m_walls.end(),
            [](const Wall &a, const Wall &b) { return a.depth < b.depth; });
        for (const Wall &w : m_walls) {
            const auto &contour = glyph.contours[std::size_t(w.contour)];
            const std::size_t n = contour.points.size(), base = m_offsets[std::size_t(w.contour)];
            const std::size_t i = std::size_t(w.edge), j = (i + 1) % n;
            const Vec3 quad[4]
                = {m_back[base + i], m_back[base + j], m_front[base + j], m_front[base + i]};
            painter.setBrush(QColor::fromRgba(w.color));
            addClipped(quad, 4, nullptr);
            if (m_polygon.size() == 4) {
                // Neighbouring walls share an edge, where two antialiased borders would let the
                // background show through as a thin line: each reaches half a pixel past it.
                const QPointF toStart
                    = (m_polygon[0] + m_polygon[3] - m_polygon[1] - m_polygon[2]) / 2;
                const double length = std::hypot(toStart.x(), toStart.y());
                if (length > 1e-6) {
                    const QPointF step = toStart * (0.5 / length);
                    m_polygon[0] += step;
                    m_polygon[3] += step;
                    m_polygon[1] -= step;
                    m_polygon[2] -= step;
                }
            }
            if (m_polygon.size() >= 3)
                painter.drawPolygon(m_polygon);
        }

        // The cap on the side that faces the eye; edge-on, neither.
        const Vec3 nf {r[0][2], r[1][2], r[2][2]};
        const Vec3 &onFront = m_front.front();
        const double frontFacing = -(nf.x * onFront.x + nf.y * onFront.y + nf.z * onFront.z);
        const Vec3 &onBack = m_back.front();
        const double backFacing = nf.x * onBack.x + nf.y * onBack.y + nf.z * onBack.z;
        if (frontFacing > 0)
            drawCap(painter, glyph, true);
        else if (backFacing > 0)
            drawCap(painter, glyph, false);
    }
    painter.restore();
}

void Text3DRenderer::drawCap(QPainter &painter, const Text3DGeometry::Glyph &glyph, bool front)
{
    const std::vector<Vec3> &points = front ? m_front : m_back;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (std::size_t ci = 0; ci < glyph.contours.size(); ++ci) {
        const std::size_t begin = m_offsets[ci];
        const std::size_t end = ci + 1 < m_offsets.size() ? m_offsets[ci + 1] : points.size();
        addClipped(points.data() + begin, end - begin, &path);
    }
    if (path.isEmpty())
        return;

    // The cap is flat, so its light varies only with the distance from the point nearest the
    // eye (where it meets the cap head-on): a radial gradient laid in the cap's own plane and
    // carried onto the screen by the plane's projective map.
    const auto &r = m_rotation;
    const double z = front ? kExtrusionDepth : 0;
    const double sign = front ? 1 : -1;
    const Vec3 normal {sign * r[0][2], sign * r[1][2], sign * r[2][2]};
    const Vec3 origin {r[0][0] * -m_pivot.x() + r[0][1] * -m_pivot.y() + r[0][2] * z,
        r[1][0] * -m_pivot.x() + r[1][1] * -m_pivot.y() + r[1][2] * z,
        r[2][0] * -m_pivot.x() + r[2][1] * -m_pivot.y() + r[2][2] * z + kNodeDepth};
    const double distance
        = std::abs(origin.x * normal.x + origin.y * normal.y + origin.z * normal.z);
    const Lighting lighting(m_material);
    if (distance < 1e-9) {
        painter.fillPath(path, QColor::fromRgba(lighting.at(0)));
        return;
    }
    // The foot of the perpendicular from the eye, in the outline's coordinates (which the
    // rotation's first two columns carry into the scene).
    const double along = origin.x * normal.x + origin.y * normal.y + origin.z * normal.z;
    const Vec3 foot {
        along * normal.x - origin.x, along * normal.y - origin.y, along * normal.z - origin.z};
    const QPointF footInPlane(foot.x * r[0][0] + foot.y * r[1][0] + foot.z * r[2][0],
        foot.x * r[0][1] + foot.y * r[1][1] + foot.z * r[2][1]);
    constexpr double kReach = 3; // in distances from the eye; beyond it the light barely changes
    QRadialGradient gradient(footInPlane, kReach * distance);
    constexpr int kStops = 12;
    for (int i = 0; i <= kStops; ++i) {
        const double t = double(i * i) / double(kStops * kStops);
        const double inPlane = t * kReach;
        gradient.setColorAt(t, QColor::fromRgba(lighting.at(1 / std::sqrt(1 + inPlane * inPlane))));
    }
    // A point of the plane relative to the pivot → the screen, in homogeneous coordinates with
    // w = −z.
    const double f = m_focal, ccx = m_centre.x(), ccy = m_centre.y();
    const Vec3 c0 {r[0][0], r[1][0], r[2][0]}, c1 {r[0][1], r[1][1], r[2][1]};
    const Vec3 c2 {origin.x + r[0][0] * m_pivot.x() + r[0][1] * m_pivot.y(),
        origin.y + r[1][0] * m_pivot.x() + r[1][1] * m_pivot.y(),
        origin.z + r[2][0] * m_pivot.x() + r[2][1] * m_pivot.y()};
    auto row = [&](const Vec3 &c) {
        return std::array<double, 3> {f * c.x - ccx * c.z, -f * c.y - ccy * c.z, -c.z};
    };
    const auto m0 = row(c0), m1 = row(c1), m2 = row(c2);
    QBrush brush(gradient);
    brush.setTransform(QTransform(m0[0], m0[1], m0[2], m1[0], m1[1], m1[2], m2[0], m2[1], m2[2])
                           .translate(-m_pivot.x(), -m_pivot.y()));
    painter.fillPath(path, brush);
}

// Cuts the polygon at the near plane and projects what is left: into m_polygon, or appended to
// `path` as a closed subpath when one is given.
void Text3DRenderer::addClipped(const Vec3 *points, std::size_t count, QPainterPath *path)
{
    const double limit = -kNearPlane;
    bool allIn = true;
    for (std::size_t i = 0; i < count && allIn; ++i)
        allIn = points[i].z <= limit;
    const Vec3 *source = points;
    std::size_t n = count;
    if (!allIn) {
        m_clipped.clear();
        for (std::size_t i = 0; i < count; ++i) {
            const Vec3 &a = points[i], &b = points[(i + 1) % count];
            const bool aIn = a.z <= limit, bIn = b.z <= limit;
            if (aIn)
                m_clipped.push_back(a);
            if (aIn != bIn) {
                const double t = (limit - a.z) / (b.z - a.z);
                m_clipped.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, limit});
            }
        }
        source = m_clipped.data();
        n = m_clipped.size();
    }
    m_polygon.resize(qsizetype(n));
    for (std::size_t i = 0; i < n; ++i) {
        const double w = -source[i].z;
        m_polygon[qsizetype(i)] = QPointF(
            m_centre.x() + m_focal * source[i].x / w, m_centre.y() - m_focal * source[i].y / w);
    }
    if (path && n >= 3) {
        path->addPolygon(m_polygon);
        path->closeSubpath();
    }
}

} // namespace kestrin
