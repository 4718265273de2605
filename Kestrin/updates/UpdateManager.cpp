/*
 * Checks an update service for a newer build of this application and keeps the result. The
 * constructor reads the stored settings, falling back to the build's endpoint and credentials, and
 * may start a silent check once everything is set. Each check validates the address and
 * credentials and sends one GET with a Basic Authorization header. Oversized replies are aborted
 * on the way in, and `handleReply` decodes the list, picks the entry for the identifier and
 * compares its build. Every published value is written through a setter that emits
 * `objectWillChange` first, stores the value and then emits its own change signal.
 */
#include "Kestrin/updates/UpdateManager.h"

#include "Kestrin/sharing/BundleBuildNumber.h"

#include "platform/BuildInfo.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

namespace kestrin {

namespace {

using Case = UpdateManager::UpdateRequestResult::Case;

// Marks a reply that was aborted for its size, so `handleReply` can tell that abort apart from any
// other cancelled transfer.
constexpr const char *kOversizedProperty = "lumaroReplyOversized";

// Returns true at the first character in Unicode category Cc; text without one, including empty
// text, gives false.
bool holdsControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

} // namespace

// A function-local static, made on the first call and shared by every instance.
const platform::Logger &UpdateManager::logger()
{
    static const platform::Logger log(QStringLiteral("UpdateManager"));
    return log;
}

// For user "ann" and key "k" the credentials are "ann:k", giving "Basic YW5uOms=".
std::optional<QByteArray> UpdateManager::Authorization::basicHeaderValue() const
{
    // RFC 7617: the user may not hold ":", and neither part may hold a control character.
    if (user.contains(QLatin1Char(':')))
        return std::nullopt;
    // Unpaired surrogates are refused here, before `toUtf8` would have to encode them.
    for (const QString *part : {&user, &key}) {
        if (!part->isValidUtf16() || holdsControlCharacter(*part))
            return std::nullopt;
    }
    const QByteArray credentials = (user + QLatin1Char(':') + key).toUtf8();
    return QByteArrayLiteral("Basic ") + credentials.toBase64();
}

std::optional<QUrl> UpdateManager::parseApiURL(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    // Credentials of our own go in a header; an address carrying others, or one that is not
    // encrypted, must not receive them.
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
        || url.host().isEmpty() || !url.userInfo().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

// Every member is set before the closing check, which needs `m_apiURL`, `m_apiAuthorization` and
// `m_network`. With no usable URL the silent check ends at once, inside the constructor.
UpdateManager::UpdateManager(QString appIdentifier, qint64 currentBuildVersion,
    platform::UserDefaults &defaults, const platform::Clock &clock,
    const platform::BundleInfo &bundle, std::optional<QSslConfiguration> sslConfiguration,
    QObject *parent)
    : QObject(parent), m_defaults(defaults), m_clock(clock),
      m_sslConfiguration(std::move(sslConfiguration))
{
    m_automaticallyCheckForUpdates
        = defaults.boolean(QString::fromLatin1(kAutomaticallyCheckKey)).value_or(false);
    // A stored override wins even when it does not parse; `m_apiURL` is then empty and every check
    // ends with InvalidAPIURL.
    m_apiURL = parseApiURL(setting(kApiUrlKey, platform::buildinfo::kUpdateApiUrl));
    // This may delete the stored update from the defaults as a side effect.
    m_availableAppUpdate = loadStoredUpdate(bundle);
    m_lastUpdateCheck = defaults.date(QString::fromLatin1(kLastUpdateCheckKey));
    m_apiAuthorization = {setting(kApiUserKey, platform::buildinfo::kUpdateApiUser),
        setting(kApiKeyKey, platform::buildinfo::kUpdateApiKey)};
    m_appIdentifier = std::move(appIdentifier);
    m_currentBuildVersion = currentBuildVersion;

    m_network = new QNetworkAccessManager(this);
    // Without a cache every reply comes from the network.
    m_network->setCache(nullptr);
    // Qt's default policy follows a redirect to another host with our Authorization header.
    m_network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);

    if (defaults.boolean(QString::fromLatin1(kAutomaticallyCheckKey)).value_or(false))
        checkAutomatically();
}

// The manager parents the replies it makes. Each reply is disconnected before it is aborted,
// because the abort emits `finished`, which would otherwise run `handleReply` and a completion
// during destruction.
UpdateManager::~UpdateManager()
{
    const auto replies = m_network->findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies)
        abandon(reply);
    delete m_network;
}

void UpdateManager::abandon(QNetworkReply *reply)
{
    QObject::disconnect(reply, nullptr, this, nullptr);
    reply->abort();
}

QString UpdateManager::setting(const char *key, const char *buildDefault) const
{
    return m_defaults.string(QString::fromLatin1(key)).value_or(QString::fromUtf8(buildDefault));
}

// A stored update that is not newer than the running bundle is deleted: with a stored build of 120
// and a bundle build of 120, it is removed. Data that fails to decode is logged and left in the
// store.
std::optional<AppUpdate> UpdateManager::loadStoredUpdate(const platform::BundleInfo &bundle)
{
    const QString key = QString::fromLatin1(kAvailableAppUpdateKey);
    const std::optional<QByteArray> data = m_defaults.data(key);
    if (!data)
        return std::nullopt;
    auto decoded = AppUpdateDecoder::decodeOne(*data);
    if (const auto *error = std::get_if<AppUpdateDecodingError>(&decoded)) {
        logger().error("%s", error->localizedDescription);
        return std::nullopt;
    }
    const AppUpdate update = std::get<AppUpdate>(std::move(decoded));
    const qint64 bundleBuild = buildNumber(bundle);
    if (bundleBuild >= update.buildVersion) {
        logger().debug("Update (Build '%ld') removed: Current Bundle has build '%ld'.",
            update.buildVersion, bundleBuild);
        m_defaults.remove(key);
        return std::nullopt;
    }
    return update;
}

// Both signals are emitted even when `on` equals the current value.
void UpdateManager::setAutomaticallyCheckForUpdates(bool on)
{
    emit objectWillChange();
    m_automaticallyCheckForUpdates = on;
    m_defaults.set(QString::fromLatin1(kAutomaticallyCheckKey), on);
    emit automaticallyCheckForUpdatesChanged(on);
}

void UpdateManager::setAvailableAppUpdate(const std::optional<AppUpdate> &update)
{
    emit objectWillChange();
    m_availableAppUpdate = update;
    // No update is stored as the bytes "null" rather than by removing the key. A failed store is
    // only logged, and the value in memory is kept.
    const QByteArray data = update ? update->encoded() : QByteArrayLiteral("null");
    if (!m_defaults.set(QString::fromLatin1(kAvailableAppUpdateKey), data))
        logger().error("Unable to encode 'availableAppUpdate'.");
    emit availableAppUpdateChanged();
}

void UpdateManager::setLastUpdateCheck(const std::optional<QDateTime> &date)
{
    emit objectWillChange();
    m_lastUpdateCheck = date;
    const QString key = QString::fromLatin1(kLastUpdateCheckKey);
    if (date)
        m_defaults.set(key, *date);
    else
        m_defaults.remove(key);
    emit lastUpdateCheckChanged();
}

void UpdateManager::checkForUpdates(Completion completion)
{
    checkForUpdates(m_appIdentifier, m_currentBuildVersion, std::move(completion));
}

void UpdateManager::checkAutomatically()
{
    // The result is discarded, but the published values still change as for any check.
    checkForUpdates([](const UpdateRequestResult &) {});
}

void UpdateManager::checkNow(Completion presentResult)
{
    checkForUpdates(std::move(presentResult));
}

// The two early exits run the completion before this function returns, and no request is made.
void UpdateManager::checkForUpdates(
    const QString &appIdentifier, qint64 currentBuildVersion, Completion completion)
{
    if (!m_apiURL) {
        logger().fault("Unable to determine 'apiURL'.");
        completion({Case::InvalidAPIURL, std::nullopt});
        return;
    }
    const std::optional<QByteArray> authorization = m_apiAuthorization.basicHeaderValue();
    if (!authorization) {
        logger().fault("Unable to determine 'apiAuthorization'.");
        completion({Case::AuthorizationError, std::nullopt});
        return;
    }

    QNetworkRequest request(*m_apiURL);
    // The transfer is aborted when no bytes move for 60000 ms; that abort falls into the 1–199
    // error range in `handleReply`.
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setAttribute(
        QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Repeats the manager's policy for this request.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // Nothing but our own header: no cookies a server may have set earlier.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setRawHeader(QByteArrayLiteral("Authorization"), *authorization);
    if (m_sslConfiguration)
        request.setSslConfiguration(*m_sslConfiguration);

    // The reply is a child of `m_network`, so the destructor finds it until `handleReply`
    // schedules its deletion.
    QNetworkReply *reply = m_network->get(request);
    // The property is set before `abort`, which emits `finished`; `handleReply` reads the
    // property.
    const auto refuse = [reply] {
        reply->setProperty(kOversizedProperty, true);
        reply->abort();
    };
    // A declared oversize body is refused on its header, before any of it comes; an undeclared
    // one as soon as what has come passes the cap (progress is reported only now and then).
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, refuse] {
        bool declared = false;
        const qint64 length
            = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&declared);
        // A Content-Length of 2000000 exceeds 1048576, so the reply is refused before any body
        // arrives. A missing or non-numeric header leaves `declared` false.
        if (declared && length > kMaxReplyBytes)
            refuse();
    });
    connect(reply, &QNetworkReply::readyRead, this, [reply, refuse] {
        // Nothing reads the body before `finished`, so the unread bytes are all the bytes received
        // so far.
        if (reply->bytesAvailable() > kMaxReplyBytes)
            refuse();
    });
    // `total` is -1 when the length is unknown, so only `received` can trip the cap then.
    connect(reply, &QNetworkReply::downloadProgress, this, [refuse](qint64 received, qint64 total) {
        if (received > kMaxReplyBytes || total > kMaxReplyBytes)
            refuse();
    });
    // The identifier and build are copied into the lambda, so each reply is judged against the
    // values its check was made with.
    connect(reply, &QNetworkReply::finished, this,
        [this, reply, appIdentifier, currentBuildVersion, completion = std::move(completion)] {
            handleReply(reply, appIdentifier, currentBuildVersion, completion);
        });
}

void UpdateManager::handleReply(QNetworkReply *reply, const QString &appIdentifier,
    qint64 comparedBuild, const Completion &completion)
{
    // The reply is deleted only later, so it stays readable for the rest of this function.
    reply->deleteLater();
    QObject::disconnect(reply, nullptr, this, nullptr);

    // This is tested before the error code, because the size abort would otherwise be reported as
    // no data.
    if (reply->property(kOversizedProperty).toBool()) {
        const RequestError error {
            QStringLiteral("The reply is larger than %1 bytes.").arg(kMaxReplyBytes)};
        logger().error("%s", error.localizedDescription);
        completion({Case::APIError, error});
        return;
    }
    // Failures below HTTP (refused, closed, timed out, TLS, redirect refused) leave no reply to
    // read, whatever part of one arrived.
    const int code = int(reply->error());
    if (code >= 1 && code <= 199) {
        logger().error("No data received.");
        completion({Case::APIError, std::nullopt});
        return;
    }

    auto decoded = AppUpdateDecoder::decodeList(reply->readAll());
    if (const auto *error = std::get_if<AppUpdateDecodingError>(&decoded)) {
        logger().error("%s", error->localizedDescription);
        completion({Case::APIError, RequestError {error->localizedDescription}});
        return;
    }
    const std::vector<AppUpdate> updates = std::get<std::vector<AppUpdate>>(std::move(decoded));

    // The time is recorded once any list decodes, whether or not it holds this application's
    // entry.
    setLastUpdateCheck(m_clock.now());
    // When several entries share the identifier, the first one is used.
    const auto entry = std::find_if(updates.begin(), updates.end(),
        [&](const AppUpdate &update) { return update.appIdentifier == appIdentifier; });
    if (entry == updates.end())
        return;
    // An entry at build 130 against 125 publishes the update; an entry at 125 reports up to date.
    if (entry->buildVersion > comparedBuild) {
        setAvailableAppUpdate(*entry);
        completion({Case::UpdateAvailable, std::nullopt});
    } else {
        // The update is cleared only when one is held, so an up-to-date result otherwise emits
        // nothing and writes nothing to the store.
        if (m_availableAppUpdate)
            setAvailableAppUpdate(std::nullopt);
        completion({Case::AppIsUpToDate, std::nullopt});
    }
}

} // namespace kestrin
