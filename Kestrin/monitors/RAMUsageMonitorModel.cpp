/*
 * Keeps the number of bytes of physical memory in use, refreshed by a repeating scheduler task,
 * and derives free bytes, fractions and texts from it on each read. The total is read from the
 * meminfo file under m_root once, in the constructor; the used figure is read again on each tick
 * and published through setUsedMemoryBytes. Every derived value first asks hasFigures(), so a
 * missing or zero total, or a missing used figure, gives the fallback instead of a division by
 * zero.
 */
#include "Kestrin/monitors/RAMUsageMonitorModel.h"

#include "Kestrin/foundation/IntExtension.h"
#include "Kestrin/monitors/KernelFiles.h"
#include "Kestrin/monitors/MonitorTexts.h"
#include "Kestrin/monitors/Sampling.h"

#include <limits>

namespace kestrin {

namespace {

// Converts a meminfo KiB figure to bytes, refusing values whose product would not fit. For
// example, 16384 KiB gives 16777216 bytes.
std::optional<std::int64_t> kibibytesToBytes(std::int64_t kib)
{
    // Checking against max / 1024 before multiplying keeps kib * 1024 from overflowing; a negative
    // figure is refused too.
    if (kib < 0 || kib > std::numeric_limits<std::int64_t>::max() / 1024)
        return std::nullopt;
    return kib * 1024;
}

} // namespace

RAMUsageMonitorModel::RAMUsageMonitorModel(
    platform::Scheduler &scheduler, double updateInterval, const QString &root, QObject *parent)
    : QObject(parent), m_scheduler(scheduler), m_root(root)
{
    // The total is read only here, so a later change in installed memory is not seen while this
    // model lives.
    m_availablePhysicalMemoryBytes = readPhysicalMemoryBytes(m_root);
    // startSampling gives task id 0 when the interval is refused; the model then keeps only the
    // sample taken below.
    m_timer = startSampling(
        m_scheduler, updateInterval, this, [this] { updateTimer(); }, m_log);
    // Takes the first sample at once, so a used figure exists before the first tick.
    updateTimer();
}

RAMUsageMonitorModel::~RAMUsageMonitorModel()
{
    stop();
}

void RAMUsageMonitorModel::setUsedMemoryBytes(std::optional<std::int64_t> value)
{
    // objectWillChange goes out before the field changes and usedMemoryBytesChanged after it. Both
    // are emitted on every call, even when the value is unchanged.
    emit objectWillChange();
    m_usedMemoryBytes = value;
    emit usedMemoryBytesChanged(value);
}

void RAMUsageMonitorModel::updateTimer()
{
    setUsedMemoryBytes(readUsedMemoryBytes(m_root));
}

void RAMUsageMonitorModel::stop()
{
    m_scheduler.cancel(m_timer);
    m_timer = 0;
}

bool RAMUsageMonitorModel::hasFigures() const
{
    // Used and total must both be present and the total above zero; this is what makes the
    // divisions below safe.
    return m_availablePhysicalMemoryBytes && *m_availablePhysicalMemoryBytes > 0
        && m_usedMemoryBytes;
}

float RAMUsageMonitorModel::usedMemoryFraction() const
{
    if (!hasFigures())
        return 0;
    // For example, a total of 8589934592 bytes with 2147483648 used gives 0.25.
    return (1 / float(*m_availablePhysicalMemoryBytes)) * float(*m_usedMemoryBytes);
}

float RAMUsageMonitorModel::freeMemoryFraction() const
{
    if (!hasFigures())
        return 0;
    return 1 - (1 / float(*m_availablePhysicalMemoryBytes)) * float(*m_usedMemoryBytes);
}

std::optional<std::int64_t> RAMUsageMonitorModel::freeMemoryBytes() const
{
    if (!hasFigures())
        return std::nullopt;
    // The used figure can be set from outside, so the difference is checked.
    std::int64_t free = 0;
    if (__builtin_sub_overflow(*m_availablePhysicalMemoryBytes, *m_usedMemoryBytes, &free))
        return std::nullopt;
    return free;
}

QString RAMUsageMonitorModel::usedMemoryGigabytesText() const
{
    if (!hasFigures())
        return QStringLiteral("0.0");
    return IntExtension::gibibytesText(*m_usedMemoryBytes);
}

QString RAMUsageMonitorModel::freeMemoryGigabytesText() const
{
    const auto free = freeMemoryBytes();
    if (!free)
        return QStringLiteral("0.0");
    return IntExtension::gibibytesText(*free);
}

QString RAMUsageMonitorModel::usedMemoryPercentText() const
{
    if (!hasFigures())
        return QStringLiteral("0");
    return MonitorTexts::percent(
        (1 / float(*m_availablePhysicalMemoryBytes)) * float(*m_usedMemoryBytes));
}

QString RAMUsageMonitorModel::freeMemoryPercentText() const
{
    if (!hasFigures())
        return QStringLiteral("0");
    return MonitorTexts::percent(
        1 - (1 / float(*m_availablePhysicalMemoryBytes)) * float(*m_usedMemoryBytes));
}

std::optional<std::int64_t> RAMUsageMonitorModel::readPhysicalMemoryBytes(const QString &root)
{
    const auto info = KernelFiles::readMeminfo(root);
    if (!info || !info->memTotalKiB)
        return std::nullopt;
    return kibibytesToBytes(*info->memTotalKiB);
}

std::optional<std::int64_t> RAMUsageMonitorModel::readUsedMemoryBytes(const QString &root)
{
    const auto info = KernelFiles::readMeminfo(root);
    // MemAvailable is required as well as MemTotal; without either there is no used figure.
    if (!info || !info->memTotalKiB || !info->memAvailableKiB)
        return std::nullopt;
    // More available than installed is not a figure to show.
    if (*info->memAvailableKiB > *info->memTotalKiB)
        return std::nullopt;
    // For example, MemTotal 8000000 KiB and MemAvailable 6000000 KiB give 2000000 KiB, which is
    // 2048000000 bytes.
    return kibibytesToBytes(*info->memTotalKiB - *info->memAvailableKiB);
}

std::optional<std::int64_t> physicalMemoryBytes()
{
    return RAMUsageMonitorModel::readPhysicalMemoryBytes();
}

} // namespace kestrin
