#pragma once

#include "Kestrin/monitors/KernelFiles.h"
#include "platform/Logger.h"
#include "platform/Scheduler.h"

#include <QHashFunctions>
#include <QMutex>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace kestrin {

// The load of every processor core as a fraction 0…1, sampled from the kernel's tick counters
// at the caller's interval. The first figures, taken while the model is built, are the load
// since boot; each later one the load over the last interval.
class CPUUsageMonitorModel : public QObject
{
    Q_OBJECT

public:
    struct CPUsUsageDescription
    {
        struct SingleCoreDescription
        {
            std::int64_t core = 0;
            float usagePercentage = 0; // a fraction 0…1, not ×100
            friend bool operator==(const SingleCoreDescription &, const SingleCoreDescription &)
                = default;
        };

        std::vector<SingleCoreDescription> cores;

        // The mean of the cores' figures; 0 for both (and "0" for both texts) with no core.
        float averageUsage() const;
        float averageIdle() const;
        QString averageUsageText() const;
        QString averageIdleText() const;

        friend bool operator==(const CPUsUsageDescription &, const CPUsUsageDescription &)
            = default;
    };
    using SingleCoreDescription = CPUsUsageDescription::SingleCoreDescription;

    // `root` is the file-system root to read /proc and /sys under (empty: this machine).
    CPUUsageMonitorModel(platform::Scheduler &scheduler, double updateInterval,
        const QString &root = {}, QObject *parent = nullptr);
    ~CPUUsageMonitorModel() override;

    const std::optional<CPUsUsageDescription> &cpusUsageDescription() const
    {
        return m_cpusUsageDescription;
    }
    void setCpusUsageDescription(const std::optional<CPUsUsageDescription> &value);

    std::int64_t numCPUs() const { return m_numCPUs; }

    // Takes one sample now (what every tick does).
    void updateTimer();
    // Ends sampling; the last figures stay published.
    void stop();

    // The figures of one sample against the previous snapshot (indexed by core number; a core
    // with no previous figure counts since boot). Cores from 0 to numCPUs − 1 that the sample
    // lacks are left out.
    static CPUsUsageDescription computeUsage(std::int64_t numCPUs,
        const std::vector<KernelFiles::CpuTicks> &sample,
        const std::vector<std::optional<KernelFiles::CpuTicks>> &previous);

signals:
    void objectWillChange();
    void cpusUsageDescriptionChanged(const std::optional<CPUsUsageDescription> &value);

private:
    platform::Scheduler &m_scheduler;
    QString m_root;
    std::int64_t m_numCPUs = 0;
    platform::TaskId m_timer = 0;
    QMutex m_CPUUsageLock;
    std::vector<std::optional<KernelFiles::CpuTicks>> m_previous;
    std::optional<CPUsUsageDescription> m_cpusUsageDescription;
    platform::Logger m_log {QStringLiteral("CPUUsageMonitorModel")};
};

size_t qHash(const CPUUsageMonitorModel::SingleCoreDescription &value, size_t seed = 0);
size_t qHash(const CPUUsageMonitorModel::CPUsUsageDescription &value, size_t seed = 0);

} // namespace kestrin
