#pragma once

#include "Kestrin/monitors/MountedVolumeDescription.h"
#include "platform/Logger.h"
#include "platform/Scheduler.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

class QFileSystemWatcher;
class QSocketNotifier;

namespace kestrin {

// The mounted volumes with their names and capacities, scanned at the caller's interval and at
// once when a volume is mounted, unmounted (the kernel flags /proc/self/mountinfo) or relabelled
// (/dev/disk/by-label changes). A network or FUSE volume's capacity is asked on a thread of its
// own, since statvfs can hang on it; until an answer arrives it is absent.
class DiskVolumeMonitorModel : public QObject
{
    Q_OBJECT

public:
    // `root` is the file-system root to read /proc and /dev under (empty: this machine; mount
    // events are followed only there). `capacity` is asked with root + mount point.
    DiskVolumeMonitorModel(platform::Scheduler &scheduler, double updateInterval,
        const QString &root = {}, CapacityFunction capacity = statvfsCapacity,
        QObject *parent = nullptr);
    ~DiskVolumeMonitorModel() override;

    const std::vector<MountedVolumeDescription> &mountedVolumes() const { return m_mountedVolumes; }
    void setMountedVolumes(const std::vector<MountedVolumeDescription> &value);

    // Scans now and publishes the list (what every tick and volume event does).
    void updateTimer();
    // Ends the timer and the volume events; answers still on their way are dropped.
    void stop();

    // A scan without a model: local capacities from statvfs, remote ones absent.
    static std::vector<MountedVolumeDescription> scanMountedVolumes(const QString &root = {});

    // Capacity questions on their way, across every model: one per mount at most.
    static int remoteQuestionsInFlight();

signals:
    void objectWillChange();
    void mountedVolumesChanged(const std::vector<MountedVolumeDescription> &value);

private:
    class RemoteQuestions;
    std::vector<MountedVolumeDescription> scan();
    VolumeCapacity capacityOf(const KernelFiles::MountEntry &entry);
    void askRemote(const QString &mountPoint);
    // An answer for root + mount point `path`, from whichever model asked.
    void receiveCapacity(const QString &path, const VolumeCapacity &capacity);
    void watchLabels();

    platform::Scheduler &m_scheduler;
    QString m_root;
    CapacityFunction m_capacity;
    platform::TaskId m_timer = 0;
    bool m_stopped = false;
    // /proc/self/mountinfo, kept open: the kernel flags it (POLLPRI) when the mount table
    // changes, and reading it from the start re-arms the flag.
    int m_mountinfo = -1;
    QSocketNotifier *m_mountNotifier = nullptr;
    QFileSystemWatcher *m_labelWatcher = nullptr;
    // Last answer per remote mount point, and those with a question on its way.
    QHash<QString, VolumeCapacity> m_remoteCapacities;
    QSet<QString> m_pendingRemote;
    std::shared_ptr<RemoteQuestions> m_remoteQuestions;
    std::vector<MountedVolumeDescription> m_mountedVolumes;
    platform::Logger m_log {QStringLiteral("DiskVolumeMonitorModel")};
};

// The mounted volumes of this machine without a model: remote capacities stay absent.
std::vector<MountedVolumeDescription> scanMountedVolumes();

} // namespace kestrin
