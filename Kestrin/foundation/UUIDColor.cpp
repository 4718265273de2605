/*
 * Pairs a colour with an identifier, making an upper-case UUID text when none is given, and turns
 * lists into plain colours or archive data.
 */
#include "Kestrin/foundation/UUIDColor.h"

#include "Kestrin/foundation/ColorUtilities.h"

#include <QUuid>

namespace kestrin {

namespace {
QString newIdentifier()
{
    // Upper case, as stored identifiers are written.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
} // namespace

// A given identifier is kept as it is, with no check that it is UUID text.
UUIDColor::UUIDColor(const QColor &color, const std::optional<QString> &identifier)
    : m_identifier(identifier ? *identifier : newIdentifier()), m_color(color)
{
}

UUIDColor::UUIDColor(HexColor hexColor, const std::optional<QString> &identifier)
    : UUIDColor(HexColorInfo::color(hexColor), identifier)
{
}

std::optional<QByteArray> UUIDColor::archivedColorData() const
{
    return ColorUtilities::archivedData(m_color);
}

QList<QColor> UUIDColor::colors(const QList<UUIDColor> &list)
{
    QList<QColor> out;
    out.reserve(list.size());
    for (const auto &item : list)
        out << item.color();
    return out;
}

// The colours that do archive keep their input order.
QList<QByteArray> UUIDColor::archived(const QList<UUIDColor> &list)
{
    QList<QByteArray> out;
    for (const auto &item : list) {
        if (auto data = item.archivedColorData())
            out << *data;
    }
    return out;
}

} // namespace kestrin
