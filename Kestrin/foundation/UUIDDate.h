#pragma once

#include <QDateTime>
#include <QList>
#include <QUuid>

#include <optional>

namespace kestrin {

// One slot of a calendar grid: an identity and a date, or no date for a padding slot.
class UUIDDate
{
public:
    // An id text that parses as a UUID is kept; anything else gets a fresh random id.
    explicit UUIDDate(const std::optional<QString> &id = std::nullopt,
        const std::optional<QDateTime> &date = std::nullopt);

    const QUuid &id() const { return m_id; }
    const std::optional<QDateTime> &date() const { return m_date; }

    bool operator==(const UUIDDate &other) const
    {
        return m_id == other.m_id && m_date == other.m_date;
    }

    // The present dates in slot order.
    static QList<QDateTime> dates(const QList<UUIDDate> &cells);

private:
    QUuid m_id;
    std::optional<QDateTime> m_date;
};

inline size_t qHash(const UUIDDate &value, size_t seed = 0)
{
    seed = qHashMulti(seed, value.id(), value.date().has_value() ? 1 : 0);
    if (value.date())
        seed = qHashMulti(seed, *value.date());
    return seed;
}

} // namespace kestrin
