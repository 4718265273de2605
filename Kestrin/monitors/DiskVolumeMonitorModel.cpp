#include "Kestrin/monitors/DiskVolumeMonitorModel.h"

#include "Kestrin/monitors/Sampling.h"

#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QSocketNotifier>

#include <QThread>

#include <system_error>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace kestrin {

// The remote capacity questions on their way, shared by every model and by each question's
// thread: it lives as long as any of them, so an answer that comes back after its model (and
// that model's scheduler) is gone still lands on a live object. Touched on the main thread only;
// a thread only posts to it.
class DiskVolumeMonitorModel::RemoteQuestions final : public QObject
{
public:
    static std::weak_ptr<RemoteQuestions> &current()
    {
        static std::weak_ptr<RemoteQuestions> questions;
        return questions;
    }
    static std::shared_ptr<RemoteQuestions> shared()
    {
        auto questions = current().lock();
        if (!questions) {
            questions
                = std::shared_ptr<RemoteQuestions>(new RemoteQuestions, [](RemoteQuestions *q) {
                      // The last holder may be a question's thread.
                      if (QThread::currentThread() == q->thread())
                          delete q;
                      else
                          q->deleteLater();
                  });
            current() = questions;
        }
        return questions;
    }

    void answer(const QString &path, const VolumeCapacity &capacity)
    {
        inFlight.remove(path);
        const auto listeners = models;
        for (const QPointer<DiskVolumeMonitorModel> &model : listeners) {
            if (model)
                model->receiveCapacity(path, capacity);
        }
    }

    // Root + mount point of every question on its way.
    QSet<QString> inFlight;
    QList<QPointer<DiskVolumeMonitorModel>> models;
};

int DiskVolumeMonitorModel::remoteQuestionsInFlight()
{
    const auto questions = RemoteQuestions::current().lock();
    return questions ? int(questions->inFlight.size()) : 0;
}

DiskVolumeMonitorModel::DiskVolumeMonitorModel(platform::Scheduler &scheduler,
    double updateInterval, const QString &root, CapacityFunction capacity, QObject *parent)
    : QObject(parent), m_scheduler(scheduler), m_root(root), m_capacity(std::move(capacity)),
      m_remoteQuestions(RemoteQuestions::shared())
{
    m_remoteQuestions->models.append(this);
    if (!m_capacity)
        m_capacity = statvfsCapacity;
    if (m_root.isEmpty()) {
        m_mountinfo = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
        if (m_mountinfo >= 0) {
            m_mountNotifier = new QSocketNotifier(m_mountinfo, QSocketNotifier::Exception, this);
            connect(m_mountNotifier, &QSocketNotifier::activated, this, [this] { updateTimer(); });
        }
    }
    m_mountedVolumes = scan();
    m_timer = startSampling(
        m_scheduler, updateInterval, this, [this] { updateTimer(); }, m_log);
    watchLabels();
}

DiskVolumeMonitorModel::~DiskVolumeMonitorModel()
{
    stop();
    m_remoteQuestions->models.removeAll(this);
}

void DiskVolumeMonitorModel::setMountedVolumes(const std::vector<MountedVolumeDescription> &value)
{
    emit objectWillChange();
    m_mountedVolumes = value;
    emit mountedVolumesChanged(m_mountedVolumes);
}

void DiskVolumeMonitorModel::updateTimer()
{
    setMountedVolumes(scan());
}

void DiskVolumeMonitorModel::stop()
{
    m_stopped = true;
    m_scheduler.cancel(m_timer);
    m_timer = 0;
    delete m_mountNotifier;
    m_mountNotifier = nullptr;
    if (m_mountinfo >= 0) {
        ::close(m_mountinfo);
        m_mountinfo = -1;
    }
    delete m_labelWatcher;
    m_labelWatcher = nullptr;
}

std::vector<MountedVolumeDescription> DiskVolumeMonitorModel::scan()
{
    const auto text = m_mountinfo >= 0
        ? KernelFiles::readListDescriptor(m_mountinfo,
            QFile::encodeName(KernelFiles::path(m_root, "proc/self/mountinfo")).constData())
        : KernelFiles::readList(m_root, "proc/self/mountinfo");
    if (!text)
        return {};
    return MountedVolumes::describe(KernelFiles::parseMountinfo(*text), m_root,
        [this](const KernelFiles::MountEntry &entry) { return capacityOf(entry); });
}

VolumeCapacity DiskVolumeMonitorModel::capacityOf(const KernelFiles::MountEntry &entry)
{
    if (!MountedVolumes::isRemote(entry.fileSystemType))
        return m_capacity(m_root + entry.mountPoint);
    askRemote(entry.mountPoint);
    return m_remoteCapacities.value(entry.mountPoint);
}

void DiskVolumeMonitorModel::askRemote(const QString &mountPoint)
{
    if (m_stopped || m_pendingRemote.contains(mountPoint))
        return;
    m_pendingRemote.insert(mountPoint);
    const QString path = m_root + mountPoint;
    // A hung mount keeps its one thread; every model waits for that one's answer.
    if (m_remoteQuestions->inFlight.contains(path))
        return;
    m_remoteQuestions->inFlight.insert(path);
    // The thread holds nothing of the model nor of its scheduler (both belong to others and may
    // be gone when statvfs returns): the function and the path by value, and the shared
    // questions it posts its answer to.
    try {
        std::thread([capacity = m_capacity, path, questions = m_remoteQuestions] {
            const VolumeCapacity answer = capacity(path);
            RemoteQuestions *target = questions.get();
            QMetaObject::invokeMethod(
                target, [questions, path, answer] { questions->answer(path, answer); },
                Qt::QueuedConnection);
        }).detach();
    } catch (const std::system_error &e) {
        m_remoteQuestions->inFlight.remove(path);
        m_pendingRemote.remove(mountPoint);
        m_log.error("Unable to query the capacity of %s: %s", mountPoint, e.what());
    }
}

void DiskVolumeMonitorModel::receiveCapacity(const QString &path, const VolumeCapacity &capacity)
{
    if (m_stopped || !path.startsWith(m_root))
        return;
    const QString mountPoint = path.mid(m_root.size());
    if (!m_pendingRemote.remove(mountPoint))
        return;
    m_remoteCapacities.insert(mountPoint, capacity);
    // Shown at once rather than one interval later.
    const QUrl url = QUrl::fromLocalFile(mountPoint);
    std::vector<MountedVolumeDescription> volumes = m_mountedVolumes;
    bool changed = false;
    for (MountedVolumeDescription &v : volumes) {
        if (v.url() != url
            || (v.totalCapacity() == capacity.total && v.availableCapacity() == capacity.available))
            continue;
        v = MountedVolumeDescription(v.url(), v.name(), capacity.total, capacity.available);
        changed = true;
    }
    if (changed)
        setMountedVolumes(volumes);
}

void DiskVolumeMonitorModel::watchLabels()
{
    m_labelWatcher = new QFileSystemWatcher(this);
    const QString labels = m_root + QStringLiteral("/dev/disk/by-label");
    const QString disks = m_root + QStringLiteral("/dev/disk");
    // Without labelled disks yet, the parent shows when the first label appears.
    if (!m_labelWatcher->addPath(labels))
        m_labelWatcher->addPath(disks);
    connect(m_labelWatcher, &QFileSystemWatcher::directoryChanged, this, [this, labels] {
        if (!m_labelWatcher->directories().contains(labels))
            m_labelWatcher->addPath(labels);
        updateTimer();
    });
}

std::vector<MountedVolumeDescription> DiskVolumeMonitorModel::scanMountedVolumes(
    const QString &root)
{
    const auto entries = KernelFiles::readMountinfo(root);
    if (!entries)
        return {};
    return MountedVolumes::describe(*entries, root, [&root](const KernelFiles::MountEntry &e) {
        if (MountedVolumes::isRemote(e.fileSystemType))
            return VolumeCapacity {};
        return statvfsCapacity(root + e.mountPoint);
    });
}

std::vector<MountedVolumeDescription> scanMountedVolumes()
{
    return DiskVolumeMonitorModel::scanMountedVolumes();
}

} // namespace kestrin
