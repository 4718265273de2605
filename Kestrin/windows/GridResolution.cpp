/*
 * Gives the two grid densities their raw values and keys from the kCases table, and draws random
 * points on the grid. A resolution is stored as a one-member JSON object whose key names the case
 * and whose value is an empty object. decode accepts that shape and reports anything else as a
 * DecodingError carrying the type, the coding path and a description.
 */
#include "Kestrin/windows/GridResolution.h"

#include <QHash>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <cmath>
#include <limits>
#include <utility>

namespace kestrin {

namespace {

// A uniform draw of the closed range in unsigned 64-bit arithmetic, so the span never overflows.
std::int64_t draw(std::int64_t lower, std::int64_t upper, QRandomGenerator &random)
{
    // Unsigned subtraction cannot overflow. For the full int64 range the span is 2^64-1, and
    // span+1 would wrap to 0, so a raw 64-bit draw is taken instead.
    const std::uint64_t span = std::uint64_t(upper) - std::uint64_t(lower);
    std::uint64_t offset;
    if (span == std::numeric_limits<std::uint64_t>::max())
        offset = random.generate64();
    else
        offset = random.bounded(quint64(span + 1));
    // The sum wraps modulo 2^64 back to a signed value in [lower, upper].
    return std::int64_t(std::uint64_t(lower) + offset);
}

double roundedToTenth(double value)
{
    // For example, 12.34 becomes 123.4, rounds to 123, and gives 12.3.
    return std::round(value * 10) / 10;
}

DecodingError notAKeyedContainer(const QJsonValue &value, const QStringList &codingPath)
{
    return {DecodingError::Kind::typeMismatch, QStringLiteral("Dictionary<String, Any>"),
        codingPath,
        QStringLiteral("Expected to decode Dictionary<String, Any> but found %1 instead.")
            .arg(jsonValueKind(value))};
}

} // namespace

double GridResolution::rawValue() const
{
    for (const Entry &e : kCases) {
        if (e.value == m_case)
            return e.rawValue;
    }
    // A case missing from the table falls back to the first entry.
    return kCases.front().rawValue;
}

QString GridResolution::key() const
{
    for (const Entry &e : kCases) {
        if (e.value == m_case)
            return QString::fromLatin1(e.key.data(), qsizetype(e.key.size()));
    }
    return {};
}

std::optional<GridResolution> GridResolution::fromRaw(double rawValue)
{
    for (const Entry &e : kCases) {
        // Exact equality: 10.0 matches, 10.5 does not, and NaN never does.
        if (e.rawValue == rawValue)
            return GridResolution(e.value);
    }
    return std::nullopt;
}

double GridResolution::length(std::int64_t ofCells) const
{
    // The absolute value makes negative counts positive: x16 with -3 cells gives 48.
    return std::abs(rawValue() * double(ofCells));
}

QPointF GridResolution::randomPoint(std::int64_t lower, std::int64_t upper) const
{
    return randomPoint(lower, upper, *QRandomGenerator::global());
}

QPointF GridResolution::randomPoint(
    std::int64_t lower, std::int64_t upper, QRandomGenerator &random) const
{
    if (lower > upper)
        std::swap(lower, upper);
    // Both coordinates draw from the same range independently.
    const double x = rawValue() * double(draw(lower, upper, random));
    const double y = rawValue() * double(draw(lower, upper, random));
    return QPointF(roundedToTenth(x), roundedToTenth(y));
}

QJsonObject GridResolution::encode() const
{
    // For example, x16 encodes as {"x16": {}}.
    return QJsonObject {{key(), QJsonObject()}};
}

std::variant<GridResolution, DecodingError> GridResolution::decode(
    const QJsonValue &value, const QStringList &codingPath)
{
    if (!value.isObject())
        return notAKeyedContainer(value, codingPath);
    const QJsonObject object = value.toObject();
    std::optional<Entry> found;
    // Counts the known keys and ignores unknown ones, so zero known keys or both of them are
    // rejected.
    int known = 0;
    for (const Entry &e : kCases) {
        const QString key = QString::fromLatin1(e.key.data(), qsizetype(e.key.size()));
        if (object.contains(key)) {
            ++known;
            found = e;
        }
    }
    if (known != 1) {
        return DecodingError {DecodingError::Kind::typeMismatch, QStringLiteral("GridResolution"),
            codingPath, QString::fromLatin1(kInvalidKeysDescription)};
    }
    const QString key = QString::fromLatin1(found->key.data(), qsizetype(found->key.size()));
    const QJsonValue nested = object.value(key);
    // The member must itself be an object. The error's path then ends with its key.
    if (!nested.isObject())
        return notAKeyedContainer(nested, codingPath + QStringList {key});
    return GridResolution(found->value);
}

size_t qHash(GridResolution resolution, size_t seed)
{
    // Hashes the raw value, which is distinct for each case, so equal resolutions hash equally.
    return ::qHash(resolution.rawValue(), seed);
}

QString jsonValueKind(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("a null value");
    case QJsonValue::Bool:
        return QStringLiteral("a Boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("a dictionary");
    // Undefined falls through to "nothing".
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

} // namespace kestrin
