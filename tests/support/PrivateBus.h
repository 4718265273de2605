#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <vector>

namespace testsupport {

// A dbus-daemon of the test's own, a connection to it, and bus services faked by dbusmock on
// it. Both the session and the system bus address of the fakes point at this daemon, so no
// fake ever reaches the machine's real buses. Everything started is stopped by its process id.
class PrivateBus
{
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    bool isValid() const { return m_connection.isConnected(); }
    const QString &address() const { return m_address; }
    QDBusConnection connection() const { return m_connection; }

    // Starts `python3 -m dbusmock` with the arguments (e.g. {"--template", "upower"}) and waits
    // until `name` is on the bus. Returns the process id, or 0 when it did not come up.
    qint64 startMock(const QStringList &arguments, const QString &name);
    // Ends a fake (a stopped one is continued first).
    void stopMock(qint64 pid);

    // A synchronous call with a test-sized timeout (5 s); the reply or the error.
    QDBusMessage call(const QString &service, const QString &path, const QString &interface,
        const QString &method, const QVariantList &arguments = {}) const;
    // A call on the fakes' control interface (org.freedesktop.DBus.Mock).
    QDBusMessage mock(const QString &service, const QString &path, const QString &method,
        const QVariantList &arguments = {}) const;

private:
    QProcess m_daemon;
    QString m_address;
    QString m_connectionName;
    QDBusConnection m_connection;
    std::vector<std::pair<qint64, std::unique_ptr<QProcess>>> m_mocks;
};

} // namespace testsupport
