#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QString>
#include <QTemporaryDir>

#include <deque>
#include <memory>
#include <optional>

namespace kestrintest {

// A self-signed certificate for 127.0.0.1, made by openssl in a temporary folder.
struct TestCertificate
{
    QSslCertificate certificate;
    QSslKey key;

    // Made once per process; empty when openssl is missing or fails.
    static const std::optional<TestCertificate> &shared();
    // A client configuration that trusts only this certificate.
    QSslConfiguration clientConfiguration() const;
};

// An HTTPS server on 127.0.0.1 (port chosen by the system) answering each request with the next
// scripted reply, then closing the connection. Records what it was asked.
class TlsTestServer final : public QObject
{
    Q_OBJECT
public:
    struct Reply
    {
        QByteArray status = "200 OK";
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers {};
        // Without a Content-Length the body ends when the connection closes.
        bool sendLength = true;
        // Never answer (the client waits).
        bool hold = false;
        // Send the status line and headers, then nothing more on the open connection.
        bool holdBody = false;
    };
    struct Request
    {
        QByteArray method;
        QByteArray target;
        // Header names lower-cased, in the order sent.
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray header(const QByteArray &name) const;
    };

    explicit TlsTestServer(const TestCertificate &certificate);
    ~TlsTestServer() override;

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString &path = QStringLiteral("/updates")) const;

    void enqueue(Reply reply) { m_replies.push_back(std::move(reply)); }
    // Used once the queue is empty.
    Reply fallback {"404 Not Found", {}};
    const QList<Request> &requests() const { return m_requests; }

private:
    void accept();
    void serve(class QSslSocket *socket);

    QSslServer m_server;
    std::deque<Reply> m_replies;
    QList<Request> m_requests;
};

// A port on 127.0.0.1 where nothing listens.
quint16 closedPort();

} // namespace kestrintest
