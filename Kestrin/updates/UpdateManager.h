#pragma once

#include "Kestrin/updates/AppUpdate.h"

#include "platform/Bundle.h"
#include "platform/Logger.h"

#include <QDateTime>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {
class Clock;
class UserDefaults;
} // namespace platform

namespace kestrin {

// The library's update check: asks the update service for the published updates, picks this
// application's entry and compares its build with the running one. The update found, the time
// of the last successful check and the user's choice to check at every start are published and
// stored. Everything happens on the main thread.
class UpdateManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool automaticallyCheckForUpdates READ automaticallyCheckForUpdates WRITE
            setAutomaticallyCheckForUpdates NOTIFY automaticallyCheckForUpdatesChanged)
    Q_PROPERTY(std::optional<kestrin::AppUpdate> availableAppUpdate READ availableAppUpdate NOTIFY
            availableAppUpdateChanged)
    Q_PROPERTY(
        std::optional<QDateTime> lastUpdateCheck READ lastUpdateCheck NOTIFY lastUpdateCheckChanged)

public:
    // Credentials of the update service.
    struct Authorization
    {
        QString user;
        QString key;

        // "Basic " and the Base64 of "user:key"; empty when no valid header can be made: a
        // user holding ":", or a control character or an unpaired surrogate in either.
        std::optional<QByteArray> basicHeaderValue() const;
    };

    struct RequestError
    {
        QString localizedDescription;
        bool operator==(const RequestError &) const = default;
    };

    struct UpdateRequestResult
    {
        enum class Case {
            APIError,
            InvalidAPIURL,
            AuthorizationError,
            UpdateAvailable,
            AppIsUpToDate
        };
        Case value;
        // Only for APIError: the reason when the body arrived but could not be used.
        std::optional<RequestError> error;

        bool operator==(const UpdateRequestResult &) const = default;
    };
    using Completion = std::function<void(const UpdateRequestResult &)>;

    // Store keys of the published values.
    static constexpr const char *kAutomaticallyCheckKey = "automaticallyCheckForUpdates";
    static constexpr const char *kAvailableAppUpdateKey = "availableAppUpdate";
    static constexpr const char *kLastUpdateCheckKey = "lastUpdateCheck";
    // Store keys that override the build's endpoint and credentials; only read.
    static constexpr const char *kApiUrlKey = "updateManagerAPIURL";
    static constexpr const char *kApiUserKey = "updateManagerAPIUser";
    static constexpr const char *kApiKeyKey = "updateManagerAPIKey";

    static constexpr int kTransferTimeoutMs = 60000;
    // Replies are a short list; a larger body is refused rather than held in memory.
    static constexpr qint64 kMaxReplyBytes = 1024 * 1024;

    // `bundle` is the running build, against which a stored update is checked at creation.
    // Without a TLS configuration the system's trust store decides.
    UpdateManager(QString appIdentifier, qint64 currentBuildVersion,
        platform::UserDefaults &defaults, const platform::Clock &clock,
        const platform::BundleInfo &bundle,
        std::optional<QSslConfiguration> sslConfiguration = std::nullopt,
        QObject *parent = nullptr);
    // Replies still running are abandoned: no completion runs after this.
    ~UpdateManager() override;

    const QString &appIdentifier() const { return m_appIdentifier; }
    qint64 currentBuildVersion() const { return m_currentBuildVersion; }
    const std::optional<QUrl> &apiURL() const { return m_apiURL; }
    const Authorization &apiAuthorization() const { return m_apiAuthorization; }

    bool automaticallyCheckForUpdates() const { return m_automaticallyCheckForUpdates; }
    void setAutomaticallyCheckForUpdates(bool on);
    const std::optional<AppUpdate> &availableAppUpdate() const { return m_availableAppUpdate; }
    const std::optional<QDateTime> &lastUpdateCheck() const { return m_lastUpdateCheck; }

    // One request; the completion runs later on the main thread, or before this returns when
    // nothing could be sent. A reply without an entry for the identifier runs no completion.
    void checkForUpdates(
        const QString &appIdentifier, qint64 currentBuildVersion, Completion completion);
    void checkForUpdates(Completion completion);
    // The silent check made at creation.
    void checkAutomatically();
    // The manual check behind the settings pane's button: every result goes to `presentResult`.
    void checkNow(Completion presentResult);

    // The endpoint as it may be used: an https address with a host and without user or password.
    static std::optional<QUrl> parseApiURL(const QString &text);

    static const platform::Logger &logger();

signals:
    // Before any published value changes.
    void objectWillChange();
    void automaticallyCheckForUpdatesChanged(bool on);
    void availableAppUpdateChanged();
    void lastUpdateCheckChanged();

private:
    void setAvailableAppUpdate(const std::optional<AppUpdate> &update);
    void setLastUpdateCheck(const std::optional<QDateTime> &date);
    std::optional<AppUpdate> loadStoredUpdate(const platform::BundleInfo &bundle);
    QString setting(const char *key, const char *buildDefault) const;
    void handleReply(QNetworkReply *reply, const QString &appIdentifier, qint64 comparedBuild,
        const Completion &completion);
    void abandon(QNetworkReply *reply);

    platform::UserDefaults &m_defaults;
    const platform::Clock &m_clock;
    std::optional<QSslConfiguration> m_sslConfiguration;
    QNetworkAccessManager *m_network = nullptr;

    QString m_appIdentifier;
    qint64 m_currentBuildVersion = 0;
    bool m_automaticallyCheckForUpdates = false;
    std::optional<QUrl> m_apiURL;
    std::optional<AppUpdate> m_availableAppUpdate;
    std::optional<QDateTime> m_lastUpdateCheck;
    Authorization m_apiAuthorization;
};

} // namespace kestrin

Q_DECLARE_METATYPE(std::optional<kestrin::AppUpdate>)
Q_DECLARE_METATYPE(std::optional<QDateTime>)
