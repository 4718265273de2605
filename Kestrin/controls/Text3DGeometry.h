#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

namespace kestrin {

// The outlines of a text to be extruded, in scene units: x to the right, y up, the baseline at
// y = 0, one em as long as the font's point size. Curves are flattened so that no point of a
// curve strays further than `flatness` from the polygon. Contours are grouped into glyphs (the
// contours whose horizontal extents overlap), the unit the renderer sorts by depth.
class Text3DGeometry
{
public:
    struct Contour
    {
        std::vector<QPointF> points; // closed: the last point joins the first
        // normals[i]: the unit normal of the edge points[i] → points[i + 1], pointing out of the
        // letter's material (into the background or into a hole).
        std::vector<QPointF> normals;
    };
    struct Glyph
    {
        std::vector<Contour> contours;
        QRectF bounds;
    };

    Text3DGeometry() = default;
    Text3DGeometry(const QString &string, const QFont &font, double flatness);

    const QString &string() const { return m_string; }
    const QFont &font() const { return m_font; }
    double flatness() const { return m_flatness; }
    const std::vector<Glyph> &glyphs() const { return m_glyphs; }
    // Of every glyph; a null rectangle when nothing has an outline (empty text, spaces).
    QRectF bounds() const { return m_bounds; }
    std::size_t edgeCount() const;

    // Scene units per em: the point size, or the pixel size of a font given in pixels.
    static double emSize(const QFont &font);
    // For each closed contour (y up), the factor that turns the right-hand normal (d.y, −d.x) of
    // its edges out of the material: +1 or −1, from its winding and how deeply it is nested.
    static std::vector<double> outwardSides(const std::vector<std::vector<QPointF>> &contours);

private:
    QString m_string;
    QFont m_font;
    double m_flatness = 0;
    std::vector<Glyph> m_glyphs;
    QRectF m_bounds;
};

} // namespace kestrin
