#include "Kestrin/monitors/ArtworkFetcher.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrin {

namespace {

const char *const kOversizedProperty = "lumaroArtworkOversized";

} // namespace

ArtworkFetcher::ArtworkFetcher(std::optional<QSslConfiguration> sslConfiguration, QObject *parent)
    : QObject(parent), m_sslConfiguration(std::move(sslConfiguration))
{
}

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
    auto fail = [error](const QString &reason) -> std::optional<QByteArray> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(QStringLiteral("not a regular file"));
    }
    if (st.st_size > kMaxBytes) {
        ::close(fd);
        return fail(QStringLiteral("larger than %1 bytes").arg(kMaxBytes));
    }
    QByteArray data;
    data.resize(qsizetype(st.st_size) + 1);
    qsizetype size = 0;
    // The file may grow while it is read: one byte past its size tells.
    while (size < data.size()) {
        const ssize_t n = ::read(fd, data.data() + size, std::size_t(data.size() - size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            return fail(reason);
        }
        if (n == 0)
            break;
        size += n;
    }
    ::close(fd);
    if (size > kMaxBytes || (size == data.size() && size > st.st_size))
        return fail(QStringLiteral("larger than %1 bytes").arg(kMaxBytes));
    data.truncate(size);
    return data;
}

void ArtworkFetcher::fetch(const QUrl &url, QObject *context, Completion completion)
{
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

    if (!m_network) {
        m_network = new QNetworkAccessManager;
        m_network->setCache(nullptr);
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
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
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64 total) {
        if (received > kMaxBytes || total > kMaxBytes) {
            reply->setProperty(kOversizedProperty, true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this,
        [this, reply, guard, hasContext = context != nullptr, completion = std::move(completion)] {
            reply->deleteLater();
            QObject::disconnect(reply, nullptr, this, nullptr);
            std::optional<QByteArray> data;
            if (reply->property(kOversizedProperty).toBool())
                m_log.error("Refused artwork larger than %ld bytes.", kMaxBytes);
            else if (reply->error() != QNetworkReply::NoError)
                m_log.error("Unable to load the artwork: %s", reply->errorString());
            else
                data = reply->readAll();
            if (data && data->size() > kMaxBytes) {
                m_log.error("Refused artwork larger than %ld bytes.", kMaxBytes);
                data.reset();
            }
            if (guard || !hasContext)
                completion(std::move(data));
        });
}

} // namespace kestrin
