/*
 * Wraps an ICU calendar so it can be used as a value: every copy, assignment and makeIcuCalendar
 * call clones the ICU object it holds, so no two values share time or field state. Both factories
 * build the ICU calendar, fall back to a plain Gregorian one when ICU reports a failure, and pass
 * it with a locale name to the private constructor.
 */
#include "Kestrin/foundation/Calendar.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <limits>

namespace kestrin {

namespace {

QString fromIcu(const icu::UnicodeString &text)
{
    // QChar and ICU's UChar are both UTF-16 code units, so the buffer is copied as it is; length()
    // counts code units, not code points.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

Calendar::Calendar(std::unique_ptr<icu::Calendar> calendar, QString localeName)
    : m_calendar(std::move(calendar)), m_localeName(std::move(localeName))
{
}

// clone() returns a new ICU object owned by the caller, so computations on the copy do not move
// the source's fields.
Calendar::Calendar(const Calendar &other)
    : m_calendar(other.m_calendar->clone()), m_localeName(other.m_localeName)
{
}

Calendar &Calendar::operator=(const Calendar &other)
{
    if (this != &other) {
        m_calendar.reset(other.m_calendar->clone());
        m_localeName = other.m_localeName;
    }
    return *this;
}

Calendar::~Calendar() = default;

Calendar Calendar::iso8601()
{
    UErrorCode status = U_ZERO_ERROR;
    const char *locale = "en_US_POSIX";
    // The GregorianCalendar takes ownership of the cloned GMT zone.
    auto calendar = std::make_unique<icu::GregorianCalendar>(
        icu::TimeZone::getGMT()->clone(), icu::Locale(locale), status);
    if (U_FAILURE(status)) {
        // Only when ICU's data is missing: the plain root calendar still counts days.
        status = U_ZERO_ERROR;
        calendar = std::make_unique<icu::GregorianCalendar>(status);
    }
    // ISO 8601 dates are Gregorian all the way back.
    calendar->setGregorianChange(-std::numeric_limits<double>::max(), status);
    calendar->setFirstDayOfWeek(UCAL_MONDAY);
    // With weeks starting on Monday and at least four days in the first one, week 1 is the week
    // that holds 4 January.
    calendar->setMinimalDaysInFirstWeek(4);
    return Calendar(std::move(calendar), QString::fromLatin1(locale));
}

Calendar Calendar::current()
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::getDefault();
    // Read afresh so a zone change (or TZ in tests) is followed.
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(icu::TimeZone::detectHostTimeZone(), locale, status));
    if (U_FAILURE(status) || !calendar) {
        status = U_ZERO_ERROR;
        // This fallback uses ICU's own default zone and locale, while the name passed below is
        // still the default locale's.
        calendar = std::make_unique<icu::GregorianCalendar>(status);
    }
    return Calendar(std::move(calendar), QString::fromLatin1(locale.getName()));
}

QString Calendar::identifier() const
{
    return QString::fromLatin1(m_calendar->getType());
}

QString Calendar::localeName() const
{
    return m_localeName;
}

QString Calendar::timeZoneId() const
{
    icu::UnicodeString id;
    return fromIcu(m_calendar->getTimeZone().getID(id));
}

int Calendar::firstWeekday() const
{
    UErrorCode status = U_ZERO_ERROR;
    return int(m_calendar->getFirstDayOfWeek(status));
}

int Calendar::minimumDaysInFirstWeek() const
{
    return m_calendar->getMinimalDaysInFirstWeek();
}

std::unique_ptr<icu::Calendar> Calendar::makeIcuCalendar() const
{
    return std::unique_ptr<icu::Calendar>(m_calendar->clone());
}

} // namespace kestrin
