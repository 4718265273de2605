#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

#include <array>
#include <optional>
#include <string_view>
#include <variant>

namespace kestrin {

class CatalogImage;

// Whether, where and how far from the edges content is shown on one display.
struct ScreenDeviceConfig
{
    // Cells of a 3 × 3 grid read row by row; the centre cell (4) has no case.
    enum class Placement {
        topLeading,
        topCenter,
        topTrailing,
        centerLeading,
        centerTrailing,
        bottomLeading,
        bottomCenter,
        bottomTrailing,
    };
    struct PlacementEntry
    {
        Placement value;
        int rawValue;
        std::string_view key;
        std::string_view symbol;
        Qt::Alignment alignment;
    };
    static constexpr std::array<PlacementEntry, 8> kPlacements {{
        {Placement::topLeading, 0, "top_leading", "arrow.up.left", Qt::AlignLeft | Qt::AlignTop},
        {Placement::topCenter, 1, "top_center", "arrow.up", Qt::AlignHCenter | Qt::AlignTop},
        {Placement::topTrailing, 2, "top_trailing", "arrow.up.right",
            Qt::AlignRight | Qt::AlignTop},
        {Placement::centerLeading, 3, "center_leading", "arrow.left",
            Qt::AlignLeft | Qt::AlignVCenter},
        {Placement::centerTrailing, 5, "center_trailing", "arrow.right",
            Qt::AlignRight | Qt::AlignVCenter},
        {Placement::bottomLeading, 6, "bottom_leading", "arrow.down.left",
            Qt::AlignLeft | Qt::AlignBottom},
        {Placement::bottomCenter, 7, "bottom_center", "arrow.down",
            Qt::AlignHCenter | Qt::AlignBottom},
        {Placement::bottomTrailing, 8, "bottom_trailing", "arrow.down.right",
            Qt::AlignRight | Qt::AlignBottom},
    }};

    // Distance from the display's edges, in points.
    enum class EdgeDistance {
        spaceless,
        tiny,
        verySmall,
        small,
        regular,
        medium,
        large,
        veryLarge
    };
    struct EdgeDistanceEntry
    {
        EdgeDistance value;
        float rawValue;
        std::string_view key;
    };
    static constexpr std::array<EdgeDistanceEntry, 8> kEdgeDistances {{
        {EdgeDistance::spaceless, 0, "no_spacing"},
        {EdgeDistance::tiny, 8, "tiny"},
        {EdgeDistance::verySmall, 16, "very_small"},
        {EdgeDistance::small, 32, "small"},
        {EdgeDistance::regular, 64, "normal"},
        {EdgeDistance::medium, 96, "medium"},
        {EdgeDistance::large, 128, "large"},
        {EdgeDistance::veryLarge, 168, "very_large"},
    }};

    QString uuidString;
    bool displaysContents = true;
    Placement placement = Placement::topCenter;
    EdgeDistance edgeDistance = EdgeDistance::verySmall;

    bool operator==(const ScreenDeviceConfig &) const = default;

    // What a display without a stored setting gets: shown, top centre, very small distance.
    static ScreenDeviceConfig makeDefault(const QString &uuidString);

    static QList<Placement> allPlacements();
    static QList<EdgeDistance> allEdgeDistances();
    static const PlacementEntry &entry(Placement placement);
    static const EdgeDistanceEntry &entry(EdgeDistance distance);
    static int rawValue(Placement placement) { return entry(placement).rawValue; }
    static float rawValue(EdgeDistance distance) { return entry(distance).rawValue; }
    // Any number outside the table (4 included) is no placement.
    static std::optional<Placement> placementFromRaw(int rawValue);
    // Exact comparison with the eight raw values.
    static std::optional<EdgeDistance> edgeDistanceFromRaw(float rawValue);
    static QString localizedName(Placement placement);
    static QString localizedName(EdgeDistance distance);
    static CatalogImage image(Placement placement);
    static Qt::Alignment alignment(Placement placement) { return entry(placement).alignment; }

    // "screenDeviceConfigWindow-" followed by the uuid text.
    static QString windowIdentifier(const QString &uuidString);

    // The stored form: an object of "uuidString" (string), "displaysContents" (Boolean),
    // "placement" (a whole number naming a case) and "edgeDistance" (a number whose 32-bit value
    // is one of the distances). Other members are ignored.
    QJsonObject encode() const;
    // The error says which member is missing or wrong.
    static std::variant<ScreenDeviceConfig, QString> decode(const QJsonValue &value);

    // A stored list read element by element: what decodes, what does not (kept as it was so
    // that it can be written back), and one description of the failures.
    struct StoredList
    {
        // False when the document is not a JSON array at all.
        bool isArray = false;
        QList<ScreenDeviceConfig> configs;
        QJsonArray unreadable;
        QStringList errors;
    };
    static StoredList decodeList(const QByteArray &document);
    // Compact JSON: the settings in order, then the unreadable elements unchanged.
    static QByteArray encodeList(
        const QList<ScreenDeviceConfig> &configs, const QJsonArray &unreadable = {});
};

} // namespace kestrin
