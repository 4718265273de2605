/*
 * Date helpers that measure against a platform clock. dateFromComponents turns calendar components
 * into a UTC date through the Julian day number, which lets out-of-range months, days and times
 * carry over. It logs a fault and returns the clock's current time when the result cannot be
 * represented.
 */
#include "Ambrel/src/TimeHelpers.h"

#include "platform/BuildInfo.h"
#include "platform/Logger.h"

#include <QTimeZone>

namespace ambrel {

bool isInFuture(const QDateTime &date, const platform::Clock &clock)
{
    // Strictly after now, with millisecond precision; a date equal to now is not in the future.
    return clock.now().msecsTo(date) > 0;
}

namespace {

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    // Rounds toward negative infinity: floorDiv(-1, 12) is -1, while plain division gives 0.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Julian day of the first of a month on the proleptic Gregorian calendar with astronomical year
// numbering (year 0 exists, as on the ISO calendar). Months outside 1...12 carry into the year.
qint64 julianDayOfMonthStart(qint64 year, qint64 month)
{
    // Month 13 of 2020 becomes month 1 of 2021, and month 0 becomes month 12 of the previous year.
    year += floorDiv(month - 1, 12);
    month = month - 1 - floorDiv(month - 1, 12) * 12 + 1;
    const qint64 a = (14 - month) / 12;
    const qint64 y = year + 4800 - a;
    const qint64 m = month + 12 * a - 3;
    // For year 2000, month 1 this gives 2451545, the Julian day of 2000-01-01.
    return 1 + (153 * m + 2) / 5 + 365 * y + floorDiv(y, 4) - floorDiv(y, 100) + floorDiv(y, 400)
        - 32045;
}

} // namespace

QDateTime dateFromComponents(int year, int month, int day, std::optional<int> hour,
    std::optional<int> minute, std::optional<int> second, const platform::Clock &clock)
{
    // The day is added to the month's first day, so 32 January lands on 1 February.
    const qint64 julianDay = julianDayOfMonthStart(year, month) + qint64(day) - 1;
    const qint64 seconds = qint64(hour.value_or(0)) * 3600 + qint64(minute.value_or(0)) * 60
        + qint64(second.value_or(0));
    QDateTime date(QDate::fromJulianDay(julianDay), QTime(0, 0), QTimeZone::utc());
    // Seconds are added to midnight, so 25 hours carries into the next day and missing components
    // count as 0.
    if (date.isValid())
        date = date.addSecs(seconds);
    if (!date.isValid()) {
        // The logger is built once, on the first failure.
        static const platform::Logger log(
            QString::fromUtf8(platform::buildinfo::kLogSubsystem) + QStringLiteral(".ambrel"),
            QStringLiteral("Date Extension"));
        log.fault("Unable to determine Date from components.");
        // An unrepresentable date falls back to the clock's current time instead of an invalid
        // date.
        return clock.now();
    }
    return date;
}

} // namespace ambrel
