/*
 * Turns a chosen outline kind into a painter path for a rectangle, with corner radii taken from
 * the rectangle's shorter side, and maps each kind through kTypes to its raw value, localisation
 * key and menu image. path asks cornerRadius for the radius and passes it to the matching shape
 * builder. MultiShapeInsettable shrinks the rectangle first and then defers to its base. entry
 * indexes kTypes by case position, which matches because the table lists cases in enum order,
 * while fromRaw searches it by raw value.
 */
#include "Kestrin/displays/MultiShape.h"

#include "Kestrin/foundation/ContinuousCorners.h"
#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/foundation/Lindra.h"
#include "Kestrin/foundation/ShapePaths.h"

#include <algorithm>

namespace kestrin {

namespace {

constexpr double kRoundedFactor = 0.04;
constexpr double kHeavilyRoundedFactor = 0.13;
constexpr double kRhombusFactor = 0.25;
constexpr double kHexagonFactor = 1.0 / 6.0;
constexpr double kOctagonFactor = 0.125;
// Polygon corners a little tighter than the nominal fraction of the side.
constexpr double kPolygonTightening = 0.94;

// Uses the view's explicit length, because a string_view need not end in a terminator; the ASCII
// keys read unchanged as Latin-1.
QString text(std::string_view view)
{
    return QString::fromLatin1(view.data(), qsizetype(view.size()));
}

} // namespace

std::optional<double> MultiShape::cornerRadius(MultiShapeType type, const QRectF &rect)
{
    // For a 200×100 rectangle m is 100: the rounded rectangle gets 4, the rhombus 100 × 0.25 ×
    // 0.94 = 23.5, the octagon 11.75 and the capsule 50, half the shorter side.
    const double m = std::min(rect.width(), rect.height());
    switch (type) {
    case MultiShapeType::roundedRectangle:
        return kRoundedFactor * m;
    case MultiShapeType::heavilyRoundedRectangle:
        return kHeavilyRoundedFactor * m;
    case MultiShapeType::rhombus:
        return m * kRhombusFactor * kPolygonTightening;
    case MultiShapeType::hexagon:
        return m * kHexagonFactor * kPolygonTightening;
    case MultiShapeType::octagon:
        return m * kOctagonFactor * kPolygonTightening;
    case MultiShapeType::capsule:
        return m / 2;
    case MultiShapeType::ellipse:
    case MultiShapeType::rectangle:
    case MultiShapeType::squircle:
        break;
    }
    return std::nullopt;
}

QPainterPath MultiShape::path(const QRectF &rect) const
{
    // Computed before the switch; the ellipse, rectangle and squircle cases ignore the 0 it falls
    // back to.
    const double radius = cornerRadius(type, rect).value_or(0);
    switch (type) {
    case MultiShapeType::ellipse:
        return ShapePaths::ellipse(rect);
    case MultiShapeType::rectangle:
        return ShapePaths::rectangle(rect);
    case MultiShapeType::roundedRectangle:
    case MultiShapeType::heavilyRoundedRectangle:
        return ContinuousCorners::path(rect, radius);
    case MultiShapeType::squircle:
        return ShapePaths::squircle(rect);
    case MultiShapeType::rhombus:
        return ShapePaths::roundedPolygon(rect, 4, radius);
    case MultiShapeType::hexagon:
        return ShapePaths::roundedPolygon(rect, 6, radius);
    case MultiShapeType::octagon:
        return ShapePaths::roundedPolygon(rect, 8, radius);
    case MultiShapeType::capsule:
        return ShapePaths::roundedRectangle(rect, radius);
    }
    return {};
}

MultiShapeInsettable MultiShape::inset(double amount) const
{
    return {*this, amount};
}

QPainterPath MultiShapeInsettable::path(const QRectF &rect) const
{
    // Each side moves in by amount, so the width falls by twice it: 100×40 with amount 25 leaves
    // 50×−10, giving an empty path; the negated tests also reject NaN.
    const QRectF inner = rect.adjusted(amount, amount, -amount, -amount);
    if (!(inner.width() >= 0) || !(inner.height() >= 0))
        return {};
    return base.path(inner);
}

QList<MultiShape::MultiShapeType> MultiShape::allCases()
{
    QList<MultiShapeType> all;
    for (const auto &e : kTypes)
        all.append(e.value);
    return all;
}

const MultiShape::TypeEntry &MultiShape::entry(MultiShapeType type)
{
    return kTypes[std::size_t(type)];
}

// Searched rather than indexed, because raw values skip 2 and are out of case order: 7 gives
// heavilyRoundedRectangle and 2 gives nothing.
std::optional<MultiShape::MultiShapeType> MultiShape::fromRaw(int rawValue)
{
    for (const auto &e : kTypes) {
        if (e.rawValue == rawValue)
            return e.value;
    }
    return std::nullopt;
}

QString MultiShape::localizedName(MultiShapeType type)
{
    return localized(text(entry(type).key), Lindra::LocalizationTable::common);
}

CatalogImage MultiShape::menuImage(MultiShapeType type)
{
    const auto &e = entry(type);
    return e.isSymbol ? Image::systemSymbol(text(e.menuImage))
                      : Image::decorativeAsset(text(e.menuImage));
}

} // namespace kestrin
