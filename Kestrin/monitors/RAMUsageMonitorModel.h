#pragma once

#include "platform/Logger.h"
#include "platform/Scheduler.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace kestrin {

// How many bytes of physical memory are in use, sampled at the caller's interval, with used and
// free amounts, fractions and texts derived on read. A machine whose memory size reads 0 or
// cannot be read gives every derived value its fallback.
class RAMUsageMonitorModel : public QObject
{
    Q_OBJECT

public:
    // `root` is the file-system root to read /proc under (empty: this machine).
    RAMUsageMonitorModel(platform::Scheduler &scheduler, double updateInterval,
        const QString &root = {}, QObject *parent = nullptr);
    ~RAMUsageMonitorModel() override;

    // Read once, while the model is built.
    std::optional<std::int64_t> availablePhysicalMemoryBytes() const
    {
        return m_availablePhysicalMemoryBytes;
    }
    std::optional<std::int64_t> usedMemoryBytes() const { return m_usedMemoryBytes; }
    void setUsedMemoryBytes(std::optional<std::int64_t> value);

    float usedMemoryFraction() const;
    float freeMemoryFraction() const;
    std::optional<std::int64_t> freeMemoryBytes() const;
    // Gigabytes of 2^30 bytes, "%.1f", no unit; "0.0" without figures.
    QString usedMemoryGigabytesText() const;
    QString freeMemoryGigabytesText() const;
    // Without a percent sign; "0" without figures.
    QString usedMemoryPercentText() const;
    QString freeMemoryPercentText() const;

    // Takes one sample now (what every tick does).
    void updateTimer();
    void stop();

    // MemTotal in bytes; none when unreadable, missing or out of range.
    static std::optional<std::int64_t> readPhysicalMemoryBytes(const QString &root = {});
    // (MemTotal − MemAvailable) in bytes; none when either is missing or unreadable.
    static std::optional<std::int64_t> readUsedMemoryBytes(const QString &root = {});

signals:
    void objectWillChange();
    void usedMemoryBytesChanged(std::optional<std::int64_t> value);

private:
    // Total and used when both are known and the total is positive.
    bool hasFigures() const;

    platform::Scheduler &m_scheduler;
    QString m_root;
    platform::TaskId m_timer = 0;
    std::optional<std::int64_t> m_availablePhysicalMemoryBytes;
    std::optional<std::int64_t> m_usedMemoryBytes;
    platform::Logger m_log {QStringLiteral("RAMUsageMonitorModel")};
};

// The machine's physical memory size in bytes, as RAMUsageMonitorModel reads it.
std::optional<std::int64_t> physicalMemoryBytes();

} // namespace kestrin
