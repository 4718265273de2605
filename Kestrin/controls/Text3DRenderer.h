#pragma once

#include "Kestrin/controls/Text3DGeometry.h"

#include <QColor>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>

#include <vector>

class QPainter;

namespace kestrin {

// Rotations of the letters in radians: first about the vertical axis (y), then about the
// horizontal one (x).
struct EulerAngles
{
    double x = 0;
    double y = 0;
    bool operator==(const EulerAngles &) const = default;
};

// A physically based surface: the base colour scaled by the diffuse intensity, partly metallic,
// moderately rough.
struct Text3DMaterial
{
    QColor diffuse;
    double diffuseIntensity = 0.8;
    double metalness = 0.3;
    double roughness = 0.5;
    bool operator==(const Text3DMaterial &) const = default;
};

// Draws extruded letters with QPainter: the outlines stand as walls from z = 0 to the extrusion
// depth, turned about the pivot (the centre of the outlines at z = 0) and placed in front of a
// camera at the origin that looks down −z with a vertical field of view of 60°; anything nearer
// than the near plane is cut off. Hidden surfaces go by the painter's algorithm: walls facing
// away are dropped, the rest of each glyph drawn back to front and its facing cap last; glyphs
// are drawn from the farthest in. One light sits at the camera. Nothing is drawn behind the
// letters. Keeps its work buffers between frames: one renderer per view.
class Text3DRenderer
{
public:
    static constexpr double kVerticalFieldOfView = 60; // degrees
    static constexpr double kNearPlane = 1;
    static constexpr double kExtrusionDepth = 5.4;
    static constexpr double kNodeDepth = -20; // the letters' pivot lies this far down −z

    struct Scene
    {
        const Text3DGeometry *geometry = nullptr;
        QPointF pivot;
        EulerAngles angles; // a rotation that is not finite draws as 0
        Text3DMaterial material;
    };

    void paint(QPainter &painter, const QRectF &viewport, const Scene &scene);

    // The colour a face of the material shows when the light (and the eye, which sits with it)
    // lies `cosine` off the face's normal: 1 head-on, 0 edge-on.
    static QColor shade(const Text3DMaterial &material, double cosine);

private:
    struct Vec3
    {
        double x, y, z;
    };
    struct Wall
    {
        double depth; // minus the squared distance from the eye: the farthest sorts first
        QRgb color;
        int contour;
        int edge;
    };
    void drawCap(QPainter &painter, const Text3DGeometry::Glyph &glyph, bool front);
    void addClipped(const Vec3 *points, std::size_t count, QPainterPath *path);

    // Per frame
    double m_rotation[3][3] {};
    Vec3 m_translation {};
    double m_focal = 1;
    QPointF m_centre;
    Text3DMaterial m_material;
    QPointF m_pivot;
    // Per glyph: the corners at z = 0 and at the extrusion depth, contour after contour.
    std::vector<Vec3> m_back;
    std::vector<Vec3> m_front;
    std::vector<std::size_t> m_offsets;
    std::vector<Wall> m_walls;
    std::vector<std::pair<double, std::size_t>> m_glyphOrder;
    std::vector<Vec3> m_clipped;
    QPolygonF m_polygon;
};

} // namespace kestrin
