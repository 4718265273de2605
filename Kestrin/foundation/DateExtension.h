#pragma once

#include "Kestrin/foundation/Calendar.h"
#include "Kestrin/foundation/UUIDDate.h"

#include "platform/Clock.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace kestrin {

// Date arithmetic for calendar views. Week, month, year and grid operations use
// Calendar::iso8601() whatever the user's settings; day boundaries, "today" and minutes use the
// user's current calendar. Results are instants (QDateTime in UTC); an invalid date gives the
// empty result of each operation.
struct DateExtension
{
    // The receiver plus 0, 1, … n − 1 days, n being the whole days until `end` plus 1; empty
    // unless the receiver is earlier than `end`.
    static QList<QDateTime> days(const QDateTime &from, const QDateTime &until);
    static UUIDDate uuidDate(const QDateTime &date);
    static QList<UUIDDate> uuidDates(const QList<QDateTime> &dates);

    static bool isToday(const QDateTime &date, const platform::Clock &clock);
    static bool isToday(
        const QDateTime &date, const Calendar &calendar, const platform::Clock &clock);
    static bool isInPast(const QDateTime &date, const platform::Clock &clock);
    // start ≤ date ≤ end.
    static bool isBetween(const QDateTime &date, const QDateTime &start, const QDateTime &end);

    // Saturday or Sunday (ISO weekday 6 or 7).
    static bool isWeekend(const QDateTime &date);
    // 1 for Monday … 7 for Sunday; −1 when there is none.
    static int isoWeekday(const QDateTime &date);
    static int isoWeekOfYear(const QDateTime &date);
    static int isoYear(const QDateTime &date);
    static int isoMonth(const QDateTime &date);
    static int daysInYear(const QDateTime &date); // 365 when unknown
    static int daysInMonth(const QDateTime &date); // 30 when unknown

    // Current calendar. A day that begins inside a skipped hour begins when the hour ends.
    static QDateTime startOfDay(const QDateTime &date);
    static std::optional<QDateTime> startOfYesterday(const QDateTime &date);
    // 23:59:59 of the day (the next valid time when skipped, the first when repeated).
    static std::optional<QDateTime> endOfDay(const QDateTime &date);
    static std::optional<QDateTime> endOfNextDay(const QDateTime &date);
    // The instant minus its local seconds and milliseconds: a time in a repeated hour stays in
    // the occurrence it is in.
    static QDateTime truncatedToMinute(const QDateTime &date);

    // ISO calendar, 00:00 UTC: Monday and Sunday of the week, first and last day of the month.
    static std::optional<QDateTime> startOfWeek(const QDateTime &date);
    static std::optional<QDateTime> endOfWeek(const QDateTime &date);
    static std::optional<QDateTime> startOfMonth(const QDateTime &date);
    static std::optional<QDateTime> endOfMonth(const QDateTime &date);

    // The slots of a month shown in rows of seven from Monday: empty slots before the 1st, one
    // dated slot (00:00 UTC) per day, empty slots completing the last row. 28, 35 or 42 slots;
    // none when the month cannot be made. Months out of 1…12 roll over into the next or
    // previous years.
    static QList<UUIDDate> monthGridDays(int year, int month);

    // The date in an LDML pattern, in the default locale and `zone` (by default the user's).
    // A pattern that cannot be used gives "".
    static QString text(const QDateTime &date, const QString &dateFormat,
        const std::optional<QTimeZone> &zone = std::nullopt);
    static QString weekdayName(const QDateTime &date, const std::optional<QTimeZone> &zone = {});
    static QString weekdayShortName(
        const QDateTime &date, const std::optional<QTimeZone> &zone = {});
    static QString weekdayNarrowName(
        const QDateTime &date, const std::optional<QTimeZone> &zone = {});
    static QString dayTwoDigits(const QDateTime &date, const std::optional<QTimeZone> &zone = {});
    static QString dayNumber(const QDateTime &date, const std::optional<QTimeZone> &zone = {});
};

// A calendar event as the date helpers need it.
struct CalendarEvent
{
    QDateTime startDate;
    QDateTime endDate;
    std::optional<QString> birthdayContactIdentifier;

    bool isBirthday() const { return birthdayContactIdentifier.has_value(); }
    // "HH:mm" in the current calendar's locale and the user's zone; "" without the date.
    QString startTimeText() const;
    QString endTimeText() const;
    // start ≤ now ≤ end.
    bool isOngoing(const platform::Clock &clock) const;
};

} // namespace kestrin
