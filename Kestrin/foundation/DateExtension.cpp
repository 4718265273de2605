/*
 * Date helpers built on ICU calendars. Each operation turns a QDateTime into milliseconds since
 * the epoch, sets a fresh ICU copy of a Calendar to that instant, reads, sets or adds fields, and
 * reads the instant back as a UTC QDateTime. ICU failures and invalid dates become nothing, a
 * fallback number or the unchanged input. Whenever a step needs a different starting instant, a
 * new ICU calendar is made with at() rather than reusing a mutated one. Text output goes through
 * SimpleDateFormat with an explicit locale and a time zone handed over to it.
 */
#include "Kestrin/foundation/DateExtension.h"

#include <unicode/calendar.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <limits>

namespace kestrin {

namespace {

using IcuCalendar = std::unique_ptr<icu::Calendar>;

// UDate is a double of milliseconds since the epoch; an invalid QDateTime has no such value.
std::optional<UDate> toUDate(const QDateTime &date)
{
    if (!date.isValid())
        return std::nullopt;
    return UDate(date.toMSecsSinceEpoch());
}

std::optional<QDateTime> timeOf(icu::Calendar &calendar)
{
    UErrorCode status = U_ZERO_ERROR;
    // A non-finite time is rejected too, since it could not be cast to qint64; fractions of a
    // millisecond are cut off by the cast.
    const UDate time = calendar.getTime(status);
    if (U_FAILURE(status) || !std::isfinite(time))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(time), Qt::UTC);
}

// A copy of `calendar` set to the date; null for an invalid date.
IcuCalendar at(const Calendar &calendar, const QDateTime &date)
{
    const auto time = toUDate(date);
    if (!time)
        return nullptr;
    // A new ICU calendar per call, so callers may mutate the result without affecting any other
    // calendar.
    IcuCalendar result = calendar.makeIcuCalendar();
    UErrorCode status = U_ZERO_ERROR;
    result->setTime(*time, status);
    return U_SUCCESS(status) ? std::move(result) : nullptr;
}

std::optional<int> field(icu::Calendar &calendar, UCalendarDateFields which)
{
    UErrorCode status = U_ZERO_ERROR;
    const int value = calendar.get(which, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return value;
}

// ICU carries overflow into larger fields: one day added to 31 January gives 1 February.
bool add(icu::Calendar &calendar, UCalendarDateFields which, int amount)
{
    UErrorCode status = U_ZERO_ERROR;
    calendar.add(which, amount, status);
    return U_SUCCESS(status);
}

// Sets the wall time of the calendar's day the way the day helpers ask for it: a skipped time
// becomes the next valid one, a repeated time its first occurrence.
std::optional<QDateTime> atWallTime(icu::Calendar &calendar, int hour, int minute, int second)
{
    // These options decide how the wall-time fields set below resolve when the time is next
    // computed: in a zone that skips 00:00–01:00, asking for 00:00 gives 01:00.
    calendar.setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    calendar.setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    calendar.set(UCAL_HOUR_OF_DAY, hour);
    calendar.set(UCAL_MINUTE, minute);
    calendar.set(UCAL_SECOND, second);
    // Zeroed so that the result is an exact second and no milliseconds of the original instant
    // remain.
    calendar.set(UCAL_MILLISECOND, 0);
    return timeOf(calendar);
}

std::optional<QDateTime> startOfDayIn(const Calendar &calendar, const QDateTime &date)
{
    IcuCalendar c = at(calendar, date);
    return c ? atWallTime(*c, 0, 0, 0) : std::nullopt;
}

// The fallback stands for both an invalid date and an ICU failure; each caller picks a value that
// cannot be a real result.
int isoField(const QDateTime &date, UCalendarDateFields which, int fallback)
{
    IcuCalendar c = at(Calendar::iso8601(), date);
    return c ? field(*c, which).value_or(fallback) : fallback;
}

// Without a usable zone the host's zone is used; otherwise the zone is created from the zone's ID
// as UTF-8.
std::unique_ptr<icu::TimeZone> icuZone(const std::optional<QTimeZone> &zone)
{
    if (!zone || !zone->isValid())
        return std::unique_ptr<icu::TimeZone>(icu::TimeZone::detectHostTimeZone());
    const QByteArray id = zone->id();
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(
        icu::UnicodeString::fromUTF8(icu::StringPiece(id.constData(), int32_t(id.size())))));
}

QString formatted(const QDateTime &date, const QString &pattern, const icu::Locale &locale,
    std::unique_ptr<icu::TimeZone> zone)
{
    const auto time = toUDate(date);
    if (!time)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(
        icu::UnicodeString(
            reinterpret_cast<const UChar *>(pattern.utf16()), int32_t(pattern.size())),
        locale, status);
    if (U_FAILURE(status))
        return {};
    // adoptTimeZone takes ownership, so the pointer is released from the unique_ptr rather than
    // copied.
    formatter.adoptTimeZone(zone.release());
    icu::UnicodeString out;
    formatter.format(*time, out, nullptr, status);
    if (U_FAILURE(status))
        return {};
    // The formatted UTF-16 buffer is copied into the QString.
    return QString(reinterpret_cast<const QChar *>(out.getBuffer()), out.length());
}

} // namespace

// Example: from Monday 10:00 until Wednesday 09:00 there is one whole day (adding two would pass
// the end), so the result is Monday 10:00 and Tuesday 10:00; until Wednesday 10:00 it would also
// include Wednesday 10:00.
QList<QDateTime> DateExtension::days(const QDateTime &from, const QDateTime &until)
{
    QList<QDateTime> result;
    if (!from.isValid() || !until.isValid() || !(from < until))
        return result;
    const Calendar iso = Calendar::iso8601();
    IcuCalendar c = at(iso, from);
    if (!c)
        return result;
    UErrorCode status = U_ZERO_ERROR;
    const auto end = toUDate(until);
    // fieldDifference moves the calendar towards the end instant as it counts, which is why the
    // calendar is made again before stepping.
    int whole = c->fieldDifference(*end, UCAL_DATE, status);
    // On failure or a negative count only the starting instant is returned.
    if (U_FAILURE(status) || whole < 0)
        whole = 0;
    c = at(iso, from);
    for (qint64 i = 0; i <= whole; ++i) {
        // The additions accumulate on the same calendar; the first failed addition ends the list
        // early, and an unreadable day is left out without stopping the loop.
        if (i > 0 && !add(*c, UCAL_DATE, 1))
            break;
        if (const auto day = timeOf(*c))
            result.append(*day);
    }
    return result;
}

UUIDDate DateExtension::uuidDate(const QDateTime &date)
{
    return UUIDDate(std::nullopt, date);
}

QList<UUIDDate> DateExtension::uuidDates(const QList<QDateTime> &dates)
{
    QList<UUIDDate> result;
    result.reserve(dates.size());
    for (const QDateTime &date : dates)
        result.append(uuidDate(date));
    return result;
}

bool DateExtension::isToday(const QDateTime &date, const platform::Clock &clock)
{
    return isToday(date, Calendar::current(), clock);
}

bool DateExtension::isToday(
    const QDateTime &date, const Calendar &calendar, const platform::Clock &clock)
{
    IcuCalendar day = at(calendar, date);
    IcuCalendar today = at(calendar, clock.now());
    if (!day || !today)
        return false;
    // The era is compared because year numbers can repeat across eras, as 1 BC and AD 1 both have
    // year 1 in the Gregorian calendar. Fields are read in the calendar's own zone, so "today"
    // follows its local date.
    for (UCalendarDateFields f : {UCAL_ERA, UCAL_YEAR, UCAL_MONTH, UCAL_DATE}) {
        const auto a = field(*day, f);
        // A field missing on either side makes the days count as different.
        if (!a || a != field(*today, f))
            return false;
    }
    return true;
}

bool DateExtension::isInPast(const QDateTime &date, const platform::Clock &clock)
{
    // An invalid date is never in the past.
    return date.isValid() && date < clock.now();
}

bool DateExtension::isBetween(const QDateTime &date, const QDateTime &start, const QDateTime &end)
{
    return date.isValid() && start <= date && date <= end;
}

bool DateExtension::isWeekend(const QDateTime &date)
{
    // The fallback of −1 is neither 6 nor 7, so a date without a weekday is not a weekend.
    const int weekday = isoWeekday(date);
    return weekday == 6 || weekday == 7;
}

int DateExtension::isoWeekday(const QDateTime &date)
{
    // The ISO calendar's weeks start on Monday, so the local day of week is the ISO weekday.
    return isoField(date, UCAL_DOW_LOCAL, -1);
}

int DateExtension::isoWeekOfYear(const QDateTime &date)
{
    return isoField(date, UCAL_WEEK_OF_YEAR, 0);
}

int DateExtension::isoYear(const QDateTime &date)
{
    return isoField(date, UCAL_YEAR, 0);
}

int DateExtension::isoMonth(const QDateTime &date)
{
    // ICU months count from 0, so January is 0 and becomes 1; the fallback −1 becomes 0, which no
    // real month has.
    const int month = isoField(date, UCAL_MONTH, -1);
    return month + 1;
}

int DateExtension::daysInYear(const QDateTime &date)
{
    IcuCalendar c = at(Calendar::iso8601(), date);
    if (!c)
        return 365;
    UErrorCode status = U_ZERO_ERROR;
    // The actual maximum follows the date's year, for example 366 in a leap year.
    const int days = c->getActualMaximum(UCAL_DAY_OF_YEAR, status);
    return U_SUCCESS(status) && days > 0 ? days : 365;
}

int DateExtension::daysInMonth(const QDateTime &date)
{
    IcuCalendar c = at(Calendar::iso8601(), date);
    if (!c)
        return 30;
    UErrorCode status = U_ZERO_ERROR;
    // Both calls share one status, so a failure in either gives the fallback; February 2024 gives
    // 29 − 1 + 1 = 29.
    const int last = c->getActualMaximum(UCAL_DATE, status);
    const int first = c->getActualMinimum(UCAL_DATE, status);
    return U_SUCCESS(status) && last >= first ? last - first + 1 : 30;
}

QDateTime DateExtension::startOfDay(const QDateTime &date)
{
    // The input comes back unchanged when no start of day can be found.
    return startOfDayIn(Calendar::current(), date).value_or(date);
}

std::optional<QDateTime> DateExtension::startOfYesterday(const QDateTime &date)
{
    const Calendar calendar = Calendar::current();
    const auto start = startOfDayIn(calendar, date);
    if (!start)
        return std::nullopt;
    // The day is subtracted from the start of today, not from the given instant, and the calendar
    // is made again at that instant.
    IcuCalendar c = at(calendar, *start);
    if (!c || !add(*c, UCAL_DATE, -1))
        return std::nullopt;
    return timeOf(*c);
}

std::optional<QDateTime> DateExtension::endOfDay(const QDateTime &date)
{
    IcuCalendar c = at(Calendar::current(), date);
    return c ? atWallTime(*c, 23, 59, 59) : std::nullopt;
}

std::optional<QDateTime> DateExtension::endOfNextDay(const QDateTime &date)
{
    const Calendar calendar = Calendar::current();
    IcuCalendar c = at(calendar, date);
    if (!c)
        return std::nullopt;
    const auto end = atWallTime(*c, 23, 59, 59);
    if (!end)
        return std::nullopt;
    // The end of today is found first, then a new calendar at that instant is moved on one
    // calendar day.
    IcuCalendar next = at(calendar, *end);
    if (!next || !add(*next, UCAL_DATE, 1))
        return std::nullopt;
    return timeOf(*next);
}

QDateTime DateExtension::truncatedToMinute(const QDateTime &date)
{
    IcuCalendar c = at(Calendar::current(), date);
    if (!c)
        return date;
    const auto second = field(*c, UCAL_SECOND);
    const auto millisecond = field(*c, UCAL_MILLISECOND);
    if (!second || !millisecond)
        return date;
    // The local seconds and milliseconds are subtracted from the instant instead of setting
    // fields, so a time in a repeated hour is not moved into the other occurrence: 10:42:17.250
    // loses 17,250 ms and becomes 10:42:00.000.
    return date.addMSecs(-(qint64(*second) * 1000 + *millisecond)).toUTC();
}

std::optional<QDateTime> DateExtension::startOfWeek(const QDateTime &date)
{
    IcuCalendar c = at(Calendar::iso8601(), date);
    if (!c)
        return std::nullopt;
    // The week's year can differ from the calendar year near New Year: Friday 1 January 2021 is in
    // ISO week 53 of 2020, so its week starts on Monday 28 December 2020.
    const auto yearForWeek = field(*c, UCAL_YEAR_WOY);
    const auto week = field(*c, UCAL_WEEK_OF_YEAR);
    if (!yearForWeek || !week)
        return std::nullopt;
    // clear() also resets the time fields, so the result is 00:00 of that Monday in the ISO
    // calendar's zone.
    c->clear();
    c->set(UCAL_YEAR_WOY, *yearForWeek);
    c->set(UCAL_WEEK_OF_YEAR, *week);
    c->set(UCAL_DOW_LOCAL, 1);
    return timeOf(*c);
}

std::optional<QDateTime> DateExtension::endOfWeek(const QDateTime &date)
{
    const auto start = startOfWeek(date);
    if (!start)
        return std::nullopt;
    IcuCalendar c = at(Calendar::iso8601(), *start);
    // Six days on from Monday is Sunday, still at 00:00.
    if (!c || !add(*c, UCAL_DATE, 6))
        return std::nullopt;
    return timeOf(*c);
}

std::optional<QDateTime> DateExtension::startOfMonth(const QDateTime &date)
{
    IcuCalendar c = at(Calendar::iso8601(), date);
    if (!c)
        return std::nullopt;
    // The day is set without an intermediate read, so the field is resolved together with the wall
    // time below.
    c->set(UCAL_DATE, 1);
    return atWallTime(*c, 0, 0, 0);
}

std::optional<QDateTime> DateExtension::endOfMonth(const QDateTime &date)
{
    const auto start = startOfMonth(date);
    if (!start)
        return std::nullopt;
    // Starting from the 1st avoids month-end clamping: 31 January plus one month would give the
    // end of February, and one day back would then miss the month's last day; 1 January plus one
    // month minus one day gives 31 January.
    IcuCalendar c = at(Calendar::iso8601(), *start);
    // One month on, one day back: the larger unit first, as a combined addition does.
    if (!c || !add(*c, UCAL_MONTH, 1) || !add(*c, UCAL_DATE, -1))
        return std::nullopt;
    return timeOf(*c);
}

QList<UUIDDate> DateExtension::monthGridDays(int year, int month)
{
    const Calendar iso = Calendar::iso8601();
    IcuCalendar c = iso.makeIcuCalendar();
    // Beyond the years the calendar can count, its arithmetic is not defined.
    const qint64 monthIndex = qint64(month) - 1;
    // Whole years in the month offset move the year: month 13 has index 12 and falls in the
    // following year. The check keeps one year of margin inside the calendar's extended-year
    // range.
    const qint64 targetYear = qint64(year) + monthIndex / 12;
    if (targetYear < c->getMinimum(UCAL_EXTENDED_YEAR) + 1
        || targetYear > c->getMaximum(UCAL_EXTENDED_YEAR) - 1)
        return {};
    c->clear();
    // The calendar's month arithmetic turns an index outside 0…11 into a month of another year.
    c->set(year, int(monthIndex), 1);
    const auto first = timeOf(*c);
    if (!first)
        return {};
    const auto start = startOfMonth(*first);
    const auto end = endOfMonth(*first);
    if (!start || !end)
        return {};
    // Start and end are both 00:00, one on the 1st and one on the last day, so days() returns
    // exactly one instant per day of the month: 1 to 29 February 2024 gives 29.
    const QList<QDateTime> monthDays = days(*start, *end);
    if (monthDays.isEmpty())
        return {};

    const int weekday = isoWeekday(monthDays.first());
    QList<UUIDDate> cells;
    // One empty slot for each weekday before the 1st: a month beginning on Wednesday (3) gets two.
    for (int i = 1; i < weekday; ++i)
        cells.append(UUIDDate());
    for (const QDateTime &day : monthDays)
        cells.append(uuidDate(day));
    // The remainder modulo 7 fills only the last row: 2 + 31 = 33 slots leave 9 % 7 = 2 more,
    // giving 35; 6 + 31 = 37 leave 5, giving 42; 28 slots from a Monday leave 14 % 7 = 0.
    const qsizetype trailing = std::max<qsizetype>(42 - cells.size(), 0) % 7;
    for (qsizetype i = 0; i < trailing; ++i)
        cells.append(UUIDDate());
    return cells;
}

QString DateExtension::text(
    const QDateTime &date, const QString &dateFormat, const std::optional<QTimeZone> &zone)
{
    // The locale is ICU's default; the pattern follows LDML, so the helpers below ask for the
    // full, short or narrow weekday name, the zero-padded day or the unpadded day.
    return formatted(date, dateFormat, icu::Locale::getDefault(), icuZone(zone));
}

QString DateExtension::weekdayName(const QDateTime &date, const std::optional<QTimeZone> &zone)
{
    return text(date, QStringLiteral("EEEE"), zone);
}

QString DateExtension::weekdayShortName(const QDateTime &date, const std::optional<QTimeZone> &zone)
{
    return text(date, QStringLiteral("EEE"), zone);
}

QString DateExtension::weekdayNarrowName(
    const QDateTime &date, const std::optional<QTimeZone> &zone)
{
    return text(date, QStringLiteral("EEEEE"), zone);
}

QString DateExtension::dayTwoDigits(const QDateTime &date, const std::optional<QTimeZone> &zone)
{
    return text(date, QStringLiteral("dd"), zone);
}

QString DateExtension::dayNumber(const QDateTime &date, const std::optional<QTimeZone> &zone)
{
    return text(date, QStringLiteral("d"), zone);
}

QString CalendarEvent::startTimeText() const
{
    const Calendar calendar = Calendar::current();
    // The locale is built from the current calendar's locale name, and a missing zone means the
    // host's zone.
    return formatted(startDate, QStringLiteral("HH:mm"),
        icu::Locale(calendar.localeName().toLatin1().constData()), icuZone(std::nullopt));
}

QString CalendarEvent::endTimeText() const
{
    const Calendar calendar = Calendar::current();
    return formatted(endDate, QStringLiteral("HH:mm"),
        icu::Locale(calendar.localeName().toLatin1().constData()), icuZone(std::nullopt));
}

bool CalendarEvent::isOngoing(const platform::Clock &clock) const
{
    // Bounds are inclusive: now equal to the start or the end still counts as ongoing.
    if (!startDate.isValid() || !endDate.isValid())
        return false;
    const QDateTime now = clock.now();
    if (now < startDate)
        return false;
    return !(endDate < now);
}

} // namespace kestrin
