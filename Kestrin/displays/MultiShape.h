#pragma once

#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace kestrin {

class CatalogImage;
struct MultiShapeInsettable;

// One shape value that draws any of nine outlines; the placement buttons and tiles take it so
// that one chosen outline can be handed around.
struct MultiShape
{
    enum class MultiShapeType {
        ellipse,
        rectangle,
        roundedRectangle,
        heavilyRoundedRectangle,
        squircle,
        rhombus,
        hexagon,
        octagon,
        capsule,
    };
    struct TypeEntry
    {
        MultiShapeType value;
        int rawValue;
        std::string_view key;
        // A decorative image of the library bundle, or a symbol where isSymbol.
        std::string_view menuImage;
        bool isSymbol;
    };
    // Raw values are not in case order and 2 has no case.
    static constexpr std::array<TypeEntry, 9> kTypes {{
        {MultiShapeType::ellipse, 0, "ellipse", "menu-image-shape-ellipse", false},
        {MultiShapeType::rectangle, 1, "rectangle", "menu-image-shape-rectangle", false},
        {MultiShapeType::roundedRectangle, 3, "rounded_rectangle",
            "menu-image-shape-rounded-rectangle", false},
        {MultiShapeType::heavilyRoundedRectangle, 7, "heavily_rounded_rectangle",
            "menu-image-shape-rounded-rectangle-secondary", false},
        {MultiShapeType::squircle, 4, "squircle", "menu-image-shape-squircle", false},
        {MultiShapeType::rhombus, 5, "rhombus", "menu-image-shape-rhombus", false},
        {MultiShapeType::hexagon, 6, "hexagon", "menu-image-shape-hexagon", false},
        {MultiShapeType::octagon, 8, "octagon", "menu-image-shape-octagon", false},
        {MultiShapeType::capsule, 9, "capsule", "app", true},
    }};

    MultiShapeType type = MultiShapeType::roundedRectangle;

    QPainterPath path(const QRectF &rect) const;
    // The first inset adds the amount exactly.
    MultiShapeInsettable inset(double amount) const;

    // The corner radius the outline uses in `rect`: rounded rectangles, polygons and the
    // capsule; none for the ellipse, the rectangle and the squircle's own rule.
    static std::optional<double> cornerRadius(MultiShapeType type, const QRectF &rect);

    static QList<MultiShapeType> allCases();
    static const TypeEntry &entry(MultiShapeType type);
    static int rawValue(MultiShapeType type) { return entry(type).rawValue; }
    static std::optional<MultiShapeType> fromRaw(int rawValue);
    static QString localizedName(MultiShapeType type);
    static CatalogImage menuImage(MultiShapeType type);

    bool operator==(const MultiShape &) const = default;
};

// A MultiShape drawn inset by `amount` on every side.
struct MultiShapeInsettable
{
    MultiShape base;
    double amount = 0;

    // Empty when the inset leaves no width or height.
    QPainterPath path(const QRectF &rect) const;
    // Each further inset adds the new amount less half a point.
    MultiShapeInsettable inset(double by) const { return {base, amount + by - 0.5}; }

    bool operator==(const MultiShapeInsettable &) const = default;
};

} // namespace kestrin
