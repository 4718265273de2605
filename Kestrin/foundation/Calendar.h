#pragma once

#include <QString>

#include <unicode/uversion.h>

#include <memory>

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

namespace kestrin {

// A calendar value: its system, locale, zone and week rules. Copies are independent.
class Calendar
{
public:
    // Gregorian without a Julian past, weeks from Monday with at least 4 days in the first,
    // GMT, "en_US_POSIX". A new value on every call.
    static Calendar iso8601();
    // The user's calendar: the default locale's, in the host's zone as it is at this call.
    static Calendar current();

    Calendar(const Calendar &other);
    Calendar &operator=(const Calendar &other);
    ~Calendar();

    QString identifier() const; // "gregorian", …
    QString localeName() const;
    QString timeZoneId() const;
    // 1 is Sunday, 2 Monday, …
    int firstWeekday() const;
    int minimumDaysInFirstWeek() const;

    // A fresh copy for computations (they move the calendar's time and fields).
    std::unique_ptr<icu::Calendar> makeIcuCalendar() const;

private:
    Calendar(std::unique_ptr<icu::Calendar> calendar, QString localeName);
    std::unique_ptr<icu::Calendar> m_calendar;
    QString m_localeName;
};

} // namespace kestrin
