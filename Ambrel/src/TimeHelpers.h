#pragma once

#include "platform/Clock.h"

#include <QDateTime>

#include <optional>

namespace ambrel {

// Seconds in a span; a year is 365 days.
constexpr double fromMinutes(double minutes)
{
    return minutes * 60;
}
constexpr double fromHours(double hours)
{
    return hours * 60 * 60;
}
constexpr double fromDays(double days)
{
    return days * 60 * 60 * 24;
}
constexpr double fromYears(double years)
{
    return years * 60 * 60 * 24 * 365;
}

// True when `date` lies strictly after now.
bool isInFuture(const QDateTime &date, const platform::Clock &clock);

// A UTC date on the ISO calendar from its components; absent time fields stay at zero. Fields
// out of range carry over as a calendar does (month 13 is January of the next year). When no
// date can be made, logs a fault and returns now.
QDateTime dateFromComponents(int year, int month, int day, std::optional<int> hour,
    std::optional<int> minute, std::optional<int> second, const platform::Clock &clock);

} // namespace ambrel
