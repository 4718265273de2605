/*
 * Samples the sent and received byte counters of the primary interface, the one the kernel's
 * routes under m_root point to, every kUpdateInterval. The difference from the previous sample is
 * published as that interval's traffic, along with formatted upload and download texts.
 * updateTraffic runs once in the constructor and then from the scheduler's timer. Each sample
 * becomes the baseline for the next, and stop cancels the timer, which the destructor also does.
 */
#include "Kestrin/monitors/NetworkTrafficMonitor.h"

#include "Kestrin/monitors/KernelFiles.h"
#include "Kestrin/monitors/MonitorTexts.h"
#include "Kestrin/monitors/Sampling.h"

#include <limits>

namespace kestrin {

namespace {

// The kernel's counters are unsigned 64-bit; past the signed range they are kept at its end.
std::int64_t clampToSigned(std::uint64_t v)
{
    // For example, 2^64−1 becomes 2^63−1, so later subtractions stay in signed range.
    constexpr auto kMax = std::uint64_t(std::numeric_limits<std::int64_t>::max());
    return std::int64_t(std::min(v, kMax));
}

} // namespace

NetworkTrafficMonitor::NetworkTrafficMonitor(
    platform::Scheduler &scheduler, const QString &root, QObject *parent)
    : QObject(parent), m_scheduler(scheduler), m_root(root)
{
    m_timer = startSampling(
        m_scheduler, kUpdateInterval, this, [this] { updateTraffic(); }, m_log);
    updateTraffic();
}

NetworkTrafficMonitor::~NetworkTrafficMonitor()
{
    // Cancelling here keeps the timer from calling updateTraffic on a destroyed object.
    stop();
}

void NetworkTrafficMonitor::stop()
{
    m_scheduler.cancel(m_timer);
    m_timer = 0;
}

QString NetworkTrafficMonitor::trafficText(std::int64_t bytes)
{
    // Picks KB, MB or GB for the count and appends "/s".
    return MonitorTexts::byteCount(
               bytes, MonitorTexts::useKB | MonitorTexts::useMB | MonitorTexts::useGB, false)
        + QStringLiteral("/s");
}

void NetworkTrafficMonitor::setTraffic(const std::optional<Traffic> &value)
{
    emit objectWillChange();
    m_traffic = value;
    emit trafficChanged(m_traffic);
    // The formatted texts are refreshed after every traffic change.
    updateFormattedTraffic();
}

void NetworkTrafficMonitor::setUploadTrafficFormatted(const QString &value)
{
    emit objectWillChange();
    m_uploadTrafficFormatted = value;
    emit uploadTrafficFormattedChanged(value);
}

void NetworkTrafficMonitor::setDownloadTrafficFormatted(const QString &value)
{
    emit objectWillChange();
    m_downloadTrafficFormatted = value;
    emit downloadTrafficFormattedChanged(value);
}

void NetworkTrafficMonitor::updateFormattedTraffic()
{
    // Without traffic the texts keep their last values.
    if (!m_traffic)
        return;
    setUploadTrafficFormatted(trafficText(m_traffic->upload));
    setDownloadTrafficFormatted(trafficText(m_traffic->download));
}

std::optional<NetworkTrafficMonitor::Counters>
NetworkTrafficMonitor::readPrimaryInterfaceByteCounts() const
{
    // The route is read once per sample, not once per interface.
    const auto routes = KernelFiles::readRoutes(m_root);
    if (!routes)
        return std::nullopt;
    const auto primary = KernelFiles::primaryInterface(*routes);
    // Without a primary interface in the routes there is no sample.
    if (!primary)
        return std::nullopt;
    const auto interfaces = KernelFiles::readNetDev(m_root);
    if (!interfaces)
        return std::nullopt;
    for (const KernelFiles::InterfaceCounters &i : *interfaces) {
        if (i.name == *primary)
            return Counters {i.name, clampToSigned(i.sentBytes), clampToSigned(i.receivedBytes)};
    }
    // The primary interface does not appear in the counters file.
    return std::nullopt;
}

void NetworkTrafficMonitor::updateTraffic()
{
    const auto now = readPrimaryInterfaceByteCounts();
    Traffic traffic;
    // No previous sample of the same interface: this one is the baseline, and shows 0 rather
    // than the interface's lifetime counters as one interval's traffic.
    if (now && m_recentBandwidth && m_recentBandwidth->interface == now->interface) {
        // For example, sent going from 10000 to 14096 gives an upload of 4096. A counter that
        // drops, such as after a reset, gives 0 instead of a negative value.
        traffic.upload = std::max<std::int64_t>(0, now->sent - m_recentBandwidth->sent);
        traffic.download = std::max<std::int64_t>(0, now->received - m_recentBandwidth->received);
    }
    // When nothing was read, 0/0 is published and the baseline becomes none, so the next sample is
    // a baseline again.
    setTraffic(traffic);
    m_recentBandwidth = now;
}

} // namespace kestrin
