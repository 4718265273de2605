#pragma once

#include "platform/Logger.h"
#include "platform/Scheduler.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace kestrin {

// Bytes the primary network interface (that of the IPv4 default route) sent and received since
// the previous sample, once a second, as numbers and as texts such as "1.2 MB/s".
class NetworkTrafficMonitor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString uploadTrafficFormatted READ uploadTrafficFormatted WRITE
            setUploadTrafficFormatted NOTIFY uploadTrafficFormattedChanged)
    Q_PROPERTY(QString downloadTrafficFormatted READ downloadTrafficFormatted WRITE
            setDownloadTrafficFormatted NOTIFY downloadTrafficFormattedChanged)

public:
    struct Traffic
    {
        std::int64_t upload = 0;
        std::int64_t download = 0;
        friend bool operator==(const Traffic &, const Traffic &) = default;
    };

    static constexpr double kUpdateInterval = 1.0;

    // `root` is the file-system root to read /proc under (empty: this machine).
    explicit NetworkTrafficMonitor(
        platform::Scheduler &scheduler, const QString &root = {}, QObject *parent = nullptr);
    ~NetworkTrafficMonitor() override;

    const std::optional<Traffic> &traffic() const { return m_traffic; }
    // Every assignment, from the monitor or from outside, refreshes both texts.
    void setTraffic(const std::optional<Traffic> &value);
    QString uploadTrafficFormatted() const { return m_uploadTrafficFormatted; }
    void setUploadTrafficFormatted(const QString &value);
    QString downloadTrafficFormatted() const { return m_downloadTrafficFormatted; }
    void setDownloadTrafficFormatted(const QString &value);

    // Takes one sample now (what every tick does).
    void updateTraffic();
    void stop();

    // The text of a count per second: KB, MB or GB, then "/s" ("0 KB/s").
    static QString trafficText(std::int64_t bytes);

signals:
    void objectWillChange();
    void trafficChanged(const std::optional<Traffic> &value);
    void uploadTrafficFormattedChanged(const QString &value);
    void downloadTrafficFormattedChanged(const QString &value);

private:
    struct Counters
    {
        QByteArray interface;
        std::int64_t sent = 0;
        std::int64_t received = 0;
    };
    std::optional<Counters> readPrimaryInterfaceByteCounts() const;
    void updateFormattedTraffic();

    platform::Scheduler &m_scheduler;
    QString m_root;
    platform::TaskId m_timer = 0;
    // The counters of the previous good sample; none starts a new baseline.
    std::optional<Counters> m_recentBandwidth;
    std::optional<Traffic> m_traffic;
    QString m_uploadTrafficFormatted;
    QString m_downloadTrafficFormatted;
    platform::Logger m_log {QStringLiteral("NetworkTrafficMonitor")};
};

} // namespace kestrin
