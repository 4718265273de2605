#pragma once

#include "platform/Logger.h"

#include <QByteArray>
#include <QObject>
#include <QSslConfiguration>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace kestrin {

// Loads a player's artwork: a local file, or a download over http or https. Anything else is
// refused. Downloads run in the background; the completion runs on the main thread.
class ArtworkFetcher : public QObject
{
    Q_OBJECT
public:
    using Completion = std::function<void(std::optional<QByteArray>)>;

    static constexpr qint64 kMaxBytes = 10 * 1024 * 1024;
    static constexpr int kTimeoutMs = 10000;
    static constexpr int kMaxRedirects = 5;

    // `sslConfiguration` replaces the system's (tests trust their own certificate).
    explicit ArtworkFetcher(
        std::optional<QSslConfiguration> sslConfiguration = {}, QObject *parent = nullptr);
    ~ArtworkFetcher() override;

    // Calls `completion` once with the bytes, or with none (and one error line) when the URL is
    // refused or the load fails; never when `context` is gone by then. Local files complete
    // before this returns.
    virtual void fetch(const QUrl &url, QObject *context, Completion completion);

    // A regular file of at most kMaxBytes, opened without blocking (a FIFO or device would
    // block or never end); none with the reason in `error` otherwise.
    static std::optional<QByteArray> readLocalFile(const QString &path, QString *error = nullptr);

private:
    std::optional<QSslConfiguration> m_sslConfiguration;
    QNetworkAccessManager *m_network = nullptr;
    platform::Logger m_log {QStringLiteral("ArtworkFetcher")};
};

} // namespace kestrin
