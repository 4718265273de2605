/*
 * Builds calendar slots whose id comes from parsable UUID text or is freshly random, and collects
 * the dates of the slots that are not padding.
 */
#include "Kestrin/foundation/UUIDDate.h"

namespace kestrin {

UUIDDate::UUIDDate(const std::optional<QString> &id, const std::optional<QDateTime> &date)
    : m_date(date)
{
    const QUuid parsed = id ? QUuid::fromString(*id) : QUuid();
    m_id = parsed.isNull() ? QUuid::createUuid() : parsed;
}

QList<QDateTime> UUIDDate::dates(const QList<UUIDDate> &cells)
{
    QList<QDateTime> out;
    for (const auto &slot : cells) {
        if (slot.date())
            out << *slot.date();
    }
    return out;
}

} // namespace kestrin
