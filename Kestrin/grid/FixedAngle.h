#pragma once

#include "Kestrin/windows/GridResolution.h"

#include <QJsonValue>
#include <QPointF>
#include <QString>

#include <array>
#include <optional>
#include <string_view>
#include <variant>

namespace kestrin {

// The eight directions a gradient can run in, clockwise from straight up in steps of 45 degrees.
enum class FixedAngle {
    degree0,
    degree45,
    degree90,
    degree135,
    degree180,
    degree225,
    degree270,
    degree315,
};

// Unit points of a view, y down: (0, 0) is its top-leading corner, (1, 1) its bottom-trailing.
namespace UnitPoint {
inline constexpr QPointF top {0.5, 0};
inline constexpr QPointF bottom {0.5, 1};
inline constexpr QPointF leading {0, 0.5};
inline constexpr QPointF trailing {1, 0.5};
inline constexpr QPointF topLeading {0, 0};
inline constexpr QPointF topTrailing {1, 0};
inline constexpr QPointF bottomLeading {0, 1};
inline constexpr QPointF bottomTrailing {1, 1};
} // namespace UnitPoint

struct FixedAngles
{
    struct Entry
    {
        FixedAngle angle;
        int rawValue;
        std::string_view arrowSymbolName;
        QPointF endPoint;
        QPointF startPoint;
        FixedAngle opposite;
    };
    static constexpr std::array<Entry, 8> kTable {{
        {FixedAngle::degree0, 0, "arrow.up", UnitPoint::top, UnitPoint::bottom,
            FixedAngle::degree180},
        {FixedAngle::degree45, 45, "arrow.up.right", UnitPoint::topTrailing,
            UnitPoint::bottomLeading, FixedAngle::degree225},
        {FixedAngle::degree90, 90, "arrow.right", UnitPoint::trailing, UnitPoint::leading,
            FixedAngle::degree270},
        {FixedAngle::degree135, 135, "arrow.down.right", UnitPoint::bottomTrailing,
            UnitPoint::topLeading, FixedAngle::degree315},
        {FixedAngle::degree180, 180, "arrow.down", UnitPoint::bottom, UnitPoint::top,
            FixedAngle::degree0},
        {FixedAngle::degree225, 225, "arrow.down.left", UnitPoint::bottomLeading,
            UnitPoint::topTrailing, FixedAngle::degree45},
        {FixedAngle::degree270, 270, "arrow.left", UnitPoint::leading, UnitPoint::trailing,
            FixedAngle::degree90},
        {FixedAngle::degree315, 315, "arrow.up.left", UnitPoint::topLeading,
            UnitPoint::bottomTrailing, FixedAngle::degree135},
    }};

    static constexpr const Entry &entry(FixedAngle angle) { return kTable[std::size_t(angle)]; }
    static constexpr int rawValue(FixedAngle angle) { return entry(angle).rawValue; }
    // Exactly one of the eight raw values; anything else is no case.
    static constexpr std::optional<FixedAngle> fromRaw(int rawValue)
    {
        for (const Entry &e : kTable)
            if (e.rawValue == rawValue)
                return e.angle;
        return std::nullopt;
    }
    static constexpr FixedAngle opposite(FixedAngle angle) { return entry(angle).opposite; }
    // Where a linear gradient in this direction starts and ends.
    static constexpr QPointF startPoint(FixedAngle angle) { return entry(angle).startPoint; }
    static constexpr QPointF endPoint(FixedAngle angle) { return entry(angle).endPoint; }
    // "45°".
    static QString title(FixedAngle angle);
    // The bundle's symbol of an arrow pointing this way.
    static QString arrowSymbolName(FixedAngle angle);

    // Stored as its raw value, one integer.
    static QJsonValue toJson(FixedAngle angle);
    static std::variant<FixedAngle, DecodingError> fromJson(
        const QJsonValue &value, const QStringList &codingPath = {});
};

} // namespace kestrin
