#include "Kestrin/monitors/CPUUsageMonitorModel.h"

#include "Kestrin/monitors/MonitorTexts.h"
#include "Kestrin/monitors/Sampling.h"

#include <QMutexLocker>

#include <cstring>

namespace kestrin {

namespace {

// A counter that went backwards (a core re-plugged, a reset) counts as no ticks.
std::uint64_t delta(std::uint64_t now, std::uint64_t before)
{
    return now >= before ? now - before : 0;
}

} // namespace

float CPUUsageMonitorModel::CPUsUsageDescription::averageUsage() const
{
    if (cores.empty())
        return 0;
    float sum = 0;
    for (const SingleCoreDescription &core : cores)
        sum += core.usagePercentage;
    return sum / float(cores.size());
}

float CPUUsageMonitorModel::CPUsUsageDescription::averageIdle() const
{
    if (cores.empty())
        return 0;
    return 1 - averageUsage();
}

QString CPUUsageMonitorModel::CPUsUsageDescription::averageUsageText() const
{
    return MonitorTexts::percent(averageUsage());
}

QString CPUUsageMonitorModel::CPUsUsageDescription::averageIdleText() const
{
    return MonitorTexts::percent(averageIdle());
}

CPUUsageMonitorModel::CPUUsageMonitorModel(
    platform::Scheduler &scheduler, double updateInterval, const QString &root, QObject *parent)
    : QObject(parent), m_scheduler(scheduler), m_root(root)
{
    const auto highest = KernelFiles::readHighestCpu(m_root);
    m_numCPUs = highest ? *highest + 1 : 1;
    m_timer = startSampling(
        m_scheduler, updateInterval, this, [this] { updateTimer(); }, m_log);
    updateTimer();
}

CPUUsageMonitorModel::~CPUUsageMonitorModel()
{
    stop();
}

void CPUUsageMonitorModel::setCpusUsageDescription(const std::optional<CPUsUsageDescription> &value)
{
    emit objectWillChange();
    m_cpusUsageDescription = value;
    emit cpusUsageDescriptionChanged(m_cpusUsageDescription);
}

void CPUUsageMonitorModel::stop()
{
    m_scheduler.cancel(m_timer);
    m_timer = 0;
}

CPUUsageMonitorModel::CPUsUsageDescription CPUUsageMonitorModel::computeUsage(std::int64_t numCPUs,
    const std::vector<KernelFiles::CpuTicks> &sample,
    const std::vector<std::optional<KernelFiles::CpuTicks>> &previous)
{
    // The kernel lists cores in order, but an offline one is simply missing: index by number.
    std::vector<const KernelFiles::CpuTicks *> byCore(
        std::size_t(std::max<std::int64_t>(numCPUs, 0)));
    for (const KernelFiles::CpuTicks &t : sample) {
        if (t.core >= 0 && t.core < numCPUs && !byCore[std::size_t(t.core)])
            byCore[std::size_t(t.core)] = &t;
    }
    CPUsUsageDescription result;
    for (std::int64_t i = 0; i < numCPUs; ++i) {
        const KernelFiles::CpuTicks *now = byCore[std::size_t(i)];
        if (!now)
            continue;
        const KernelFiles::CpuTicks before
            = std::size_t(i) < previous.size() && previous[std::size_t(i)]
            ? *previous[std::size_t(i)]
            : KernelFiles::CpuTicks {i, 0, 0, 0, 0};
        // Each delta is at most 2^64 − 1 ticks; the sums are taken in floating point so that
        // no wrap can make a busy core look idle.
        const double busy = double(delta(now->user, before.user))
            + double(delta(now->system, before.system)) + double(delta(now->nice, before.nice));
        const double total = busy + double(delta(now->idle, before.idle));
        const float usage = total > 0 ? float(busy) / float(total) : 0.0f;
        result.cores.push_back(SingleCoreDescription {i, usage});
    }
    return result;
}

void CPUUsageMonitorModel::updateTimer()
{
    const auto sample = KernelFiles::readStat(m_root);
    if (!sample) {
        m_log.error("Unable to read systems CPU activity.");
        return;
    }
    CPUsUsageDescription description;
    {
        QMutexLocker lock(&m_CPUUsageLock);
        description = computeUsage(m_numCPUs, *sample, m_previous);
        // A core missing from this sample keeps its last figure for when it comes back.
        m_previous.resize(std::size_t(m_numCPUs));
        // Backwards, so that a core listed twice keeps its first line, as computeUsage does.
        for (auto t = sample->rbegin(); t != sample->rend(); ++t) {
            if (t->core >= 0 && t->core < m_numCPUs)
                m_previous[std::size_t(t->core)] = *t;
        }
    }
    setCpusUsageDescription(description);
}

size_t qHash(const CPUUsageMonitorModel::SingleCoreDescription &value, size_t seed)
{
    return qHashMulti(seed, value.core, value.usagePercentage);
}

size_t qHash(const CPUUsageMonitorModel::CPUsUsageDescription &value, size_t seed)
{
    return qHashRange(value.cores.begin(), value.cores.end(), seed);
}

} // namespace kestrin
