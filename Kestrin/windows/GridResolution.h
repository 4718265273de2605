#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

class QRandomGenerator;

namespace kestrin {

// Why a stored value could not be decoded: the kind of failure, the type being decoded, where
// in the stored document, and a description for people.
struct DecodingError
{
    enum class Kind { typeMismatch, keyNotFound, valueNotFound, dataCorrupted };

    Kind kind = Kind::dataCorrupted;
    QString type;
    QStringList codingPath;
    QString debugDescription;

    bool operator==(const DecodingError &) const = default;
};

// What a stored value turned out to be, for a description: "a number", "a dictionary", …
QString jsonValueKind(const QJsonValue &value);

// The two densities of the library's snapping grid, with their cell sizes as raw values. Stored
// as an object with exactly one member, "x10" or "x16", holding an empty object.
class GridResolution
{
public:
    enum Case { x10, x16 };

    struct Entry
    {
        Case value;
        double rawValue;
        std::string_view key;
    };
    static constexpr std::array<Entry, 2> kCases {{
        {x10, 10, "x10"},
        {x16, 16, "x16"},
    }};
    static constexpr const char *kInvalidKeysDescription
        = "Invalid number of keys found, expected one.";

    constexpr GridResolution(Case value) : m_case(value) { }

    constexpr Case value() const { return m_case; }
    double rawValue() const;
    QString key() const;

    // Exactly 10 or 16; anything else is no case.
    static std::optional<GridResolution> fromRaw(double rawValue);

    // |raw value × cells|.
    double length(std::int64_t ofCells) const;
    // raw value × a uniform draw of [lower, upper] for x and an independent draw for y, each
    // rounded to one decimal. Draws in 64 bits, so every range works; a reversed range is turned
    // round.
    QPointF randomPoint(std::int64_t lower, std::int64_t upper) const;
    QPointF randomPoint(std::int64_t lower, std::int64_t upper, QRandomGenerator &random) const;

    QJsonObject encode() const;
    // `codingPath` is where the value sits in the document being decoded.
    static std::variant<GridResolution, DecodingError> decode(
        const QJsonValue &value, const QStringList &codingPath = {});

    friend constexpr bool operator==(GridResolution a, GridResolution b)
    {
        return a.m_case == b.m_case;
    }

private:
    Case m_case;
};

size_t qHash(GridResolution resolution, size_t seed = 0);

} // namespace kestrin
