/*
 * Tests the helper that decides when to ask for a review and that opens the write-review page. A
 * fake store stamps each request with the virtual clock's monotonic time, and a recording
 * workspace captures opened URLs. requestReviewAfterDelay takes its decision 0.5 s after the call,
 * and only if the engine allows a review does it schedule the ask at the given deadline. Each ask
 * or page visit is recorded in the engine through the usual one-second deferred write.
 */
#include "AmbrelFixture.h"

#include "Ambrel/src/AppStoreHelper.h"
#include "Ambrel/src/StoreReview.h"

#include "platform/BuildInfo.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/RecordingWorkspace.h"

using ambrel::AppIdentifier;
using ambrel::PointInTimeValueKey;

namespace {

// Records when the helper asked by stamping each request with the monotonic clock; clock must be
// set before the first request.
class FakeStore final : public ambrel::StoreReview
{
public:
    void requestReview() override { requestTimes.push_back(clock->monotonic()); }
    QString writeReviewLink(AppIdentifier) const override { return link; }

    const platform::Clock *clock = nullptr;
    std::vector<double> requestTimes;
    QString link = QStringLiteral("https://store.example/app/id0000000000?action=write-review");
};

class AppStoreHelperTest : public AmbrelFixture
{
protected:
    AppStoreHelperTest() { store.clock = &time; }

    // Stores requirements whose embargo has already passed, overwriting any present, and settles
    // so the helper sees them.
    void allowReview()
    {
        engine->setRequirements({time.now().addSecs(-1), 8, 8, 12, 172800}, true);
        settle();
    }

    FakeStore store;
    platform::testing::RecordingWorkspace workspace;
    // Built on the engine that exists at fixture setup; after runVersion a new helper is needed,
    // as the write-review test does.
    ambrel::AppStoreHelper helper {*engine, store, workspace};
};

} // namespace

// With no stored requirements nothing is asked or recorded, and an unforced requestReview
// schedules nothing.
TEST_F(AppStoreHelperTest, NothingHappensWhenNotAllowed)
{
    helper.requestReviewAfterDelay(false, time.monotonic() + 2);
    time.advance(5);
    EXPECT_TRUE(store.requestTimes.empty());
    EXPECT_FALSE(defaults.contains(QStringLiteral("lastTryToAskForReview")));

    helper.requestReview(false);
    EXPECT_EQ(time.pendingCount(), 0u);
}

TEST_F(AppStoreHelperTest, ForceAsksEvenWhenNotAllowed)
{
    // A forced request asks at once. Settling moves the clock one write delay past the ask, so the
    // recorded attempt is one second before now.
    helper.requestReview(true);
    EXPECT_EQ(store.requestTimes.size(), 1u);
    settle();
    EXPECT_EQ(
        engine->pointInTime(PointInTimeValueKey::lastTryToAskForReview), time.now().addSecs(-1));
}

// Timeline: the decision runs at 0.5 s, the ask is scheduled for the 2 s deadline, and the attempt
// is recorded one second after the ask.
TEST_F(AppStoreHelperTest, DecidesAfterHalfASecondAndAsksAtTheDeadline)
{
    allowReview();
    const double start = time.monotonic();
    helper.requestReviewAfterDelay(false, start + 2);
    time.advance(0.499);
    EXPECT_EQ(time.pendingCount(), 1u); // the decision, still ahead
    time.advance(0.001);
    EXPECT_EQ(time.pendingCount(), 1u); // the request step, at the deadline
    time.advance(1.499);
    EXPECT_TRUE(store.requestTimes.empty());
    time.advance(0.001);
    ASSERT_EQ(store.requestTimes.size(), 1u);
    EXPECT_DOUBLE_EQ(store.requestTimes[0], start + 2);

    const QDateTime asked = time.now();
    time.advance(0.999);
    EXPECT_EQ(engine->pointInTime(PointInTimeValueKey::lastTryToAskForReview), std::nullopt);
    time.advance(0.001);
    EXPECT_EQ(engine->pointInTime(PointInTimeValueKey::lastTryToAskForReview), asked);
}

// The decision is made once, at 0.5 s, so removing the requirements afterwards does not cancel the
// ask at the deadline.
TEST_F(AppStoreHelperTest, DecisionIsNotTakenAgainAtTheDeadline)
{
    allowReview();
    helper.requestReviewAfterDelay(false, time.monotonic() + 2);
    time.advance(0.5);
    defaults.remove(QStringLiteral("requirements"));
    time.advance(1.5);
    EXPECT_EQ(store.requestTimes.size(), 1u);
}

// With no deadline, or a 0.2 s deadline already past at decision time, both requests ask at 0.5 s.
TEST_F(AppStoreHelperTest, WithoutOrWithAPassedDeadlineAsksRightAfterTheDecision)
{
    allowReview();
    const double start = time.monotonic();
    helper.requestReviewAfterDelay(false);
    helper.requestReviewAfterDelay(false, start + 0.2);
    time.advance(0.5);
    ASSERT_EQ(store.requestTimes.size(), 2u);
    EXPECT_DOUBLE_EQ(store.requestTimes[0], start + 0.5);
    EXPECT_DOUBLE_EQ(store.requestTimes[1], start + 0.5);
}

// The second request decides at 0.8 s, before the first attempt is recorded at 1.5 s, so both ask.
// Once both attempts are stored, the two-day ask interval blocks a third.
TEST_F(AppStoreHelperTest, TwoRequestsCloseTogetherBothAsk)
{
    allowReview();
    helper.requestReviewAfterDelay(false);
    time.advance(0.3);
    helper.requestReviewAfterDelay(false);
    time.advance(0.5);
    EXPECT_EQ(store.requestTimes.size(), 2u);
    // Once the attempt is recorded, the interval holds the next one back.
    time.advance(1);
    helper.requestReviewAfterDelay(false);
    time.advance(0.5);
    EXPECT_EQ(store.requestTimes.size(), 2u);
}

// The reviewed version is stored in major.minor form with a trailing zero, so version 2 is
// recorded as 2.0. The visit time is recorded with it after the write delay.
TEST_F(AppStoreHelperTest, WriteReviewPageRecordsTheVisitAndVersion)
{
    runVersion(QStringLiteral("2"));
    ambrel::AppStoreHelper twoHelper {*engine, store, workspace};
    twoHelper.openWriteReviewPage(AppIdentifier::Lumaro);
    ASSERT_EQ(workspace.opened.size(), 1);
    EXPECT_EQ(workspace.opened[0], QUrl(store.link));
    const QDateTime visited = time.now();
    time.advance(0.999);
    EXPECT_EQ(engine->reviewedAppVersion(), std::nullopt);
    time.advance(0.001);
    EXPECT_EQ(engine->reviewedAppVersion(), QStringLiteral("2.0"));
    EXPECT_EQ(engine->pointInTime(PointInTimeValueKey::lastAppStorePresentation), visited);
}

// The visit and version are recorded even when the workspace fails to open the link.
TEST_F(AppStoreHelperTest, UnopenedLinkIsRecordedAllTheSame)
{
    workspace.result = false;
    helper.openWriteReviewPage(AppIdentifier::Lumaro);
    settle();
    EXPECT_EQ(engine->reviewedAppVersion(), QStringLiteral("1.4"));
}

// Text that does not parse as a URL, whether plain words, empty, or a host with a space, opens
// nothing and records nothing. It logs exactly one fault message quoting the text.
TEST_F(AppStoreHelperTest, InvalidLinkIsLoggedAndNothingRecorded)
{
    for (const QString &bad :
        {QStringLiteral("not a link"), QString(), QStringLiteral("https://exa mple/")}) {
        SCOPED_TRACE(bad.toStdString());
        platform::testing::LogCapture log;
        store.link = bad;
        helper.openWriteReviewPage(AppIdentifier::Lumaro);
        settle();
        EXPECT_TRUE(workspace.opened.isEmpty());
        EXPECT_FALSE(defaults.contains(QStringLiteral("lastAppStorePresentation")));
        EXPECT_FALSE(defaults.contains(QStringLiteral("reviewedAppVersion")));
        ASSERT_EQ(log.messages(QStringLiteral("AppStoreHelper"), platform::LogLevel::Fault),
            QStringList {QStringLiteral("Unable to determine URL from String: '%1'.").arg(bad)});
    }
}

// The Linux store only logs a single debug record on a request and links to the build-time review
// URL.
TEST(LinuxStoreReview, LogsTheRequestAndLinksToTheBuildSetting)
{
    platform::testing::LogCapture log;
    ambrel::LinuxStoreReview store;
    store.requestReview();
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].level, platform::LogLevel::Debug);
    EXPECT_EQ(store.writeReviewLink(AppIdentifier::Lumaro),
        QString::fromUtf8(platform::buildinfo::kStoreReviewUrl));
}

// The identifier's raw value has ten characters and is matched exactly; the store page is an https
// URL whose path is /app/id followed by it.
TEST(AppIdentifier, RawValuesMatchExactly)
{
    const QString raw = ambrel::rawValue(AppIdentifier::Lumaro);
    EXPECT_EQ(raw.size(), 10);
    EXPECT_EQ(ambrel::appIdentifierFromRaw(raw), AppIdentifier::Lumaro);
    EXPECT_EQ(ambrel::appIdentifierFromRaw(raw + QLatin1Char(' ')), std::nullopt);
    const auto page = ambrel::appStorePageUrl(AppIdentifier::Lumaro);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->path(), QStringLiteral("/app/id") + raw);
    EXPECT_EQ(page->scheme(), QStringLiteral("https"));
}
