#include "Ambrel/src/TimeHelpers.h"

#include "platform/BuildInfo.h"
#include "platform/Logger.h"

#include <QTimeZone>

namespace ambrel {

bool isInFuture(const QDateTime &date, const platform::Clock &clock)
{
    return clock.now().msecsTo(date) > 0;
}

QDateTime dateFromComponents(int year, int month, int day, std::optional<int> hour,
    std::optional<int> minute, std::optional<int> second, const platform::Clock &clock)
{
    // Built from 1 January of the year so that out-of-range fields carry over.
    QDateTime date(QDate(year, 1, 1), QTime(0, 0), QTimeZone::utc());
    if (date.isValid()) {
        date = date.addMonths(qint64(month) - 1).addDays(qint64(day) - 1);
        const qint64 seconds = qint64(hour.value_or(0)) * 3600 + qint64(minute.value_or(0)) * 60
            + qint64(second.value_or(0));
        date = date.addSecs(seconds);
    }
    if (!date.isValid()) {
        static const platform::Logger log(
            QString::fromUtf8(platform::buildinfo::kLogSubsystem) + QStringLiteral(".ambrel"),
            QStringLiteral("Date Extension"));
        log.fault("Unable to determine Date from components.");
        return clock.now();
    }
    return date;
}

} // namespace ambrel
