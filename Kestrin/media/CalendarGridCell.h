#pragma once

#include "Kestrin/foundation/UUIDDate.h"

#include <QList>
#include <QUuid>

namespace kestrin {

// One cell of a month grid: a day slot, a weekday header, or the calendar week heading a row.
// The cell carries dates only; what it shows is up to the view drawing the grid.
class CalendarGridCell
{
public:
    CalendarGridCell(UUIDDate uuidDate, bool isDayNameCell, bool isCalendarWeekCell)
        : m_id(QUuid::createUuid()), m_uuidDate(std::move(uuidDate)),
          m_isDayNameCell(isDayNameCell), m_isCalendarWeekCell(isCalendarWeekCell)
    {
    }

    const QUuid &id() const { return m_id; }
    const UUIDDate &uuidDate() const { return m_uuidDate; }
    bool isDayNameCell() const { return m_isDayNameCell; }
    bool isCalendarWeekCell() const { return m_isCalendarWeekCell; }

    bool operator==(const CalendarGridCell &other) const
    {
        return m_id == other.m_id && m_uuidDate == other.m_uuidDate
            && m_isDayNameCell == other.m_isDayNameCell
            && m_isCalendarWeekCell == other.m_isCalendarWeekCell;
    }

    // The cells of a month, row after row: an optional header row naming the weekdays (the
    // dates of the grid's second row, Monday first) and an optional week cell in front of
    // every row, which makes the grid eight columns wide. Empty when the month cannot be made.
    static QList<CalendarGridCell> monthGrid(
        int year, int month, bool showsDayNames, bool showsCalendarWeeks);

private:
    QUuid m_id;
    UUIDDate m_uuidDate;
    bool m_isDayNameCell;
    bool m_isCalendarWeekCell;
};

inline size_t qHash(const CalendarGridCell &cell, size_t seed = 0)
{
    seed = qHashMulti(
        seed, cell.id(), cell.uuidDate().id(), cell.uuidDate().date().has_value() ? 1 : 0);
    if (cell.uuidDate().date())
        seed = qHashMulti(seed, *cell.uuidDate().date());
    return qHashMulti(seed, cell.isDayNameCell(), cell.isCalendarWeekCell());
}

} // namespace kestrin
