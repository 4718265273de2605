// The update check against a real HTTPS server on 127.0.0.1 with a certificate made for the test
// and trusted only through the configuration handed to the manager.
#include "tests/support/TlsTestServer.h"

#include "Kestrin/updates/UpdateManager.h"

#include "platform/BuildInfo.h"
#include "platform/UserDefaults.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/VirtualTime.h"

#include <QJsonDocument>
#include <QTest>

#include <gtest/gtest.h>

using kestrin::AppUpdate;
using kestrin::UpdateManager;
using kestrintest::TestCertificate;
using kestrintest::TlsTestServer;
using Case = UpdateManager::UpdateRequestResult::Case;
using platform::LogLevel;

namespace {

// The identifier the manager under test is made for; entries must match it exactly, case included.
const QString kApp = QStringLiteral("app.lumaro.Lumaro");

// The build is optional text, so tests can give a bundle with no build or with one that is not a
// whole number.
platform::BundleInfo bundleWithBuild(std::optional<QString> build)
{
    platform::BundleInfo info;
    info.name = QStringLiteral("Lumaro");
    info.buildNumber = std::move(build);
    return info;
}

// One reply entry; the identifier and version are spliced in as raw text without escaping, and the
// build is written as a JSON number.
QByteArray entry(const QString &app, qint64 build, const QString &version = QStringLiteral("2.0"))
{
    return QStringLiteral(R"({"appIdentifier":"%1","marketingVersion":"%2","buildVersion":%3,)"
                          R"("url":"https://lumaro.app/download"})")
        .arg(app, version)
        .arg(build)
        .toUtf8();
}

// A comma is added only once something beyond "[" has been written, so two entries a and b give
// "[a,b]" and no entries give "[]".
QByteArray list(std::initializer_list<QByteArray> entries)
{
    QByteArray out = "[";
    for (const QByteArray &e : entries)
        out += (out.size() > 1 ? "," : "") + e;
    return out + "]";
}

// Base64 of the UTF-8 "user:key"; empty user and key encode ":" as "Og==", which is what the last
// request is checked against.
QByteArray basic(const QString &user, const QString &key)
{
    return "Basic " + (user + QLatin1Char(':') + key).toUtf8().toBase64();
}

struct UpdateManagerTest : ::testing::Test
{
    void SetUp() override
    {
        // Every test needs a certificate, so without openssl the whole fixture is skipped.
        if (!TestCertificate::shared())
            GTEST_SKIP() << "openssl could not make a test certificate";
        server = std::make_unique<TlsTestServer>(*TestCertificate::shared());
        ASSERT_TRUE(server->isListening());
        // Each test checks against the local server unless it overrides the endpoint.
        defaults.set(QString::fromLatin1(UpdateManager::kApiUrlKey), server->url());
    }

    // Build 10 with a bundle build of "10" by default; when trusted is false no configuration is
    // passed, so the test certificate is not trusted.
    std::unique_ptr<UpdateManager> make(qint64 build = 10, bool trusted = true,
        platform::BundleInfo bundle = bundleWithBuild(QStringLiteral("10")))
    {
        std::optional<QSslConfiguration> ssl;
        if (trusted)
            ssl = TestCertificate::shared()->clientConfiguration();
        return std::make_unique<UpdateManager>(kApp, build, defaults, time, bundle, ssl);
    }

    // Runs one check and waits for its completion, or for the check to end without one.
    std::vector<UpdateManager::UpdateRequestResult> check(UpdateManager &manager)
    {
        // The completion may never run, for example when no entry matches; the check-date signal
        // then marks the end of the check instead.
        std::vector<UpdateManager::UpdateRequestResult> results;
        bool checked = false;
        const auto connection = QObject::connect(
            &manager, &UpdateManager::lastUpdateCheckChanged, &manager, [&] { checked = true; });
        manager.checkForUpdates([&](const auto &result) { results.push_back(result); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return !results.empty() || checked; }, 15000));
        // Disconnected so a later check cannot write through to locals that no longer exist.
        QObject::disconnect(connection);
        return results;
    }

    // Stores an update as an earlier check would have left it, so creation loads it whenever its
    // build is newer than the bundle's.
    void storeUpdate(qint64 build)
    {
        defaults.set(QString::fromLatin1(UpdateManager::kAvailableAppUpdateKey),
            AppUpdate {kApp, QStringLiteral("1.9"), build, QStringLiteral("https://lumaro.app/old")}
                .encoded());
    }

    // Collects the manager's log lines so tests can check their level and text and that no secrets
    // leak.
    platform::testing::LogCapture log;
    // Virtual time, so a stored check date can be compared exactly with now().
    platform::testing::VirtualTime time;
    platform::UserDefaults defaults;
    std::unique_ptr<TlsTestServer> server;
};

} // namespace

TEST_F(UpdateManagerTest, RepliesDecideResultStoredUpdateAndCheckDate)
{
    // A valid list followed by 1 MiB of spaces, so only the size can make it fail.
    const QByteArray huge = list({entry(kApp, 12)}) + QByteArray(1024 * 1024, ' ');
    struct Row
    {
        const char *name;
        TlsTestServer::Reply reply;
        bool storedUpdateBefore;
        // The first matching entry decides: with builds 10 then 20, the equal 10 makes the result
        // up to date and clears the stored update. An identifier that differs only in case matches
        // nothing: no completion runs, the date is set and the stored 11 stays. Failures leave the
        // date unset and the stored update as it was. A 500 status with a valid list is still
        // read. Oversize bodies are refused with or without a length.
        std::optional<Case> result; // none: no completion runs
        bool errorDescribed;
        bool dateSet;
        std::optional<qint64> updateAfter; // build of availableAppUpdate afterwards
    } rows[] = {
        {"newer", {"200 OK", list({entry(kApp, 12)})}, false, Case::UpdateAvailable, false, true,
            12},
        {"equal first, newer later", {"200 OK", list({entry(kApp, 10), entry(kApp, 20)})}, true,
            Case::AppIsUpToDate, false, true, std::nullopt},
        {"older clears", {"200 OK", list({entry(QStringLiteral("other"), 99), entry(kApp, 3)})},
            true, Case::AppIsUpToDate, false, true, std::nullopt},
        {"other identifiers only",
            {"200 OK", list({entry(QStringLiteral("app.lumaro.lumaro"), 99)})}, true, std::nullopt,
            false, true, 11},
        {"no url",
            {"200 OK",
                R"([{"appIdentifier":"app.lumaro.Lumaro","marketingVersion":"2",)"
                R"("buildVersion":12}])"},
            true, Case::APIError, true, false, 11},
        {"build as text",
            {"200 OK",
                R"([{"appIdentifier":"app.lumaro.Lumaro","marketingVersion":"2",)"
                R"("buildVersion":"5","url":"https://lumaro.app"}])"},
            false, Case::APIError, true, false, std::nullopt},
        {"build with a fraction",
            {"200 OK",
                R"([{"appIdentifier":"app.lumaro.Lumaro","marketingVersion":"2",)"
                R"("buildVersion":1.5,"url":"https://lumaro.app"}])"},
            false, Case::APIError, true, false, std::nullopt},
        {"an object", {"200 OK", entry(kApp, 12)}, false, Case::APIError, true, false,
            std::nullopt},
        {"empty 200", {"200 OK", ""}, false, Case::APIError, true, false, std::nullopt},
        {"401 with HTML",
            {"401 Unauthorized", "<html><body>Unauthorized</body></html>",
                {{"Content-Type", "text/html"}}},
            true, Case::APIError, true, false, 11},
        {"401 empty", {"401 Unauthorized", ""}, false, Case::APIError, true, false, std::nullopt},
        {"500 with a valid list", {"500 Internal Server Error", list({entry(kApp, 12)})}, false,
            Case::UpdateAvailable, false, true, 12},
        {"over 1 MiB with length", {"200 OK", huge}, true, Case::APIError, true, false, 11},
        {"over 1 MiB without length", {"200 OK", huge, {}, false}, true, Case::APIError, true,
            false, 11},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        defaults.remove(QString::fromLatin1(UpdateManager::kLastUpdateCheckKey));
        defaults.remove(QString::fromLatin1(UpdateManager::kAvailableAppUpdateKey));
        // Build 11 is newer than the bundle's 10, so the manager loads it at creation.
        if (row.storedUpdateBefore)
            storeUpdate(11);
        auto manager = make();
        ASSERT_EQ(manager->availableAppUpdate().has_value(), row.storedUpdateBefore);
        server->enqueue(row.reply);
        // Moves time on at each row, so the check date written is that row's own.
        time.advance(60);

        const auto results = check(*manager);
        if (row.result) {
            ASSERT_EQ(results.size(), 1u);
            EXPECT_EQ(results[0].value, *row.result);
            EXPECT_EQ(results[0].error.has_value(), row.errorDescribed);
        } else {
            EXPECT_TRUE(results.empty());
        }
        EXPECT_EQ(manager->lastUpdateCheck().has_value(), row.dateSet);
        if (row.dateSet) {
            // The date is both held by the manager and stored under the check key.
            EXPECT_EQ(*manager->lastUpdateCheck(), time.now());
            EXPECT_EQ(
                defaults.date(QString::fromLatin1(UpdateManager::kLastUpdateCheckKey)), time.now());
        }
        ASSERT_EQ(manager->availableAppUpdate().has_value(), row.updateAfter.has_value());
        if (row.updateAfter) {
            EXPECT_EQ(manager->availableAppUpdate()->buildVersion, *row.updateAfter);
            // What is stored must decode to the same update the manager holds.
            const auto stored = kestrin::AppUpdateDecoder::decodeOne(
                *defaults.data(QString::fromLatin1(UpdateManager::kAvailableAppUpdateKey)));
            ASSERT_TRUE(std::holds_alternative<AppUpdate>(stored));
            EXPECT_EQ(std::get<AppUpdate>(stored), *manager->availableAppUpdate());
        } else if (row.storedUpdateBefore) {
            // Cleared: stored as a JSON null.
            EXPECT_EQ(defaults.data(QString::fromLatin1(UpdateManager::kAvailableAppUpdateKey)),
                QByteArray("null"));
        }
        if (row.errorDescribed) {
            // Every described error quotes nothing of the body and is also logged at Error level
            // under the UpdateManager category.
            const QString description = results.at(0).error->localizedDescription;
            // The body is never quoted back.
            EXPECT_FALSE(description.contains(QStringLiteral("Unauthorized")));
            EXPECT_TRUE(log.messages(QStringLiteral("UpdateManager"), LogLevel::Error)
                            .contains(description));
        }
        // The log is cleared so the next row's checks see only its own lines.
        log.clear();
    }
}

TEST_F(UpdateManagerTest, DescriptionsNameTheEntryAndMember)
{
    // The first entry is valid and matches, yet the missing url in the second still fails the
    // whole reply.
    server->enqueue({"200 OK",
        list(
            {entry(kApp, 1), R"({"appIdentifier":"x","marketingVersion":"2","buildVersion":3})"})});
    auto manager = make();
    const auto results = check(*manager);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].error->localizedDescription,
        QStringLiteral("Entry 2 of the reply has no member \"url\"."));
}

TEST_F(UpdateManagerTest, ADeclaredOversizeReplyIsRefusedBeforeItsBody)
{
    // The header declares one byte more than the limit and the body is withheld, so the result can
    // only come from the header.
    TlsTestServer::Reply reply {"200 OK", {},
        {{"Content-Length", QByteArray::number(UpdateManager::kMaxReplyBytes + 1)}}, false};
    reply.holdBody = true;
    server->enqueue(reply);
    auto manager = make();
    const auto results = check(*manager);
    ASSERT_EQ(results.size(), 1u) << "the body never comes: only its header can refuse it";
    const QString description
        = QStringLiteral("The reply is larger than %1 bytes.").arg(UpdateManager::kMaxReplyBytes);
    EXPECT_EQ(results[0],
        (UpdateManager::UpdateRequestResult {
            Case::APIError, UpdateManager::RequestError {description}}));
    // The refusal is logged once, with the same text as the result.
    EXPECT_EQ(
        log.messages(QStringLiteral("UpdateManager"), LogLevel::Error), QStringList {description});
    // A refused reply does not count as a check, so no date is stored.
    EXPECT_FALSE(manager->lastUpdateCheck());
}

// A port with no listener and a certificate that is not trusted both give an API error with no
// description and log "No data received.", with no check date.
TEST_F(UpdateManagerTest, TransportFailuresAreNoDataReceived)
{
    struct Row
    {
        const char *name;
        QString url;
        bool trusted;
    } rows[] = {
        {"closed port",
            QStringLiteral("https://127.0.0.1:%1/updates").arg(kestrintest::closedPort()), true},
        // A fresh manager: the toolkit would reuse a trusted connection to the same host and port.
        {"untrusted certificate", server->url(), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        defaults.set(QString::fromLatin1(UpdateManager::kApiUrlKey), row.url);
        server->enqueue({"200 OK", list({entry(kApp, 12)})});
        auto manager = make(10, row.trusted);
        const auto results = check(*manager);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], (UpdateManager::UpdateRequestResult {Case::APIError, std::nullopt}));
        EXPECT_FALSE(manager->lastUpdateCheck());
        EXPECT_EQ(log.messages(QStringLiteral("UpdateManager"), LogLevel::Error),
            QStringList {QStringLiteral("No data received.")});
        log.clear();
    }
    // Neither row got as far as an HTTP request: one found no listener and the other failed at the
    // TLS handshake.
    EXPECT_TRUE(server->requests().isEmpty());
}

// The first request uses the credentials from the build info; once the settings hold a user and
// key, those are sent instead, even when both are empty strings.
TEST_F(UpdateManagerTest, SendsGetWithOnlyTheBasicAuthorizationOfTheBuildThenOfTheSettings)
{
    const QString buildUser = QString::fromUtf8(platform::buildinfo::kUpdateApiUser);
    const QString buildKey = QString::fromUtf8(platform::buildinfo::kUpdateApiKey);
    // One reply for each of the three checks below.
    server->enqueue({"200 OK", "[]"});
    server->enqueue({"200 OK", "[]"});
    server->enqueue({"200 OK", "[]"});
    check(*make());

    // A non-ASCII user and a key containing a colon and a space; both are encoded as UTF-8, and a
    // colon in the key is accepted.
    const QString user = QStringLiteral("ünï user");
    const QString key = QStringLiteral("k€y:with colon");
    defaults.set(QString::fromLatin1(UpdateManager::kApiUserKey), user);
    defaults.set(QString::fromLatin1(UpdateManager::kApiKeyKey), key);
    check(*make());
    // Empty values make a valid header and are sent.
    defaults.set(QString::fromLatin1(UpdateManager::kApiUserKey), QString());
    defaults.set(QString::fromLatin1(UpdateManager::kApiKeyKey), QString());
    check(*make());

    const auto &requests = server->requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].header("authorization"), basic(buildUser, buildKey));
    EXPECT_EQ(requests[1].header("authorization"), basic(user, key));
    // The empty user and key give the header for ":".
    EXPECT_EQ(requests[2].header("authorization"), QByteArray("Basic Og=="));
    for (const auto &request : requests) {
        EXPECT_EQ(request.method, QByteArray("GET"));
        EXPECT_EQ(request.target, QByteArray("/updates"));
        // Header names are compared in lower case, as the allowed list is written.
        for (const auto &[name, value] : request.headers) {
            // What the toolkit adds to every request, the no-cache pair of a reload that ignores
            // every cache, and our one header.
            static const QList<QByteArray> allowed {"host", "connection", "accept-encoding",
                "accept-language", "user-agent", "cache-control", "pragma", "authorization"};
            EXPECT_TRUE(allowed.contains(name)) << name.toStdString();
        }
    }
    // Neither the key nor the header ever reaches the log.
    for (const auto &record : log.records()) {
        for (const QString &secret :
            {buildKey, key, QString::fromLatin1(basic(buildUser, buildKey)),
                QString::fromLatin1(basic(user, key).mid(6))})
            EXPECT_FALSE(record.message.contains(secret)) << record.message.toStdString();
    }
}

TEST_F(UpdateManagerTest, RedirectsStayWithinTheOrigin)
{
    // A second server on another port counts as another origin.
    TlsTestServer other(*TestCertificate::shared());
    other.enqueue({"200 OK", list({entry(kApp, 12)})});
    server->enqueue({"302 Found", "", {{"Location", other.url().toUtf8()}}});
    auto manager = make();
    const auto results = check(*manager);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], (UpdateManager::UpdateRequestResult {Case::APIError, std::nullopt}));
    // The redirect is not followed, so the other server never gets a request.
    EXPECT_TRUE(other.requests().isEmpty());

    // Within the origin the redirect is followed, and the header goes along.
    server->enqueue(
        {"302 Found", "", {{"Location", server->url(QStringLiteral("/moved")).toUtf8()}}});
    server->enqueue({"200 OK", list({entry(kApp, 12)})});
    const auto followed = check(*manager);
    ASSERT_EQ(followed.size(), 1u);
    EXPECT_EQ(followed[0].value, Case::UpdateAvailable);
    // Requests 0 and 1 are the two redirects and request 2 is the followed /moved.
    ASSERT_EQ(server->requests().size(), 3);
    EXPECT_EQ(server->requests()[2].target, QByteArray("/moved"));
    EXPECT_FALSE(server->requests()[2].header("authorization").isEmpty());
}

// An unusable endpoint or credentials end the check at once with a Fault log line and send
// nothing; the URL must be https with a host and no user information, and the user and key may
// hold no colon in the user, no control characters and no lone surrogate.
TEST_F(UpdateManagerTest, NothingIsSentWithoutAUsableEndpointOrCredentials)
{
    struct Row
    {
        const char *name;
        std::optional<QString> url, user, key;
        Case result;
        const char *fault;
    } rows[] = {
        {"http", QStringLiteral("http://lumaro.app/updates"), {}, {}, Case::InvalidAPIURL,
            "Unable to determine 'apiURL'."},
        {"user and password", QStringLiteral("https://u:p@lumaro.app/updates"), {}, {},
            Case::InvalidAPIURL, "Unable to determine 'apiURL'."},
        {"user only", QStringLiteral("https://u@lumaro.app/updates"), {}, {}, Case::InvalidAPIURL,
            "Unable to determine 'apiURL'."},
        {"unparsable", QStringLiteral("https://lumaro app/updates"), {}, {}, Case::InvalidAPIURL,
            "Unable to determine 'apiURL'."},
        {"empty", QString(), {}, {}, Case::InvalidAPIURL, "Unable to determine 'apiURL'."},
        {"no host", QStringLiteral("https:///updates"), {}, {}, Case::InvalidAPIURL,
            "Unable to determine 'apiURL'."},
        {"colon in user", {}, QStringLiteral("a:b"), {}, Case::AuthorizationError,
            "Unable to determine 'apiAuthorization'."},
        {"line break in user", {}, QStringLiteral("a\nb"), {}, Case::AuthorizationError,
            "Unable to determine 'apiAuthorization'."},
        {"delete in key", {}, {}, QStringLiteral("k\x7f"), Case::AuthorizationError,
            "Unable to determine 'apiAuthorization'."},
        {"C1 control in key", {}, {}, QString(QChar(0x85)), Case::AuthorizationError,
            "Unable to determine 'apiAuthorization'."},
        {"lone surrogate in key", {}, {}, QString(QChar(0xD800)) + QLatin1Char('k'),
            Case::AuthorizationError, "Unable to determine 'apiAuthorization'."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        defaults.set(
            QString::fromLatin1(UpdateManager::kApiUrlKey), row.url.value_or(server->url()));
        defaults.set(QString::fromLatin1(UpdateManager::kApiUserKey),
            row.user.value_or(QStringLiteral("user")));
        defaults.set(QString::fromLatin1(UpdateManager::kApiKeyKey),
            row.key.value_or(QStringLiteral("key")));
        auto manager = make();
        std::vector<UpdateManager::UpdateRequestResult> results;
        // checkNow is used here, and its completion must run within the call.
        manager->checkNow([&](const auto &result) { results.push_back(result); });
        // Delivered before the call returns.
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], (UpdateManager::UpdateRequestResult {row.result, std::nullopt}));
        EXPECT_EQ(log.messages(QStringLiteral("UpdateManager"), LogLevel::Fault),
            QStringList {QString::fromLatin1(row.fault)});
        log.clear();
    }
    // A short wait, so a request sent after all would have reached the server before the check
    // below.
    QTest::qWait(50);
    EXPECT_TRUE(server->requests().isEmpty());
}

// At creation the stored value is loaded only when it decodes and its build is newer than the
// bundle's: a missing key stays missing, non-data stays silently, undecodable or null data stays
// with an Error line, and equal or older builds are removed with a Debug line. A bundle with no
// build or a non-integer one compares nothing and keeps even build 0.
TEST_F(UpdateManagerTest, CreationLoadsTheStoredUpdateAgainstTheRunningBundle)
{
    const QString key = QString::fromLatin1(UpdateManager::kAvailableAppUpdateKey);
    const auto stored = [](qint64 build) {
        return AppUpdate {kApp, QStringLiteral("2"), build, QStringLiteral("u")};
    };
    struct Row
    {
        const char *name;
        QVariant value;
        std::optional<QString> bundleBuild;
        std::optional<qint64> loaded;
        bool keyKept;
        std::optional<std::pair<LogLevel, QString>> line;
    } rows[] = {
        {"missing", QVariant(), QStringLiteral("57"), {}, false, {}},
        {"not data", QStringLiteral("text"), QStringLiteral("57"), {}, true, {}},
        {"undecodable", QByteArray("{\"appIdentifier\":\"x\"}"), QStringLiteral("57"), {}, true,
            std::pair {LogLevel::Error,
                QStringLiteral("The stored update has no member \"marketingVersion\".")}},
        // What an up-to-date check leaves behind, and a damaged value: the stored update, not
        // a reply, is what failed.
        {"null", QByteArray("null"), QStringLiteral("57"), {}, true,
            std::pair {LogLevel::Error, QStringLiteral("The stored update is null.")}},
        {"not JSON", QByteArray("{\"app"), QStringLiteral("57"), {}, true,
            std::pair {LogLevel::Error,
                QStringLiteral(
                    "The stored update is not valid JSON (unterminated string at byte 6).")}},
        {"equal to the bundle", stored(57).encoded(), QStringLiteral("57"), {}, false,
            std::pair {LogLevel::Debug,
                QStringLiteral("Update (Build '57') removed: Current Bundle has build '57'.")}},
        {"older than the bundle", stored(3).encoded(), QStringLiteral("57"), {}, false,
            std::pair {LogLevel::Debug,
                QStringLiteral("Update (Build '3') removed: Current Bundle has build '57'.")}},
        {"newer than the bundle", stored(58).encoded(), QStringLiteral("57"), 58, true, {}},
        {"bundle without a build", stored(0).encoded(), std::nullopt, 0, true, {}},
        {"bundle with a text build", stored(0).encoded(), QStringLiteral("1.2"), 0, true, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        defaults.remove(key);
        if (row.value.isValid())
            defaults.set(key, row.value);
        // The manager is given build 1000 while the bundle's build varies, so these rows show that
        // the comparison at creation uses the bundle's build.
        auto manager = make(1000, true, bundleWithBuild(row.bundleBuild));
        ASSERT_EQ(manager->availableAppUpdate().has_value(), row.loaded.has_value());
        if (row.loaded) {
            EXPECT_EQ(manager->availableAppUpdate()->buildVersion, *row.loaded);
        }
        EXPECT_EQ(defaults.contains(key), row.keyKept);
        if (row.keyKept) {
            // A kept value is left exactly as it was, not rewritten.
            EXPECT_EQ(defaults.object(key), row.value);
        }
        const auto &records = log.records();
        if (row.line) {
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0].level, row.line->first);
            EXPECT_EQ(records[0].message, row.line->second);
        } else {
            EXPECT_TRUE(records.empty());
        }
        log.clear();
    }
}

TEST_F(UpdateManagerTest, CreationChecksOnlyWhenTheStoredFlagIsTrue)
{
    // Only a stored boolean true turns on the check at creation; the text "true" and the integer 1
    // do not.
    const QString flag = QString::fromLatin1(UpdateManager::kAutomaticallyCheckKey);
    // A check made at creation reports an unusable endpoint at once.
    defaults.set(QString::fromLatin1(UpdateManager::kApiUrlKey), QStringLiteral("http://x"));
    for (const QVariant &value :
        {QVariant(), QVariant(false), QVariant(QStringLiteral("true")), QVariant(qint64(1))}) {
        defaults.set(flag, value);
        auto manager = make();
        EXPECT_FALSE(manager->automaticallyCheckForUpdates());
        // No log line means no check ran at creation.
        EXPECT_TRUE(log.records().empty()) << value.toString().toStdString();
    }
    defaults.set(flag, true);
    auto manager = make();
    EXPECT_TRUE(manager->automaticallyCheckForUpdates());
    // The check made at creation met the unusable endpoint and logged it.
    EXPECT_TRUE(log.contains(QStringLiteral("Unable to determine 'apiURL'.")));

    // Against the server, the automatic check stores what it finds.
    log.clear();
    defaults.set(QString::fromLatin1(UpdateManager::kApiUrlKey), server->url());
    server->enqueue({"200 OK", list({entry(kApp, 12)})});
    // With a usable endpoint, the check made at creation sends exactly one request and stores the
    // update it finds.
    auto automatic = make();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return automatic->availableAppUpdate().has_value(); }, 15000));
    EXPECT_EQ(server->requests().size(), 1);
}

// Each setter call stores the flag and announces the change once, so two calls give a count of 2.
TEST_F(UpdateManagerTest, PublishedValuesAreStoredAtEveryAssignment)
{
    auto manager = make();
    int announced = 0;
    QObject::connect(manager.get(), &UpdateManager::objectWillChange, [&] { ++announced; });
    manager->setAutomaticallyCheckForUpdates(true);
    EXPECT_EQ(defaults.boolean(QString::fromLatin1(UpdateManager::kAutomaticallyCheckKey)), true);
    manager->setAutomaticallyCheckForUpdates(false);
    EXPECT_EQ(defaults.boolean(QString::fromLatin1(UpdateManager::kAutomaticallyCheckKey)), false);
    EXPECT_EQ(announced, 2);
    // The choice takes effect at the next creation only.
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(UpdateManagerTest, GivenIdentifierAndBuildSelectTheEntry)
{
    server->enqueue({"200 OK", list({entry(kApp, 12), entry(QStringLiteral("other"), 7)})});
    // The manager's own build is 100, higher than every entry, so any update found comes from the
    // identifier and build passed to the call.
    auto manager = make(100);
    std::vector<UpdateManager::UpdateRequestResult> results;
    // Searching for "other" at build 6 finds its entry with build 7, which is newer, even though
    // kApp's entry comes first.
    manager->checkForUpdates(
        QStringLiteral("other"), 6, [&](const auto &result) { results.push_back(result); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results.empty(); }, 15000));
    EXPECT_EQ(results[0].value, Case::UpdateAvailable);
    EXPECT_EQ(manager->availableAppUpdate()->appIdentifier, QStringLiteral("other"));
}

TEST_F(UpdateManagerTest, DestroyingTheManagerAbandonsItsReplies)
{
    TlsTestServer::Reply held;
    // A held reply is never answered, so the check stays in flight until the manager goes away.
    held.hold = true;
    server->enqueue(held);
    auto manager = make();
    int completions = 0;
    manager->checkForUpdates([&](const auto &) { ++completions; });
    // The manager is destroyed only after the server has the request, so a reply is really
    // pending.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server->requests().isEmpty(); }, 15000));
    manager.reset();
    QTest::qWait(100);
    // No completion runs and nothing is logged after the manager is gone.
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(log.records().empty());
}
