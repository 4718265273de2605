#pragma once

#include "Kestrin/foundation/HexColor.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace kestrin {

// A colour with a stable identity, so lists of colours can be shown and edited as rows.
// Equality and hashing go by the identifier alone.
class UUIDColor
{
public:
    explicit UUIDColor(
        const QColor &color, const std::optional<QString> &identifier = std::nullopt);
    UUIDColor(HexColor hexColor, const std::optional<QString> &identifier = std::nullopt);

    const QString &identifier() const { return m_identifier; }
    const QColor &color() const { return m_color; }
    std::optional<QByteArray> archivedColorData() const;

    bool operator==(const UUIDColor &other) const { return m_identifier == other.m_identifier; }

    static QList<QColor> colors(const QList<UUIDColor> &list);
    // Colours that fail to archive are left out, so the result may be shorter.
    static QList<QByteArray> archived(const QList<UUIDColor> &list);

private:
    QString m_identifier;
    QColor m_color;
};

inline size_t qHash(const UUIDColor &value, size_t seed = 0)
{
    return qHash(value.identifier(), seed);
}

} // namespace kestrin
