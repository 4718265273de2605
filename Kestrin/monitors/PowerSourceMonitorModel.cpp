/*
 * Holds a published copy of the power sources and the remaining time, and refreshes it whenever
 * "powerSourcesDidChange" is posted. The constructor refreshes once, starts the two posters (the
 * daemon's D-Bus signals and the kernel's netlink uevents), and then observes the notification.
 * Because of this, every refresh runs through updatePowerSources. Each refresh also starts or
 * cancels a periodic reread on the scheduler, depending on whether any battery reports charging or
 * discharging.
 */
#include "Kestrin/monitors/PowerSourceMonitorModel.h"

#include "Kestrin/monitors/BusCalls.h"
#include "Kestrin/monitors/PowerSupplyFiles.h"

#include <algorithm>
#include <cerrno>

#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kestrin {

PowerSourceMonitorModel::PowerSourceMonitorModel(platform::NotificationCenter &notifications,
    const QDBusConnection &bus, const QString &root, platform::Scheduler *scheduler,
    int ueventSocket, QObject *parent)
    : QObject(parent), m_notifications(notifications), m_provider(bus, root), m_scheduler(scheduler)
{
    updatePowerSources();
    startChangeSource();
    // A socket passed in is used as is. Otherwise the default -1 becomes -2, which opens a real
    // socket, but only when root is empty; with a non-empty root no events are followed.
    startKernelEvents(ueventSocket >= 0 || !root.isEmpty() ? ueventSocket : -2);
    m_observer = m_notifications.addObserver(QString::fromLatin1(kDidChangeNotification), this,
        [this](const QVariant &) { updatePowerSources(); });
}

PowerSourceMonitorModel::~PowerSourceMonitorModel()
{
    // The observer is removed first, so no notification reaches a model being destroyed. The
    // notifier is deleted before its socket is closed.
    m_notifications.removeObserver(m_observer);
    delete m_ueventNotifier;
    if (m_ueventSocket >= 0)
        ::close(m_ueventSocket);
}

// -2 opens the kernel's event socket; -1 follows none.
void PowerSourceMonitorModel::startKernelEvents(int socket)
{
    if (socket == -2) {
        socket = ::socket(
            AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_KOBJECT_UEVENT);
        if (socket < 0)
            return;
        sockaddr_nl address {};
        address.nl_family = AF_NETLINK;
        // nl_pid stays 0, which lets the kernel choose this socket's own address.
        address.nl_groups = 1; // the kernel's own broadcasts
        if (::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(socket);
            return;
        }
    }
    // This is reached for -1 or after a failed open. The model then works without kernel events.
    if (socket < 0)
        return;
    m_ueventSocket = socket;
    m_ueventNotifier = new QSocketNotifier(socket, QSocketNotifier::Read);
    connect(m_ueventNotifier, &QSocketNotifier::activated, this, [this] { readKernelEvents(); });
}

void PowerSourceMonitorModel::readKernelEvents()
{
    bool changed = false;
    char buffer[8192];
    // Both the socket flags and MSG_DONTWAIT make reads non-blocking, so the loop drains the queue
    // and stops at the first EAGAIN. One wakeup posts at most one notification.
    for (;;) {
        sockaddr_nl sender {};
        iovec part {buffer, sizeof buffer};
        msghdr message {};
        message.msg_name = &sender;
        message.msg_namelen = sizeof sender;
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        const ssize_t n = ::recvmsg(m_ueventSocket, &message, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == ENOBUFS) {
            // The queue overflowed and the kernel dropped events, a power supply's perhaps: read
            // again. What is still queued follows.
            changed = true;
            continue;
        }
        if (n < 0)
            break; // drained (or the socket failed: nothing more will come)
        if (n == 0) {
            // The other end of a stand-in closed.
            m_ueventNotifier->setEnabled(false);
            break;
        }
        // Only the kernel speaks on this socket; another process's message is not an event.
        if (message.msg_namelen == sizeof sender && sender.nl_pid != 0)
            continue;
        if (PowerSupplyFiles::isPowerSupplyEvent(QByteArrayView(buffer, n)))
            changed = true;
    }
    if (changed)
        m_notifications.post(QString::fromLatin1(kDidChangeNotification));
}

void PowerSourceMonitorModel::scheduleReread(bool moving)
{
    if (!m_scheduler)
        return;
    // A timer is started only when none is running and cancelled only when one is. Repeated
    // refreshes in the same state therefore keep a single timer without restarting its period.
    if (moving && !m_reread) {
        m_reread = m_scheduler->every(kRereadInterval, this, [this] { updatePowerSources(); });
    } else if (!moving && m_reread) {
        m_scheduler->cancel(*m_reread);
        m_reread.reset();
    }
}

void PowerSourceMonitorModel::startChangeSource()
{
    // Without a bus the model still works, refreshed only at creation.
    const QDBusConnection &bus = m_provider.bus();
    if (!bus.isConnected())
        return;
    platform::NotificationCenter *center = &m_notifications;
    m_changeSource = new DBusSignalRelay(
        bus,
        [center](
            const QDBusMessage &) { center->post(QString::fromLatin1(kDidChangeNotification)); },
        this);
    const QString service = QString::fromLatin1(PowerSourceInfoProvider::kService);
    const QString main = QString::fromLatin1(PowerSourceInfoProvider::kInterface);
    m_changeSource->subscribe(service, {}, main, QStringLiteral("DeviceAdded"));
    m_changeSource->subscribe(service, {}, main, QStringLiteral("DeviceRemoved"));
    // The main object's OnBattery and every device's level, state and times.
    m_changeSource->subscribe(service, {}, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
}

void PowerSourceMonitorModel::setPowerSources(const std::vector<SinglePowerSourceInfo> &value)
{
    // objectWillChange fires before the assignment, so listeners can still read the old list.
    emit objectWillChange();
    m_powerSources = value;
    emit powerSourcesChanged(m_powerSources);
}

void PowerSourceMonitorModel::setRemainingTimeEstimate(double value)
{
    emit objectWillChange();
    m_remainingTimeEstimate = value;
    emit remainingTimeEstimateChanged(value);
}

SinglePowerSourceInfo PowerSourceMonitorModel::firstPowerSource() const
{
    // An empty list gives a default-constructed source instead of failing.
    return m_powerSources.empty() ? SinglePowerSourceInfo() : m_powerSources.front();
}

void PowerSourceMonitorModel::updatePowerSources()
{
    // Published on every refresh: sources are equal by serial, which would hide level changes.
    const std::vector<QVariantMap> descriptions = m_provider.powerSourceDescriptions();
    setPowerSources(PowerSourceInfoProvider::sources(descriptions));
    setRemainingTimeEstimate(m_provider.remainingTimeEstimate());
    m_log.debug("updatePowerSources");
    // The descriptions decide the reread, rather than the sources, because only the descriptions
    // carry the discharging key.
    scheduleReread(std::any_of(descriptions.begin(), descriptions.end(),
        &PowerSourceInfoProvider::isChargingOrDischarging));
}

} // namespace kestrin
