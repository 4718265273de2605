/*
 * Turns a FixedAngle into its display title, arrow symbol name and JSON number, and decodes a JSON
 * number back into a FixedAngle, all through the table in the header.
 */
#include "Kestrin/grid/FixedAngle.h"

#include <cmath>
#include <limits>

namespace kestrin {

QString FixedAngles::title(FixedAngle angle)
{
    return QString::number(rawValue(angle)) + QChar(0x00B0);
}

QString FixedAngles::arrowSymbolName(FixedAngle angle)
{
    const std::string_view name = entry(angle).arrowSymbolName;
    // A string_view need not end in a terminator, so the length is passed explicitly.
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

QJsonValue FixedAngles::toJson(FixedAngle angle)
{
    return QJsonValue(rawValue(angle));
}

std::variant<FixedAngle, DecodingError> FixedAngles::fromJson(
    const QJsonValue &value, const QStringList &codingPath)
{
    const QString type = QStringLiteral("FixedAngle");
    // A non-number such as a string, null or bool is a type mismatch; the two later failures are
    // corrupted data.
    if (!value.isDouble())
        return DecodingError {DecodingError::Kind::typeMismatch, type, codingPath,
            QStringLiteral("Expected to decode Int but found another kind of value.")};
    const double number = value.toDouble();
    // 45.5 fails here as a fraction and 1e10 as too large; the range test runs before the int cast
    // so the cast only ever sees values that fit.
    if (!std::isfinite(number) || std::trunc(number) != number
        || std::abs(number) > double(std::numeric_limits<int>::max()))
        return DecodingError {DecodingError::Kind::dataCorrupted, type, codingPath,
            QStringLiteral("Parsed JSON number <%1> does not fit in Int.")
                .arg(QString::number(number, 'g', 17))};
    const int raw = int(number);
    if (const auto angle = fromRaw(raw))
        return *angle;
    // An in-range integer that no table entry holds, such as 46, ends here.
    return DecodingError {DecodingError::Kind::dataCorrupted, type, codingPath,
        QStringLiteral("Cannot initialize FixedAngle from invalid Int value %1").arg(raw)};
}

} // namespace kestrin
