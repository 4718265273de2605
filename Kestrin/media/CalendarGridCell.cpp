#include "Kestrin/media/CalendarGridCell.h"

#include "Kestrin/foundation/DateExtension.h"

namespace kestrin {

QList<CalendarGridCell> CalendarGridCell::monthGrid(
    int year, int month, bool showsDayNames, bool showsCalendarWeeks)
{
    QList<CalendarGridCell> cells;
    const QList<UUIDDate> daySlots = DateExtension::monthGridDays(year, month);
    cells.reserve(daySlots.size() + (daySlots.size() / 7 + 1) * 8);
    for (const UUIDDate &slot : daySlots)
        cells.append(CalendarGridCell(slot, false, false));
    // A month of four whole rows (a 28-day February starting on a Monday) is a grid like any
    // other, so only a month that could not be made is empty.
    if (cells.size() < 14)
        return {};

    if (showsDayNames) {
        QList<CalendarGridCell> header;
        for (qsizetype i = 7; i < 14; ++i)
            header.append(CalendarGridCell(cells[i].uuidDate(), true, false));
        cells = header + cells;
    }

    if (showsCalendarWeeks) {
        const qsizetype count = cells.size();
        for (qsizetype p = 0; p < count; p += 8) {
            std::optional<QDateTime> date;
            // With the header shown the first week cell is the corner above the week column.
            if (!(p == 0 && showsDayNames)) {
                // The row's first date: its first cell's, or in a first row that starts with
                // empty daySlots, the 1st of the month.
                for (qsizetype i = p; i < std::min(p + 8, cells.size()) && !date; ++i)
                    date = cells[i].uuidDate().date();
            }
            cells.insert(p, CalendarGridCell(UUIDDate(std::nullopt, date), false, true));
        }
    }
    return cells;
}

} // namespace kestrin
