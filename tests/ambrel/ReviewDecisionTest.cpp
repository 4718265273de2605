/*
 * Tests the review-prompt decision of the ambrel engine through AmbrelFixture, which supplies the
 * engine, its defaults store and a clock the test controls. A table drives shouldAskForReview()
 * one row at a time. The rows cover the embargo, the launch and action counts, the retry interval
 * and the reviewed version. Further cases check the answer with no requirements set, the first
 * week after launch, and how queued defaults writes are flushed on quit or on demand.
 */
#include "AmbrelFixture.h"

#include "platform/testing/LogCapture.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using ambrel::IncrementalValueKey;
using ambrel::PointInTimeValueKey;

namespace {

// Retry interval in seconds: 2 × 24 × 3600 = 172800. Rows set the last try at exactly this or 1 ms
// more to probe the boundary.
constexpr double kInterval = 172800; // two days

// One table case. The defaults describe the passing case, so each row overrides only the field it
// tests and states whether the engine should ask.
struct DecisionRow
{
    const char *what;
    // Positive puts the embargo in the past and negative in the future. It is scaled to
    // milliseconds, so 0.001 becomes a 1 ms offset and -1 an embargo 1000 ms after now.
    double embargoAgo = 1; // seconds before now
    qint64 launches = 0, primary = 0, secondary = 0;
    // Left empty, the lastTryToAskForReview key is not stored at all for the row.
    std::optional<double> lastTryAgo = std::nullopt;
    // Left empty, no reviewedAppVersion is stored, so the version rule cannot block the row.
    std::optional<QString> reviewed = std::nullopt;
    QString running = QStringLiteral("1.4.2");
    bool asks = true;
};

} // namespace

TEST_F(AmbrelFixture, ShouldAskForReviewDecisionTable)
{
    const DecisionRow rows[] = {
        {.what = "all met"},
        {.what = "embargo equal to now", .embargoAgo = 0, .asks = false},
        {.what = "embargo a millisecond ago", .embargoAgo = 0.001},
        {.what = "embargo ahead", .embargoAgo = -1, .asks = false},
        {.what = "launches at the requirement", .launches = 8},
        {.what = "launches above the requirement", .launches = 9, .asks = false},
        {.what = "primary above, secondary at", .primary = 9, .secondary = 12},
        {.what = "primary at, secondary above", .primary = 8, .secondary = 13},
        {.what = "both actions above", .primary = 9, .secondary = 13, .asks = false},
        {.what = "last try exactly an interval ago", .lastTryAgo = kInterval, .asks = false},
        {.what = "last try just over an interval ago", .lastTryAgo = kInterval + 0.001},
        {.what = "last try in the future", .lastTryAgo = -60, .asks = false},
        {.what = "reviewed this major.minor", .reviewed = QStringLiteral("1.4"), .asks = false},
        {.what = "reviewed text is not major.minor", .reviewed = QStringLiteral("1.4.2")},
        {.what = "reviewed an older minor",
            .reviewed = QStringLiteral("1.4"),
            .running = QStringLiteral("1.5")},
        {.what = "single-piece version reviewed",
            .reviewed = QStringLiteral("2.0"),
            .running = QStringLiteral("2"),
            .asks = false},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // Clears every stored key first, so counters, last try and reviewed version from an
        // earlier row cannot change this row's answer.
        for (const QString &key : defaults.keys())
            defaults.remove(key);
        runVersion(row.running);

        // Captured once, so the embargo, the last try and the wall time are all offsets from the
        // same instant.
        const QDateTime now = time.now();
        // The limits follow from the rows: 8 launches still asks and 9 does not. The engine stops
        // asking only when primary exceeds 8 and secondary exceeds 12 together.
        engine->setRequirements(
            {now.addMSecs(qint64(-row.embargoAgo * 1000)), 8, 8, 12, kInterval}, true);
        settle();
        // Puts the wall clock back at the captured instant after settle(), so an embargo "equal to
        // now" really is compared against now.
        time.setWallTime(now);
        defaults.set(QStringLiteral("appLaunches"), row.launches);
        storeCounter(QStringLiteral("primaryActions"), row.primary);
        storeCounter(QStringLiteral("secondaryActions"), row.secondary);
        if (row.lastTryAgo)
            defaults.set(QStringLiteral("lastTryToAskForReview"),
                now.addMSecs(qint64(-*row.lastTryAgo * 1000)));
        if (row.reviewed)
            defaults.set(QStringLiteral("reviewedAppVersion"), *row.reviewed);

        EXPECT_EQ(engine->shouldAskForReview(), row.asks);
    }
}

// A fresh fixture has set no requirements, and without them the engine declines to ask.
TEST_F(AmbrelFixture, NoRequirementsNeverAsk)
{
    EXPECT_FALSE(engine->shouldAskForReview());
}

TEST_F(AmbrelFixture, FrequentLauncherInTheFirstWeekIsNeverAsked)
{
    // The launch sequence of the application: requirements and first launch keep their first
    // values, the embargo is a week after the first launch.
    for (int day = 0; day < 9; ++day) {
        // Nine launches 60 seconds apart, each repeating the startup calls with a later embargo
        // date.
        engine->setRequirements({time.now().addDays(7), 8, 8, 12, kInterval}, false);
        engine->setPointInTime(PointInTimeValueKey::firstAppLaunch, time.now(), false);
        engine->increment(IncrementalValueKey::appLaunches, 1);
        time.advance(60);
    }
    // Eight days on, the embargo has passed, so only the count of 9 (one over the limit of 8)
    // keeps the engine from asking. Lowering it to 8 then flips the answer.
    time.setWallTime(time.now().addDays(8));
    EXPECT_EQ(engine->appLaunches(), 9);
    EXPECT_FALSE(engine->shouldAskForReview());
    engine->setAppLaunches(8);
    settle();
    EXPECT_TRUE(engine->shouldAskForReview());
}

TEST_F(AmbrelFixture, PendingWritesLandWhenTheApplicationQuits)
{
    // A file-backed store and its own Ambrel instance, so the queued writes can be read back from
    // disk after both leave scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    {
        platform::UserDefaults persisted(path, &time);
        ambrel::Ambrel quitting(persisted, time, bundle(QStringLiteral("1.4.2")));
        quitting.increment(IncrementalValueKey::appLaunches, 1);
        quitting.setReviewedAppVersion(QStringLiteral("1.4"));
        EXPECT_TRUE(quitting.hasPendingWrites());

        // What QCoreApplication::exec() emits on its way out.
        ASSERT_TRUE(QMetaObject::invokeMethod(
            QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
        // Emitting aboutToQuit flushed both engine and store: nothing is queued and the launch
        // count already reads 1.
        EXPECT_FALSE(quitting.hasPendingWrites());
        EXPECT_EQ(quitting.appLaunches(), 1);
        EXPECT_FALSE(persisted.hasPendingWrite());
        // The flushed writes do not run a second time when their deadlines pass.
        persisted.set(QStringLiteral("appLaunches"), qint64(5));
        // Passing the old deadlines after setting 5 shows the flushed writes were removed; a rerun
        // would put 1 back.
        time.advance(2);
        EXPECT_EQ(quitting.appLaunches(), 5);
    }
    // A new store on the same file sees both the later direct write and the flushed version.
    platform::UserDefaults reread(path, &time);
    EXPECT_EQ(reread.integer(QStringLiteral("appLaunches")), 5);
    EXPECT_EQ(reread.string(QStringLiteral("reviewedAppVersion")), QStringLiteral("1.4"));
}

TEST_F(AmbrelFixture, ExplicitFlushPerformsWritesInCallOrder)
{
    // Two queued writes to one key: flushing applies them in call order, so 4 rather than 3
    // remains, and no timer is left pending.
    engine->setAppLaunches(3);
    engine->setAppLaunches(4);
    engine->setPointInTime(PointInTimeValueKey::firstAppLaunch, time.now(), false);
    engine->flushPendingWrites();
    EXPECT_EQ(engine->appLaunches(), 4);
    EXPECT_EQ(engine->pointInTime(PointInTimeValueKey::firstAppLaunch), time.now());
    EXPECT_EQ(time.pendingCount(), 0u);
}
