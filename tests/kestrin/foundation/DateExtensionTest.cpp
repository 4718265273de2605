/*
 * Tests calendar and date helpers: the fixed ISO calendar, month grids padded to whole
 * Monday-first weeks, and text formatting in a given or the user's zone. It also covers week,
 * month and year bounds, day lists, weekends, day starts across daylight-saving changes, and
 * clock-based checks of today, past and ongoing events. ScopedTimeZone and ScopedLocale change the
 * process-wide zone and ICU default locale and restore them when they go out of scope. VirtualTime
 * supplies the clock that the today, past and ongoing checks read.
 */
#include "Kestrin/foundation/DateExtension.h"

#include "platform/testing/VirtualTime.h"

#include <unicode/locid.h>

#include <gtest/gtest.h>

#include <ctime>

using kestrin::Calendar;
using kestrin::CalendarEvent;
using kestrin::DateExtension;

namespace {

// TZ for the test's lifetime (the current calendar reads the host zone at each call).
class ScopedTimeZone
{
public:
    // Records whether TZ existed and its value, so the destructor can restore or unset it; tzset
    // makes the C library re-read the zone after each change.
    explicit ScopedTimeZone(const char *zone)
        : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};

class ScopedLocale
{
public:
    // Keeps the previous ICU default locale and puts it back on destruction.
    explicit ScopedLocale(const char *name) : m_old(icu::Locale::getDefault())
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(name), status);
    }
    ~ScopedLocale()
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(m_old, status);
    }

private:
    icu::Locale m_old;
};

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// A wall time with its UTC offset, as an instant.
QDateTime at(int y, int mo, int d, int h, int mi, int s, int offsetHours)
{
    // The offset is in seconds, so -2 hours is -7200, and at(2018, 11, 4, 12, 0, 0, -2) is 14:00
    // UTC.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::OffsetFromUTC, offsetHours * 3600)
        .toUTC();
}

} // namespace

TEST(DateExtension, Iso8601IsAFixedGregorianCalendarInGmt)
{
    // A first weekday of 2 and at least four days in the first week give Monday-start ISO weeks.
    const Calendar iso = Calendar::iso8601();
    EXPECT_EQ(iso.identifier(), QStringLiteral("gregorian"));
    EXPECT_EQ(iso.localeName(), QStringLiteral("en_US_POSIX"));
    EXPECT_EQ(iso.timeZoneId(), QStringLiteral("GMT"));
    EXPECT_EQ(iso.firstWeekday(), 2);
    EXPECT_EQ(iso.minimumDaysInFirstWeek(), 4);

    ScopedTimeZone zone("Asia/Tokyo");
    // The current calendar reads TZ at each call, so the scoped zone shows up at once.
    EXPECT_EQ(Calendar::current().timeZoneId(), QStringLiteral("Asia/Tokyo"));
}

TEST(DateExtension, MonthGridsPadToWholeWeeksFromMonday)
{
    struct Case
    {
        int year;
        int month;
        int leading;
        int days;
        int trailing;
    };
    // Leading blanks count back to Monday. August 2021 starts on a Sunday: 6 + 31 + 5 = 42 slots.
    // February 2024 starts on a Thursday: 3 + 29 + 3 = 35. Month 13 of 2021 is January 2022, which
    // starts on a Saturday: 5 + 31 + 6 = 42.
    const Case cases[] = {
        {2021, 2, 0, 28, 0}, // starts on a Monday, 28 days
        {2021, 8, 6, 31, 5}, // starts on a Sunday, 31 days
        {2023, 4, 5, 30, 0}, // starts on a Saturday, 30 days
        {2024, 2, 3, 29, 3},
        {1582, 10, 4, 31, 0}, // no Julian gap: ISO dates are Gregorian throughout
        {2021, 13, 5, 31, 6}, // rolls over into January 2022
    };
    for (const Case &c : cases) {
        const QList<kestrin::UUIDDate> grid = DateExtension::monthGridDays(c.year, c.month);
        ASSERT_EQ(grid.size(), c.leading + c.days + c.trailing) << c.year << "-" << c.month;
        EXPECT_EQ(grid.size() % 7, 0);
        for (int i = 0; i < grid.size(); ++i) {
            // Only slots inside the month carry a date; padding slots have none.
            const bool dated = i >= c.leading && i < c.leading + c.days;
            EXPECT_EQ(grid[i].date().has_value(), dated) << c.year << "-" << c.month << " " << i;
        }
        // dates() keeps only the dated slots, each at midnight, running from the 1st to the last
        // day.
        const QList<QDateTime> dates = kestrin::UUIDDate::dates(grid);
        EXPECT_EQ(dates.first().time(), QTime(0, 0));
        EXPECT_EQ(dates.first().date().day(), 1);
        EXPECT_EQ(dates.last().date(), dates.first().date().addDays(c.days - 1));
    }
    // Every slot is its own.
    const auto grid = DateExtension::monthGridDays(2021, 8);
    // Padding slots still get ids of their own.
    EXPECT_NE(grid[0].id(), grid[1].id());

    // A year or month at the integer limits gives an empty grid rather than overflowing.
    EXPECT_TRUE(DateExtension::monthGridDays(std::numeric_limits<int>::max(), 1).isEmpty());
    EXPECT_TRUE(DateExtension::monthGridDays(2021, std::numeric_limits<int>::min()).isEmpty());
}

TEST(DateExtension, DayNumbersOfTheGridReadInUtcWhateverTheUsersZone)
{
    ScopedLocale locale("en_US");
    const QList<QDateTime> days = kestrin::UUIDDate::dates(DateExtension::monthGridDays(2021, 8));
    // Grid dates are midnight UTC, so read in UTC they give 1 to 31 whatever TZ is.
    for (const char *zone : {"America/New_York", "Asia/Tokyo"}) {
        ScopedTimeZone tz(zone);
        for (int i = 0; i < days.size(); ++i)
            EXPECT_EQ(DateExtension::dayNumber(days[i], QTimeZone::utc()), QString::number(i + 1))
                << zone;
        EXPECT_EQ(DateExtension::dayTwoDigits(days[4], QTimeZone::utc()), QStringLiteral("05"));
    }
    // In the user's zone, midnight UTC is still the evening before in New York.
    ScopedTimeZone tz("America/New_York");
    // With no zone given, the user's is used: 2021-08-01 00:00 UTC is 31 July 20:00 in New York,
    // hence "31".
    EXPECT_EQ(DateExtension::dayNumber(days[0]), QStringLiteral("31"));
    EXPECT_EQ(DateExtension::weekdayName(days[0], QTimeZone::utc()), QStringLiteral("Sunday"));
    EXPECT_EQ(DateExtension::weekdayShortName(days[0], QTimeZone::utc()), QStringLiteral("Sun"));
    EXPECT_EQ(DateExtension::weekdayNarrowName(days[0], QTimeZone::utc()), QStringLiteral("S"));
    EXPECT_EQ(DateExtension::text(days[0], QStringLiteral("yyyy-MM-dd HH:mm"), QTimeZone::utc()),
        QStringLiteral("2021-08-01 00:00"));
    // A pattern with an unknown field, or an invalid date, gives an empty string.
    EXPECT_EQ(DateExtension::text(days[0], QStringLiteral("dd jj")), QString()); // no field j
    EXPECT_EQ(DateExtension::text(QDateTime(), QStringLiteral("d")), QString());
}

TEST(DateExtension, WeekMonthAndYearBounds)
{
    const QDateTime wednesday = utc(2021, 8, 11, 15, 30);
    // Wednesday 11 August 2021 lies in the week from Monday the 9th to Sunday the 15th, and both
    // bounds come back at midnight.
    EXPECT_EQ(DateExtension::startOfWeek(wednesday), utc(2021, 8, 9));
    EXPECT_EQ(DateExtension::endOfWeek(wednesday), utc(2021, 8, 15));
    // New Year's Day 2021 belongs to the last ISO week of 2020.
    EXPECT_EQ(DateExtension::startOfWeek(utc(2021, 1, 1)), utc(2020, 12, 28));
    // 1 January 2021, a Friday, falls in the week starting Monday 28 December 2020, which is week
    // 53.
    EXPECT_EQ(DateExtension::isoWeekOfYear(utc(2021, 1, 1)), 53);
    EXPECT_EQ(DateExtension::isoYear(utc(2021, 1, 1)), 2021);
    EXPECT_EQ(DateExtension::isoMonth(utc(2021, 1, 1)), 1);

    EXPECT_EQ(DateExtension::startOfMonth(utc(2024, 2, 10, 8)), utc(2024, 2, 1));
    // endOfMonth returns midnight of the last day, here 29 February because 2024 is a leap year.
    EXPECT_EQ(DateExtension::endOfMonth(utc(2024, 2, 10, 8)), utc(2024, 2, 29));
    EXPECT_EQ(DateExtension::endOfMonth(utc(2023, 12, 31, 23, 59)), utc(2023, 12, 31));
    EXPECT_EQ(DateExtension::daysInYear(utc(2024, 6, 1)), 366);
    EXPECT_EQ(DateExtension::daysInYear(utc(2023, 6, 1)), 365);
    EXPECT_EQ(DateExtension::daysInMonth(utc(2024, 2, 1)), 29);
    EXPECT_EQ(DateExtension::daysInMonth(utc(2023, 4, 30)), 30);

    // An invalid date gets fallbacks: no start of month, 365 days a year, 30 days a month, and
    // weekday -1.
    EXPECT_FALSE(DateExtension::startOfMonth(QDateTime()));
    EXPECT_EQ(DateExtension::daysInYear(QDateTime()), 365);
    EXPECT_EQ(DateExtension::daysInMonth(QDateTime()), 30);
    EXPECT_EQ(DateExtension::isoWeekday(QDateTime()), -1);
}

TEST(DateExtension, DaysUntilCountBothEnds)
{
    // Steps one day at a time from the start while before the end: 1 March 10:00 to 3 March 09:00
    // yields the 1st and 2nd at 10:00. Midnight to midnight two days later gives three entries,
    // yet equal or reversed bounds, or an invalid start, give none.
    EXPECT_EQ(DateExtension::days(utc(2021, 3, 1, 10), utc(2021, 3, 3, 9)),
        (QList<QDateTime> {utc(2021, 3, 1, 10), utc(2021, 3, 2, 10)}));
    EXPECT_EQ(DateExtension::days(utc(2021, 3, 1), utc(2021, 3, 3)).size(), 3);
    EXPECT_TRUE(DateExtension::days(utc(2021, 3, 1), utc(2021, 3, 1)).isEmpty());
    EXPECT_TRUE(DateExtension::days(utc(2021, 3, 2), utc(2021, 3, 1)).isEmpty());
    EXPECT_TRUE(DateExtension::days(QDateTime(), utc(2021, 3, 1)).isEmpty());
    EXPECT_EQ(DateExtension::days(utc(2021, 3, 1), utc(2021, 3, 1, 0, 0, 1)).size(), 1);

    // uuidDates wraps each date with an id of its own.
    const auto cells = DateExtension::uuidDates({utc(2021, 3, 1), utc(2021, 3, 2)});
    ASSERT_EQ(cells.size(), 2);
    EXPECT_EQ(cells[1].date(), utc(2021, 3, 2));
    EXPECT_NE(cells[0].id(), cells[1].id());
}

TEST(DateExtension, BetweenAndWeekends)
{
    const QDateTime start = utc(2021, 8, 1), end = utc(2021, 8, 2);
    // Both bounds are inclusive, to the millisecond.
    EXPECT_TRUE(DateExtension::isBetween(start, start, end));
    EXPECT_TRUE(DateExtension::isBetween(end, start, end));
    EXPECT_FALSE(DateExtension::isBetween(end.addMSecs(1), start, end));
    EXPECT_FALSE(DateExtension::isBetween(start.addMSecs(-1), start, end));

    // The user's weeks begin on Sunday; weekends are still Saturday and Sunday.
    ScopedLocale locale("en_US");
    // en_US weeks start on Sunday (1), yet isoWeekday keeps Monday as 1 and Sunday as 7, and the
    // weekend is days 6 and 7.
    EXPECT_EQ(Calendar::current().firstWeekday(), 1);
    struct Case
    {
        QDateTime date;
        int weekday;
        bool weekend;
    };
    const Case cases[] = {{utc(2021, 8, 6, 23, 59), 5, false}, {utc(2021, 8, 7), 6, true},
        {utc(2021, 8, 8, 12), 7, true}, {utc(2021, 8, 9), 1, false}};
    for (const Case &c : cases) {
        EXPECT_EQ(DateExtension::isoWeekday(c.date), c.weekday)
            << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(DateExtension::isWeekend(c.date), c.weekend)
            << c.date.toString(Qt::ISODate).toStdString();
    }
}

TEST(DateExtension, DayBoundariesFollowTheUsersZone)
{
    {
        // Clocks went from 00:00 to 01:00 on 4 November 2018: the day began at 01:00 (−02:00).
        ScopedTimeZone zone("America/Sao_Paulo");
        const QDateTime noon = at(2018, 11, 4, 12, 0, 0, -2);
        // The day starts at its first existing wall time, 01:00 at −02:00 (03:00 UTC), and ends at
        // 23:59:59 the same day.
        EXPECT_EQ(DateExtension::startOfDay(noon), at(2018, 11, 4, 1, 0, 0, -2));
        EXPECT_EQ(DateExtension::endOfDay(noon), at(2018, 11, 4, 23, 59, 59, -2));
        // One calendar day back keeps the wall time of that start.
        EXPECT_EQ(DateExtension::startOfYesterday(noon), at(2018, 11, 3, 1, 0, 0, -3));
    }
    {
        ScopedTimeZone zone("UTC");
        const QDateTime afternoon = utc(2021, 8, 15, 13, 5, 7, 250);
        // In UTC, startOfDay and startOfYesterday land on midnight and endOfNextDay on 23:59:59 of
        // the following day. Truncation drops seconds and milliseconds, so 13:05:07.250 becomes
        // 13:05.
        EXPECT_EQ(DateExtension::startOfDay(afternoon), utc(2021, 8, 15));
        EXPECT_EQ(DateExtension::startOfYesterday(afternoon), utc(2021, 8, 14));
        EXPECT_EQ(DateExtension::endOfNextDay(afternoon), utc(2021, 8, 16, 23, 59, 59));
        EXPECT_EQ(DateExtension::truncatedToMinute(afternoon), utc(2021, 8, 15, 13, 5));
        // startOfDay of an invalid date returns an invalid date, while endOfDay returns an empty
        // optional.
        EXPECT_EQ(DateExtension::startOfDay(QDateTime()), QDateTime());
        EXPECT_FALSE(DateExtension::endOfDay(QDateTime()));
    }
    {
        // 01:00–02:00 came twice on 7 November 2021; each occurrence keeps its own minute.
        ScopedTimeZone zone("America/New_York");
        const QDateTime first = at(2021, 11, 7, 1, 30, 45, -4).addMSecs(500);
        const QDateTime second = at(2021, 11, 7, 1, 30, 45, -5).addMSecs(500);
        // Truncation keeps each instant's own offset, so the two 01:30:45.5 moments an hour apart
        // truncate to 01:30 at −04:00 and at −05:00.
        EXPECT_EQ(DateExtension::truncatedToMinute(first), at(2021, 11, 7, 1, 30, 0, -4));
        EXPECT_EQ(DateExtension::truncatedToMinute(second), at(2021, 11, 7, 1, 30, 0, -5));
    }
    {
        // India is 5:30 ahead: a minute still ends on whole local seconds.
        ScopedTimeZone zone("Asia/Kolkata");
        // 10:10:10 UTC is 15:40:10 in Kolkata; truncating to 15:40 local time lands back on 10:10
        // UTC.
        EXPECT_EQ(
            DateExtension::truncatedToMinute(utc(2021, 1, 1, 10, 10, 10)), utc(2021, 1, 1, 10, 10));
    }
}

TEST(DateExtension, TodayPastAndOngoingReadTheClock)
{
    // The virtual clock starts at 09:00 UTC on 5 January 2026, and the checks below take it in
    // place of the system clock.
    platform::testing::VirtualTime time(utc(2026, 1, 5, 9, 0));
    {
        ScopedTimeZone zone("UTC");
        // In UTC, today runs up to the end of the 5th; the 6th and the same date a year earlier
        // are not today.
        EXPECT_TRUE(DateExtension::isToday(utc(2026, 1, 5, 23, 59), time));
        EXPECT_FALSE(DateExtension::isToday(utc(2026, 1, 6), time));
        EXPECT_FALSE(DateExtension::isToday(utc(2025, 1, 5, 9), time));
    }
    {
        ScopedTimeZone zone("Asia/Tokyo"); // 18:00 on the 5th there
        // Tokyo is nine hours ahead, so 14:59 UTC is 23:59 on the 5th and 15:00 UTC is already
        // midnight on the 6th.
        EXPECT_TRUE(DateExtension::isToday(utc(2026, 1, 5, 14, 59), time));
        EXPECT_FALSE(DateExtension::isToday(utc(2026, 1, 5, 15, 0), time));
        // An explicit calendar decides instead of the user's.
        EXPECT_TRUE(DateExtension::isToday(utc(2026, 1, 5, 15, 0), Calendar::iso8601(), time));
    }
    // isInPast is strict: the current instant is not past, but one millisecond before it is; after
    // the clock advances one second, 09:00 becomes past.
    EXPECT_TRUE(DateExtension::isInPast(utc(2026, 1, 5, 8, 59, 59, 999), time));
    EXPECT_FALSE(DateExtension::isInPast(utc(2026, 1, 5, 9), time));
    time.advance(1);
    EXPECT_TRUE(DateExtension::isInPast(utc(2026, 1, 5, 9), time));

    // The event starts at 09:00:01, one second after the clock's start. Both ends count: it is
    // ongoing at exactly 09:00:01 and at 10:00, but not 1 ms later. An event without dates is
    // never ongoing.
    CalendarEvent event {utc(2026, 1, 5, 9, 0, 1), utc(2026, 1, 5, 10), std::nullopt};
    EXPECT_TRUE(event.isOngoing(time)); // at its start
    time.advance(3599);
    EXPECT_TRUE(event.isOngoing(time)); // at its end
    time.advance(0.001);
    EXPECT_FALSE(event.isOngoing(time));
    EXPECT_FALSE((CalendarEvent {utc(2026, 2, 1), utc(2026, 2, 2), {}}).isOngoing(time));
    EXPECT_FALSE(CalendarEvent {}.isOngoing(time));

    EXPECT_FALSE(event.isBirthday());
    // An event counts as a birthday when its third field is set.
    EXPECT_TRUE((CalendarEvent {{}, {}, QStringLiteral("contact-1")}).isBirthday());
    ScopedTimeZone zone("Asia/Tokyo");
    // Times are shown in the user's zone: 09:00:01 UTC is 18:00 in Tokyo and 10:00 UTC is 19:00,
    // while an empty event gives empty text.
    EXPECT_EQ(event.startTimeText(), QStringLiteral("18:00"));
    EXPECT_EQ(event.endTimeText(), QStringLiteral("19:00"));
    EXPECT_EQ(CalendarEvent {}.startTimeText(), QString());
}
