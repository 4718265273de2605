#include "Ambrel/src/AppVersion.h"
#include "Ambrel/src/AppDomain.h"
#include "Ambrel/src/TimeHelpers.h"

#include "platform/BuildInfo.h"
#include "platform/UserDefaults.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/VirtualTime.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using ambrel::AppVersionType;
using platform::BundleInfo;

namespace {

// Sets only the version fields; every other field stays at its default.
BundleInfo withVersion(std::optional<QString> marketing, std::optional<QString> build = {})
{
    BundleInfo info;
    info.marketingVersion = std::move(marketing);
    info.buildNumber = std::move(build);
    return info;
}

struct VersionRow
{
    std::optional<QString> marketing;
    QString full, majorMinor, major, minor, patch;
};

} // namespace

// Rows trace the split. "2" gives major.minor "2.0", filling the missing minor with zero, and a
// fourth part is ignored. "1..3" keeps an empty minor, giving "1.", and an empty string gives
// ".0". An absent version shows the dash, with every part empty. The build number is read
// separately in every row.
TEST(AppVersion, SplitsTheMarketingVersionAtEveryDot)
{
    const QString dash = QStringLiteral("\u2013");
    const VersionRow rows[] = {
        {QStringLiteral("2"), "2", "2.0", "2", "", ""},
        {QStringLiteral("1.4.2"), "1.4.2", "1.4", "1", "4", "2"},
        {QStringLiteral("1.4.2.7"), "1.4.2.7", "1.4", "1", "4", "2"},
        {QStringLiteral("1..3"), "1..3", "1.", "1", "", "3"},
        {QStringLiteral(""), "", ".0", "", "", ""},
        {std::nullopt, dash, "", "", "", ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.marketing.value_or(QStringLiteral("<absent>")).toStdString());
        const BundleInfo info = withVersion(row.marketing, QStringLiteral("42"));
        EXPECT_EQ(ambrel::appVersion(info, AppVersionType::full), row.full);
        EXPECT_EQ(ambrel::appVersion(info, AppVersionType::majorAndMinorWithTrailingZero),
            row.majorMinor);
        EXPECT_EQ(ambrel::appVersion(info, AppVersionType::major), row.major);
        EXPECT_EQ(ambrel::appVersion(info, AppVersionType::minor), row.minor);
        EXPECT_EQ(ambrel::appVersion(info, AppVersionType::patch), row.patch);
        EXPECT_EQ(ambrel::appVersion(info, AppVersionType::build), QStringLiteral("42"));
    }
}

TEST(AppVersion, MissingBuildAndNameUseTheirPlaceholders)
{
    // A default BundleInfo gives an empty build but the dash for the full version and the name.
    const BundleInfo empty;
    EXPECT_EQ(ambrel::appVersion(empty, AppVersionType::build), QString());
    EXPECT_EQ(ambrel::appVersion(empty, AppVersionType::full), QString(QChar(0x2013)));
    // The placeholder is the en dash, never a hyphen.
    EXPECT_EQ(ambrel::appName(empty), QString(QChar(0x2013)));
    EXPECT_NE(ambrel::appName(empty), QStringLiteral("-"));

    BundleInfo named;
    named.name = QStringLiteral("Lumaro");
    EXPECT_EQ(ambrel::appName(named), QStringLiteral("Lumaro"));
}

TEST(AppVersion, CopyrightReadsTheMainBundle)
{
    EXPECT_EQ(ambrel::copyright(), BundleInfo::main().copyright.value_or(QString(QChar(0x2013))));
}

// Days are 86400 s and a year is 365 days, so one year is 31536000 s.
TEST(TimeHelpers, IntervalConversions)
{
    EXPECT_EQ(ambrel::fromDays(7), 604800.0);
    EXPECT_EQ(ambrel::fromDays(2), 172800.0);
    EXPECT_EQ(ambrel::fromMinutes(1.5), 90.0);
    EXPECT_EQ(ambrel::fromHours(2), 7200.0);
    EXPECT_EQ(ambrel::fromYears(1), 31536000.0);
}

// Only a strictly later instant counts as future: now does not, one millisecond later does.
TEST(TimeHelpers, NowIsNotInTheFuture)
{
    platform::testing::VirtualTime time;
    EXPECT_FALSE(ambrel::isInFuture(time.now(), time));
    EXPECT_TRUE(ambrel::isInFuture(time.now().addMSecs(1), time));
    EXPECT_FALSE(ambrel::isInFuture(time.now().addMSecs(-1), time));
}

// Omitted hour, minute and second default to zero in UTC. Month 13 rolls into January of the next
// year, and day 0 is the last day of the previous month, here February of a leap year.
TEST(TimeHelpers, DateFromComponentsIsUtc)
{
    platform::testing::VirtualTime time;
    const QDateTime date = ambrel::dateFromComponents(2024, 1, 1, {}, {}, {}, time);
    EXPECT_EQ(date.toMSecsSinceEpoch(),
        QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch());

    const QDateTime withTime = ambrel::dateFromComponents(2024, 2, 29, 23, 59, 30, time);
    EXPECT_EQ(withTime, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 30), QTimeZone::utc()));

    // Fields out of range carry over, as the calendar does.
    EXPECT_EQ(ambrel::dateFromComponents(2023, 13, 1, {}, {}, {}, time),
        QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(ambrel::dateFromComponents(2024, 3, 0, {}, {}, {}, time),
        QDateTime(QDate(2024, 2, 29), QTime(0, 0), QTimeZone::utc()));
    // The ISO calendar has a year 0, and it is a leap year.
    EXPECT_EQ(ambrel::dateFromComponents(0, 1, 1, {}, {}, {}, time)
                  .daysTo(ambrel::dateFromComponents(1, 1, 1, {}, {}, {}, time)),
        366);
}

// A year beyond the calendar yields the clock's now and exactly one fault record. That record is
// in the Date Extension category, under the build subsystem with .ambrel appended.
TEST(TimeHelpers, DateBeyondTheCalendarLogsAndGivesNow)
{
    platform::testing::VirtualTime time;
    platform::testing::LogCapture log;
    const QDateTime date = ambrel::dateFromComponents(2000000000, 1, 1, {}, {}, {}, time);
    EXPECT_EQ(date, time.now());
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].level, platform::LogLevel::Fault);
    EXPECT_EQ(log.records()[0].category, QStringLiteral("Date Extension"));
    EXPECT_EQ(log.records()[0].subsystem,
        QString::fromUtf8(platform::buildinfo::kLogSubsystem) + QStringLiteral(".ambrel"));
    EXPECT_EQ(
        log.records()[0].message, QStringLiteral("Unable to determine Date from components."));
}

// Without an identifier nothing is removed. With one, every app key goes while global values stay.
TEST(AppDomain, RemovesTheStandardDomainOnlyWithAnIdentifier)
{
    platform::UserDefaults defaults;
    defaults.set(QStringLiteral("appLaunches"), qint64(3));
    defaults.setGlobalValue(QStringLiteral("AppleInterfaceStyle"), QStringLiteral("Dark"));

    ambrel::removeAppDomain(defaults, BundleInfo {});
    EXPECT_TRUE(defaults.contains(QStringLiteral("appLaunches")));

    BundleInfo app;
    app.identifier = QStringLiteral("app.lumaro.Lumaro");
    ambrel::removeAppDomain(defaults, app);
    EXPECT_TRUE(defaults.keys().isEmpty());
    EXPECT_EQ(defaults.globalObject(QStringLiteral("AppleInterfaceStyle")), QStringLiteral("Dark"));
}
