/*
 * Loads artwork bytes. File URLs are read at once through `readLocalFile`; http or https URLs are
 * downloaded through a network manager created on first use. Downloads are bounded by a transfer
 * timeout, a redirect limit, same-scheme redirects, manual cookie handling and a size cap. The cap
 * is checked while the download runs and again on the finished body. Every path calls the
 * completion only while `context` lives, or always when no context was given.
 */
#include "Kestrin/monitors/ArtworkFetcher.h"

#include "platform/RegularFile.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace kestrin {

namespace {

// Marks a reply aborted for size, so the finished handler logs the size refusal instead of the
// abort's own error.
const char *const kOversizedProperty = "lumaroArtworkOversized";

} // namespace

ArtworkFetcher::ArtworkFetcher(std::optional<QSslConfiguration> sslConfiguration, QObject *parent)
    : QObject(parent), m_sslConfiguration(std::move(sslConfiguration))
{
}

// Disconnecting before `abort()` keeps a reply's finished handler from calling back into this
// half-destroyed object. The manager has no parent, so it is deleted here, and its child replies
// go with it.
ArtworkFetcher::~ArtworkFetcher()
{
    if (!m_network)
        return;
    const auto replies = m_network->findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies) {
        QObject::disconnect(reply, nullptr, this, nullptr);
        reply->abort();
    }
    delete m_network;
}

std::optional<QByteArray> ArtworkFetcher::readLocalFile(const QString &path, QString *error)
{
    platform::RegularFileRead read = platform::readRegularFile(path, kMaxBytes);
    if (read.ok())
        return std::move(read.data);
    // Failure kinds other than the two named ones report the system's error text.
    if (error) {
        using Failure = platform::RegularFileRead::Failure;
        switch (read.failure) {
        case Failure::notRegularFile:
            *error = QStringLiteral("not a regular file");
            break;
        case Failure::tooLarge:
            *error = QStringLiteral("larger than %1 bytes").arg(kMaxBytes);
            break;
        default:
            *error = read.systemError;
            break;
        }
    }
    return std::nullopt;
}

void ArtworkFetcher::fetch(const QUrl &url, QObject *context, Completion completion)
{
    // A `QPointer` becomes null when `context` is destroyed. So `guard || !context` skips the
    // completion only for a context that was given and is gone.
    QPointer<QObject> guard(context);
    const QString scheme = url.scheme().toLower();
    if (url.isLocalFile()) {
        QString reason;
        auto data = readLocalFile(url.toLocalFile(), &reason);
        if (!data)
            m_log.error("Unable to read the artwork file: %s", reason);
        if (guard || !context)
            completion(std::move(data));
        return;
    }
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty()) {
        m_log.error("Refused to load artwork from a URL of scheme '%s'.", scheme);
        if (guard || !context)
            completion(std::nullopt);
        return;
    }

    // Created without a parent, so the destructor owns it.
    if (!m_network) {
        m_network = new QNetworkAccessManager;
        m_network->setCache(nullptr);
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    // With this policy each redirect waits for `redirectAllowed`, which only the handler below
    // emits. Up to five redirects are followed.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (m_sslConfiguration)
        request.setSslConfiguration(*m_sslConfiguration);

    QNetworkReply *reply = m_network->get(request);
    connect(reply, &QNetworkReply::redirected, this, [reply, scheme](const QUrl &target) {
        // Same scheme only: a redirect must not turn a download into a file read or another
        // protocol, nor https into plain http.
        if (target.scheme().toLower() == scheme)
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
    // `total` is -1 when the size is unknown, so the received count is checked too, against
    // 10485760 bytes.
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64 total) {
        if (received > kMaxBytes || total > kMaxBytes) {
            reply->setProperty(kOversizedProperty, true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this,
        [this, reply, guard, hasContext = context != nullptr, completion = std::move(completion)] {
            // `deleteLater` because the reply is still emitting this signal. Disconnecting stops
            // its remaining signals from reaching these handlers.
            reply->deleteLater();
            QObject::disconnect(reply, nullptr, this, nullptr);
            std::optional<QByteArray> data;
            if (reply->property(kOversizedProperty).toBool())
                m_log.error("Refused artwork larger than %ld bytes.", kMaxBytes);
            else if (reply->error() != QNetworkReply::NoError)
                m_log.error("Unable to load the artwork: %s", reply->errorString());
            else
                data = reply->readAll();
            // Bounds the body that was read on its own, whatever the progress signals reported.
            if (data && data->size() > kMaxBytes) {
                m_log.error("Refused artwork larger than %ld bytes.", kMaxBytes);
                data.reset();
            }
            if (guard || !hasContext)
                completion(std::move(data));
        });
}

} // namespace kestrin
