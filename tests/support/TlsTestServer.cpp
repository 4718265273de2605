/*
 * Provides a local HTTPS endpoint for tests. TestCertificate::shared runs openssl once to make an
 * EC key and a self-signed certificate for 127.0.0.1. The server presents that certificate, and
 * clients trust it through clientConfiguration. The server listens on a system-chosen loopback
 * port, and accept hooks each new socket to serve. serve buffers bytes until the header block
 * ends, records the parsed Request, then writes the next queued Reply, or the fallback. closedPort
 * finds a port by listening briefly and releasing it.
 */
#include "tests/support/TlsTestServer.h"

#include <QFile>
#include <QProcess>
#include <QSslSocket>
#include <QTcpServer>

namespace kestrintest {

const std::optional<TestCertificate> &TestCertificate::shared()
{
    // The static local is initialised once. A failure is cached as well, so later calls do not
    // rerun openssl.
    static const std::optional<TestCertificate> made = []() -> std::optional<TestCertificate> {
        // The folder and its files are removed when the lambda returns, after their contents have
        // been read into memory.
        QTemporaryDir dir;
        if (!dir.isValid())
            return std::nullopt;
        const QString key = dir.filePath(QStringLiteral("key.pem"));
        const QString cert = dir.filePath(QStringLiteral("cert.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-nodes"),
                QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-keyout"), key,
                QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("2"),
                QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                QStringLiteral("subjectAltName=IP:127.0.0.1")});
        if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit
            || openssl.exitCode() != 0)
            return std::nullopt;
        QFile keyFile(key), certFile(cert);
        if (!keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly))
            return std::nullopt;
        TestCertificate made {QSslCertificate(certFile.readAll(), QSsl::Pem),
            QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem)};
        if (made.certificate.isNull() || made.key.isNull())
            return std::nullopt;
        return made;
    }();
    return made;
}

QSslConfiguration TestCertificate::clientConfiguration() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Replacing the CA list means the default system authorities are not trusted by this
    // configuration.
    configuration.setCaCertificates({certificate});
    return configuration;
}

QByteArray TlsTestServer::Request::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        // Stored names are already lower-cased, so lowering the query makes the lookup
        // case-insensitive. The first match wins, and a missing header gives an empty array.
        if (key == name.toLower())
            return value;
    }
    return {};
}

TlsTestServer::TlsTestServer(const TestCertificate &certificate)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate.certificate);
    configuration.setPrivateKey(certificate.key);
    // The server does not ask clients for a certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(configuration);
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, &TlsTestServer::accept);
    // Port 0 lets the system choose. port() reads the chosen port, and a failed listen shows as
    // isListening false.
    m_server.listen(QHostAddress::LocalHost, 0);
}

TlsTestServer::~TlsTestServer() = default;

QString TlsTestServer::url(const QString &path) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(port()).arg(path);
}

void TlsTestServer::accept()
{
    while (m_server.hasPendingConnections()) {
        auto *socket = qobject_cast<QSslSocket *>(m_server.nextPendingConnection());
        if (!socket)
            continue;
        // Parenting to the server ensures sockets still open when the server is destroyed are
        // deleted with it.
        socket->setParent(this);
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { serve(socket); });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes that arrived before readyRead was connected would otherwise sit unread until more
        // data came.
        if (socket->bytesAvailable() > 0)
            serve(socket);
    }
}

void TlsTestServer::serve(QSslSocket *socket)
{
    // Partial input persists between readyRead calls in the socket's "buffer" property. For
    // example, a first chunk "GET / HTTP/1.1\r\nHo" is stored and the rest is appended on the next
    // call.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    // Any bytes after the blank line, such as a request body, are dropped.
    socket->setProperty("buffer", QByteArray());
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    Request request;
    // For example, "GET /updates HTTP/1.1" gives the method GET and the target /updates. Missing
    // parts become empty.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines with no colon, or with nothing before it, are skipped.
        if (colon > 0)
            request.headers.append(
                {line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    m_requests.append(request);

    // Copying the fallback keeps it reusable, while queued replies are consumed one per request in
    // order.
    Reply reply = fallback;
    if (!m_replies.empty()) {
        reply = std::move(m_replies.front());
        m_replies.pop_front();
    }
    // The request is still recorded and its reply consumed, but the socket stays open with nothing
    // written.
    if (reply.hold)
        return;
    QByteArray out = "HTTP/1.1 " + reply.status + "\r\nConnection: close\r\n";
    for (const auto &[name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    if (reply.sendLength)
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    // The blank line ends the headers, but the body never follows and the connection stays open.
    if (reply.holdBody) {
        socket->write(out + "\r\n");
        return;
    }
    out += "\r\n" + reply.body;
    socket->write(out);
    // With sendLength false, the client learns where the body ends only from this close.
    socket->disconnectFromHost();
}

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    // Closing frees the port the system just handed out, so connections to it are refused.
    probe.close();
    return port;
}

} // namespace kestrintest
