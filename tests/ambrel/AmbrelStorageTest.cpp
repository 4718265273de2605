/*
 * Tests how the engine persists its values in the defaults store. The cases cover exact raw key
 * names, the one-second deferred writes, and the stored form of each counter kind. They also cover
 * the requirements JSON and its overwrite rules, point-in-time dates, the reviewed version and the
 * build history. Every engine setter schedules a write on the virtual clock, so each test advances
 * time before it checks what landed. Tests write malformed values straight into the defaults to
 * check that reads fall back to zero, none or an empty list.
 */
#include "AmbrelFixture.h"

#include "Ambrel/src/AppVersion.h"

#include "platform/testing/LogCapture.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

using ambrel::IncrementalValueKey;
using ambrel::PointInTimeValueKey;
using ambrel::Requirements;

namespace {

// Raw store keys, used to plant and inspect values directly in the defaults.
const QString kRequirements = QStringLiteral("requirements");
const QString kLaunches = QStringLiteral("appLaunches");
const QString kPrimary = QStringLiteral("primaryActions");
const QString kSecondary = QStringLiteral("secondaryActions");
const QString kBuilds = QStringLiteral("usedAppBuildVersions");

// Fields in order: embargo, launches, primary actions, secondary actions, and an ask interval of
// 172800 s, which is two days.
Requirements appRequirements(const QDateTime &embargo)
{
    return Requirements {embargo, 8, 8, 12, 172800};
}

} // namespace

// Raw names are matched exactly, so a missing suffix or a capitalised first letter fails to parse.
TEST(AmbrelKeys, KeysMatchExactly)
{
    EXPECT_EQ(ambrel::rawValue(PointInTimeValueKey::firstAppLaunch),
        QStringLiteral("firstAppLaunchDate"));
    EXPECT_EQ(ambrel::pointInTimeValueKeyFromRaw(QStringLiteral("firstAppLaunchDate")),
        PointInTimeValueKey::firstAppLaunch);
    EXPECT_EQ(ambrel::pointInTimeValueKeyFromRaw(QStringLiteral("firstAppLaunch")), std::nullopt);
    EXPECT_EQ(ambrel::incrementalValueKeyFromRaw(QStringLiteral("AppLaunches")), std::nullopt);
    EXPECT_EQ(ambrel::incrementalValueKeyFromRaw(QStringLiteral("secondaryActions")),
        IncrementalValueKey::secondaryActions);
    EXPECT_EQ(ambrel::otherStringValueKeyFromRaw(QStringLiteral("reviewedAppVersion")),
        ambrel::OtherStringValueKey::reviewedAppVersion);
}

// The first-launch check reads the stored launch counter, so it stays true until the deferred
// write lands exactly one second after the increment.
TEST_F(AmbrelFixture, FirstLaunchStaysTrueUntilTheWriteLands)
{
    EXPECT_TRUE(engine->isFirstLaunch());
    EXPECT_EQ(engine->increment(IncrementalValueKey::appLaunches, 1), 1);
    time.advance(0.999);
    EXPECT_TRUE(engine->isFirstLaunch());
    EXPECT_FALSE(defaults.contains(kLaunches));
    time.advance(0.001);
    EXPECT_FALSE(engine->isFirstLaunch());
    EXPECT_EQ(engine->appLaunches(), 1);
}

// Each increment starts from the stored 4, not from a pending write, so three quick increments all
// return and write 5.
TEST_F(AmbrelFixture, IncrementsWithinASecondStartFromTheStoredValue)
{
    storeCounter(kSecondary, 4);
    EXPECT_EQ(engine->increment(IncrementalValueKey::secondaryActions, 1), 5);
    time.advance(0.2);
    EXPECT_EQ(engine->increment(IncrementalValueKey::secondaryActions, 1), 5);
    time.advance(0.2);
    EXPECT_EQ(engine->increment(IncrementalValueKey::secondaryActions, 1), 5);
    EXPECT_EQ(engine->secondaryActions(), 4);
    // By 1.4 s all three writes, due at 1.0, 1.2 and 1.4 s, have landed with 5.
    time.advance(1.0);
    EXPECT_EQ(engine->secondaryActions(), 5);
    // Once written, the next increment builds on it.
    EXPECT_EQ(engine->increment(IncrementalValueKey::secondaryActions, 2), 7);
    settle();
    EXPECT_EQ(engine->secondaryActions(), 7);
}

// The launch counter is stored as a 64-bit integer and the action counters as 8-byte data. For
// example, 0x0102030405 becomes 05 04 03 02 01 00 00 00, and -2 becomes fe then seven ff bytes.
TEST_F(AmbrelFixture, CountersAreStoredInTheirOwnForms)
{
    engine->increment(IncrementalValueKey::appLaunches, 3);
    engine->increment(IncrementalValueKey::primaryActions, 0x0102030405);
    engine->increment(IncrementalValueKey::secondaryActions, -2);
    settle();

    EXPECT_EQ(defaults.object(kLaunches).typeId(), QMetaType::LongLong);
    EXPECT_EQ(defaults.integer(kLaunches), 3);
    EXPECT_EQ(defaults.data(kPrimary),
        QByteArray::fromHex("0504030201000000")); // least significant byte first
    EXPECT_EQ(defaults.data(kSecondary), QByteArray::fromHex("feffffffffffffff"));
    EXPECT_EQ(engine->primaryActions(), 0x0102030405);
    EXPECT_EQ(engine->secondaryActions(), -2);
}

// A counter stored in the wrong form reads 0. The launch counter takes only a number, and an
// action counter takes only data of at least eight bytes. Bytes after the eighth are ignored, so
// the nine-byte row reads 9.
TEST_F(AmbrelFixture, CounterInTheWrongFormReadsAsZero)
{
    struct Row
    {
        const char *what;
        QString key;
        QVariant stored;
        qint64 reads;
    };
    const Row rows[] = {
        {"number under an action counter", kPrimary, QVariant(qint64(5)), 0},
        {"data under the launch counter", kLaunches, QVariant(QByteArray(8, '\x01')), 0},
        {"empty data", kPrimary, QVariant(QByteArray()), 0},
        {"seven bytes", kSecondary, QVariant(QByteArray(7, '\x01')), 0},
        {"text under the launch counter", kLaunches, QVariant(QStringLiteral("5")), 0},
        // Only the first eight bytes count.
        {"nine bytes", kPrimary, QVariant(QByteArray::fromHex("090000000000000001")), 9},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        defaults.set(row.key, row.stored);
        EXPECT_EQ(engine->value(*ambrel::incrementalValueKeyFromRaw(row.key)), row.reads);
        // Each row removes its key so that its value cannot affect the next row.
        defaults.remove(row.key);
    }
}

// Adding 1 to the largest value, or -1 to the smallest, stays at that limit instead of wrapping.
TEST_F(AmbrelFixture, IncrementSaturatesInsteadOfOverflowing)
{
    storeCounter(kPrimary, std::numeric_limits<qint64>::max());
    EXPECT_EQ(engine->increment(IncrementalValueKey::primaryActions, 1),
        std::numeric_limits<qint64>::max());
    // The launch counter is planted as a plain number, unlike the byte form that storeCounter
    // writes.
    defaults.set(kLaunches, std::numeric_limits<qint64>::min());
    EXPECT_EQ(engine->increment(IncrementalValueKey::appLaunches, -1),
        std::numeric_limits<qint64>::min());
}

// Each setter schedules its own write one second after the call, and writes run in call order. The
// second launch write therefore wins with 6, and nothing is visible at 0.5 s.
TEST_F(AmbrelFixture, SettersWriteOneSecondLaterInCallOrder)
{
    engine->setAppLaunches(4);
    engine->setAppLaunches(6);
    engine->setPrimaryActions(2);
    time.advance(0.5);
    EXPECT_EQ(engine->appLaunches(), 0);
    EXPECT_EQ(engine->primaryActions(), 0);
    time.advance(0.5);
    EXPECT_EQ(engine->appLaunches(), 6);
    EXPECT_EQ(engine->primaryActions(), 2);
}

// Requirements are stored as JSON data with no spaces and only after the write delay. keys() lists
// the keys sorted, so the check covers which keys exist, not their stored order.
TEST_F(AmbrelFixture, RequirementsAreCompactJsonData)
{
    const QDateTime embargo(QDate(2001, 1, 2), QTime(0, 0, 1, 500), QTimeZone::utc());
    engine->setRequirements(appRequirements(embargo), false);
    EXPECT_EQ(engine->requirements(), std::nullopt);
    settle();

    const auto data = defaults.data(kRequirements);
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->contains(' '));
    const QJsonObject json = QJsonDocument::fromJson(*data).object();
    EXPECT_EQ(json.keys(),
        (QStringList {
            "appLaunches", "embargo", "primaryActions", "reviewAskInterval", "secondaryActions"}));
    EXPECT_EQ(json.value("embargo").toDouble(), 86401.5); // seconds since 2001-01-01 UTC
    // Counts stay integers in the JSON instead of becoming doubles.
    EXPECT_EQ(json.value("appLaunches").toVariant().typeId(), QMetaType::LongLong);
    EXPECT_EQ(json.value("secondaryActions").toInteger(), 12);
    EXPECT_EQ(json.value("reviewAskInterval").toDouble(), 172800.0);

    EXPECT_EQ(engine->requirements(), appRequirements(embargo));
}

// Without overwrite, a second write leaves the stored embargo in place; with overwrite, the third
// write replaces it.
TEST_F(AmbrelFixture, RequirementsOverwriteFlag)
{
    const QDateTime first = time.now();
    engine->setRequirements(appRequirements(first), false);
    settle();
    engine->setRequirements(appRequirements(first.addDays(1)), false);
    settle();
    EXPECT_EQ(engine->requirements()->embargo, first);
    engine->setRequirements(appRequirements(first.addDays(2)), true);
    settle();
    EXPECT_EQ(engine->requirements()->embargo, first.addDays(2));
}

// Any stored value, even text that is not requirements, reads as none and blocks a write made
// without overwrite.
TEST_F(AmbrelFixture, AnyStoredValueBlocksRequirementsWithoutOverwrite)
{
    defaults.set(kRequirements, QStringLiteral("not data"));
    EXPECT_EQ(engine->requirements(), std::nullopt);
    engine->setRequirements(appRequirements(time.now()), false);
    settle();
    EXPECT_EQ(defaults.string(kRequirements), QStringLiteral("not data"));
}

// Overwrite is checked when the deferred write runs, so a value stored at 0.5 s survives the write
// at 1.0 s.
TEST_F(AmbrelFixture, OverwriteIsTestedWhenTheWriteRuns)
{
    engine->setRequirements(appRequirements(time.now()), false);
    time.advance(0.5);
    defaults.set(kRequirements, QStringLiteral("arrived meanwhile"));
    time.advance(0.5);
    EXPECT_EQ(defaults.string(kRequirements), QStringLiteral("arrived meanwhile"));
}

// Decoding takes integers where doubles are expected and any key order; an embargo of -1 is one
// second before the reference instant.
TEST_F(AmbrelFixture, RequirementsWrittenElsewhereDecode)
{
    // Whole numbers for the date and the interval, keys in another order.
    defaults.set(kRequirements,
        QByteArray(R"({"reviewAskInterval":60,"secondaryActions":12,)"
                   R"("primaryActions":8,"appLaunches":8,"embargo":-1})"));
    const auto decoded = engine->requirements();
    ASSERT_TRUE(decoded);
    EXPECT_EQ(
        decoded->embargo, QDateTime(QDate(2000, 12, 31), QTime(23, 59, 59), QTimeZone::utc()));
    EXPECT_EQ(decoded->reviewAskInterval, 60.0);
    EXPECT_EQ(decoded->secondaryActions, 12);
}

// Each blob is rejected. The cases are text that is not JSON, an array, a missing interval, a
// fractional count, a string date, and embargoes beyond what a date can hold. Each reads as none,
// stops a review ask, and logs at debug level under Ambrel.
TEST_F(AmbrelFixture, UndecodableRequirementsReadAsNoneAndAreLogged)
{
    const char *const stored[] = {
        "not json",
        "[]",
        R"({"embargo":0,"appLaunches":8,"primaryActions":8,"secondaryActions":12})",
        R"({"embargo":0,"appLaunches":8.5,"primaryActions":8,"secondaryActions":12,"reviewAskInterval":1})",
        R"({"embargo":"0","appLaunches":8,"primaryActions":8,"secondaryActions":12,"reviewAskInterval":1})",
        // Dates no calendar holds: read as undecodable, never converted past the integer range.
        R"({"embargo":1e300,"appLaunches":8,"primaryActions":8,"secondaryActions":12,"reviewAskInterval":1})",
        R"({"embargo":-1e300,"appLaunches":8,"primaryActions":8,"secondaryActions":12,"reviewAskInterval":1})",
        R"({"embargo":9.3e15,"appLaunches":8,"primaryActions":8,"secondaryActions":12,"reviewAskInterval":1})",
    };
    for (const char *json : stored) {
        SCOPED_TRACE(json);
        // A new capture for each row, so each row's log is checked on its own.
        platform::testing::LogCapture log;
        defaults.set(kRequirements, QByteArray(json));
        EXPECT_EQ(engine->requirements(), std::nullopt);
        EXPECT_FALSE(engine->shouldAskForReview());
        ASSERT_FALSE(log.messages(QStringLiteral("Ambrel"), platform::LogLevel::Debug).isEmpty());
    }
}

// A NaN or infinite interval cannot be encoded. With overwrite, the stored value is removed and
// exactly one debug message is logged. Without overwrite, an encoding failure leaves the stored
// value alone.
TEST_F(AmbrelFixture, NonFiniteRequirementsRemoveTheStoredValue)
{
    engine->setRequirements(appRequirements(time.now()), false);
    settle();
    for (double bad :
        {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        platform::testing::LogCapture log;
        // Plants a value so that its removal can be seen.
        defaults.set(kRequirements, QByteArray("{}"));
        Requirements requirements = appRequirements(time.now());
        requirements.reviewAskInterval = bad;
        engine->setRequirements(requirements, true);
        settle();
        EXPECT_FALSE(defaults.contains(kRequirements));
        EXPECT_EQ(log.messages(QStringLiteral("Ambrel"), platform::LogLevel::Debug).size(), 1);
    }
    // An encoding failure without overwrite still leaves existing requirements alone.
    defaults.set(kRequirements, QByteArray("{}"));
    // A default-constructed QDateTime is invalid, which also makes encoding fail.
    Requirements invalid = appRequirements(QDateTime());
    engine->setRequirements(invalid, false);
    settle();
    EXPECT_TRUE(defaults.contains(kRequirements));
}

// Point-in-time values are stored as dates under their raw keys. A write without overwrite keeps
// the first date, and an overwriting one replaces it. Text under a date key reads as none.
TEST_F(AmbrelFixture, PointInTimeAndReviewedVersion)
{
    const QDateTime launch = time.now();
    engine->setPointInTime(PointInTimeValueKey::firstAppLaunch, launch, false);
    settle();
    EXPECT_EQ(defaults.date(QStringLiteral("firstAppLaunchDate")), launch);
    engine->setPointInTime(PointInTimeValueKey::firstAppLaunch, time.now(), false);
    settle();
    EXPECT_EQ(engine->pointInTime(PointInTimeValueKey::firstAppLaunch), launch);
    const QDateTime later = time.now();
    engine->setPointInTime(PointInTimeValueKey::firstAppLaunch, later, true);
    settle();
    EXPECT_EQ(engine->pointInTime(PointInTimeValueKey::firstAppLaunch), later);

    defaults.set(QStringLiteral("lastTryToAskForReview"), QStringLiteral("yesterday"));
    EXPECT_EQ(engine->pointInTime(PointInTimeValueKey::lastTryToAskForReview), std::nullopt);

    // Both writes are deferred and land in call order, so the later version is stored and nothing
    // is readable before settling.
    engine->setReviewedAppVersion(QStringLiteral("1.4"));
    engine->setReviewedAppVersion(QStringLiteral("1.5"));
    EXPECT_EQ(engine->reviewedAppVersion(), std::nullopt);
    settle();
    EXPECT_EQ(defaults.string(QStringLiteral("reviewedAppVersion")), QStringLiteral("1.5"));
}

// Duplicates are dropped in first-seen order, and the list is stored as compact JSON array data.
// The log line separates items with a comma and a space.
TEST_F(AmbrelFixture, BuildHistoryIsDeduplicatedJsonData)
{
    platform::testing::LogCapture log;
    engine->setUsedAppBuildVersions({"7", "7", "8"});
    settle();
    EXPECT_EQ(defaults.data(kBuilds), QByteArray(R"(["7","8"])"));
    EXPECT_EQ(engine->usedAppBuildVersions(), (QStringList {"7", "8"}));
    EXPECT_TRUE(log.contains(QStringLiteral("Used App Build Versions '[\"7\", \"8\"]'")));
}

// Reads accept JSON array data or a plain list, but only when every element is text. A number, an
// object, broken JSON or plain text reads as an empty list.
TEST_F(AmbrelFixture, BuildHistoryFallbacks)
{
    struct Row
    {
        const char *what;
        QVariant stored;
        QStringList reads;
    };
    const Row rows[] = {
        {"absent", QVariant(), {}},
        {"plain array of texts", QVariant(QVariantList {QStringLiteral("3"), QStringLiteral("4")}),
            {"3", "4"}},
        {"plain array with a number", QVariant(QVariantList {QStringLiteral("3"), qint64(4)}), {}},
        {"JSON array with a number", QVariant(QByteArray(R"(["3",4])")), {}},
        {"JSON object", QVariant(QByteArray(R"({"a":"b"})")), {}},
        {"invalid JSON", QVariant(QByteArray("[\"3\"")), {}},
        {"empty JSON array", QVariant(QByteArray("[]")), {}},
        {"text", QVariant(QStringLiteral("7")), {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        defaults.set(kBuilds, row.stored);
        EXPECT_EQ(engine->usedAppBuildVersions(), row.reads);
    }
}

// The setter drops duplicates, so appending the running build (7) on every launch leaves it in the
// list once.
TEST_F(AmbrelFixture, LaunchRecordsTheBuildOnce)
{
    // What the highlight engine does at every launch.
    for (int launch = 0; launch < 2; ++launch) {
        QStringList builds = engine->usedAppBuildVersions();
        builds << ambrel::appVersion(engine->runningBundle(), ambrel::AppVersionType::build);
        engine->setUsedAppBuildVersions(builds);
        settle();
    }
    EXPECT_EQ(engine->usedAppBuildVersions(), QStringList {"7"});
}
