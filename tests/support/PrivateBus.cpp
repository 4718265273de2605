/*
 * Runs a private dbus-daemon for a test, connects to it under a connection name unique in the
 * process, and starts dbusmock processes whose session and system bus addresses both point at that
 * daemon. The constructor starts the daemon and reads the address it prints. If any step fails,
 * the connection stays unconnected and isValid() is false, and startMock then returns 0. Fakes are
 * kept by process id in m_mocks. The destructor stops them newest first, then disconnects and ends
 * the daemon with SIGTERM, falling back to SIGKILL.
 */
#include "tests/support/PrivateBus.h"

#include "tests/support/XTestInput.h"

#include <QDBusConnectionInterface>

#include <atomic>

#include <signal.h>

namespace testsupport {

namespace {

// QDBusConnection names are shared across the process, so each instance needs its own. The atomic
// counter gives 1, 2, … even across threads.
QString nextConnectionName()
{
    static std::atomic<int> counter {0};
    return QStringLiteral("lumaro-private-bus-%1").arg(++counter);
}

} // namespace

// m_connection is only named here; it connects below. This relies on m_connectionName being
// declared before m_connection.
PrivateBus::PrivateBus() : m_connectionName(nextConnectionName()), m_connection(m_connectionName)
{
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon.start(QStringLiteral("dbus-daemon"),
        {QStringLiteral("--session"), QStringLiteral("--nofork"),
            QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(5000))
        return;
    // The wait's result is ignored; if no line came, the empty address is caught just below.
    waitUntil([this] { return m_daemon.canReadLine(); }, 5000);
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty())
        return;
    m_connection = QDBusConnection::connectToBus(m_address, m_connectionName);
}

PrivateBus::~PrivateBus()
{
    // stopMock erases the entry it stops, so the loop ends, and taking back() stops the fakes in
    // reverse start order.
    while (!m_mocks.empty())
        stopMock(m_mocks.back().first);
    QDBusConnection::disconnectFromBus(m_connectionName);
    if (m_daemon.state() != QProcess::NotRunning) {
        ::kill(pid_t(m_daemon.processId()), SIGTERM);
        // The daemon gets 3 s to exit on SIGTERM before SIGKILL.
        if (!m_daemon.waitForFinished(3000)) {
            ::kill(pid_t(m_daemon.processId()), SIGKILL);
            m_daemon.waitForFinished(3000);
        }
    }
}

qint64 PrivateBus::startMock(const QStringList &arguments, const QString &name)
{
    if (!isValid())
        return 0;
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    // Debian's interpreter: the python3 on PATH may lack the bus bindings.
    process->start(QStringLiteral("/usr/bin/python3"),
        QStringList {QStringLiteral("-m"), QStringLiteral("dbusmock")} + arguments);
    if (!process->waitForStarted(5000))
        return 0;
    const qint64 pid = process->processId();
    QDBusConnectionInterface *bus = m_connection.interface();
    // Polls the daemon for the name for up to 15 s. value() waits on each query.
    const bool up = waitUntil([&] { return bus->isServiceRegistered(name).value(); }, 15000);
    // The fake is recorded before the check, so stopMock can find and end it when it never came
    // up.
    m_mocks.emplace_back(pid, std::move(process));
    if (!up) {
        stopMock(pid);
        return 0;
    }
    return pid;
}

void PrivateBus::stopMock(qint64 pid)
{
    for (auto it = m_mocks.begin(); it != m_mocks.end(); ++it) {
        if (it->first != pid)
            continue;
        QProcess &p = *it->second;
        if (p.state() != QProcess::NotRunning) {
            ::kill(pid_t(pid), SIGCONT);
            ::kill(pid_t(pid), SIGTERM);
            if (!p.waitForFinished(3000)) {
                ::kill(pid_t(pid), SIGKILL);
                p.waitForFinished(3000);
            }
        }
        m_mocks.erase(it);
        return;
    }
}

QDBusMessage PrivateBus::call(const QString &service, const QString &path, const QString &interface,
    const QString &method, const QVariantList &arguments) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // Blocks for up to 5000 ms. A timeout or failure comes back as an error message, not as an
    // exception.
    return m_connection.call(message, QDBus::Block, 5000);
}

QDBusMessage PrivateBus::mock(const QString &service, const QString &path, const QString &method,
    const QVariantList &arguments) const
{
    return call(service, path, QStringLiteral("org.freedesktop.DBus.Mock"), method, arguments);
}

} // namespace testsupport
