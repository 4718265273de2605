#include "Kestrin/monitors/DiskVolumeMonitorModel.h"
#include "FakeRoot.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/VirtualTime.h"
#include "tests/support/XTestInput.h"

#include <QLocale>
#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

using kestrin::CapacityFunction;
using kestrin::DiskVolumeMonitorModel;
using kestrin::MountedVolumeDescription;
using kestrin::VolumeCapacity;

namespace {

// The fake main queue, which belongs to the test: a capacity thread must never reach for it (it
// may be gone when a hung statvfs returns). Work handed in from another thread is counted and
// dropped.
class MainOnlyQueue final : public platform::Scheduler
{
public:
    explicit MainOnlyQueue(platform::testing::VirtualTime &time) : m_time(time) { }

    const platform::Clock &clock() const override { return m_time; }
    platform::TaskId async(QObject *context, std::function<void()> work) override
    {
        if (std::this_thread::get_id() != m_main) {
            ++offThreadUses;
            return 0;
        }
        return m_time.async(context, std::move(work));
    }
    platform::TaskId after(double s, QObject *c, std::function<void()> w) override
    {
        return m_time.after(s, c, std::move(w));
    }
    platform::TaskId every(double s, QObject *c, std::function<void()> w) override
    {
        return m_time.every(s, c, std::move(w));
    }
    void cancel(platform::TaskId id) override { m_time.cancel(id); }
    bool isPending(platform::TaskId id) const override { return m_time.isPending(id); }

    std::atomic<int> offThreadUses {0};

private:
    platform::testing::VirtualTime &m_time;
    std::thread::id m_main = std::this_thread::get_id();
};

// Waits until every capacity question's answer has come back and been handed out.
bool answersArrived()
{
    return testsupport::waitUntil(
        [] { return DiskVolumeMonitorModel::remoteQuestionsInFlight() == 0; }, 10000);
}

// A capacity query that hangs, as statvfs on a server that stopped answering does, until the
// test lets it go.
struct Gate
{
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    int calls = 0;
    void release()
    {
        std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
};

const QByteArray kMountinfo
    = "27 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
      "21 27 0:20 / /proc rw,relatime shared:12 - proc proc rw\n"
      "22 27 0:21 / /sys rw,relatime - sysfs sysfs rw\n"
      "25 23 0:23 / /dev/shm rw - tmpfs tmpfs rw\n"
      "28 27 8:1 / /boot/efi rw,relatime shared:3 - vfat /dev/sda1 rw\n"
      "29 27 0:40 / /run/user/1000 rw - tmpfs tmpfs rw\n"
      "30 27 0:41 / /run/user/1000/doc rw - fuse.portal portal rw\n"
      "31 27 8:17 / /run/media/me/USB\\040Stick rw,nosuid shared:9 - vfat /dev/sdb1 rw\n"
      "32 27 7:0 / /snap/core/123 ro - squashfs /dev/loop0 ro\n"
      "33 27 8:3 / /home rw,relatime shared:4 - ext4 /dev/sda3 rw\n"
      "34 27 0:50 / /var/lib/docker/overlay2/abc/merged rw - overlay overlay rw\n"
      "35 27 0:51 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
      "36 27 0:52 / /mnt/nfs rw - nfs4 server:/export rw\n"
      "37 27 0:53 / /runner rw - ext4 /dev/sdc1 rw\n";

class DiskVolumeMonitorModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        root.write(QStringLiteral("proc/self/mountinfo"), kMountinfo);
        for (const char *device : {"dev/sda1", "dev/sda2", "dev/sda3", "dev/sdb1"})
            root.write(QString::fromLatin1(device), {});
        root.link(QStringLiteral("dev/disk/by-label/EFI"), QStringLiteral("../../sda1"));
        root.link(QStringLiteral("dev/disk/by-label/USB\\x20Stick"), QStringLiteral("../../sdb1"));
        // A label whose device is not mounted names nothing.
        root.link(QStringLiteral("dev/disk/by-label/Spare"), QStringLiteral("../../sdz9"));
    }
    void TearDown() override { QLocale::setDefault(m_savedLocale); }

    // Local capacities by mount point; a test changes them between scans.
    CapacityFunction localCapacities()
    {
        // A remote mount's question runs on a thread of its own that may outlive the test: it
        // shares the table rather than pointing into the fixture.
        return [capacities = m_capacities, prefix = root.path()](
                   const QString &path) -> VolumeCapacity {
            std::lock_guard lock(capacities->mutex);
            return capacities->byMountPoint.value(path.mid(prefix.size()));
        };
    }
    void setCapacity(const QString &mountPoint, VolumeCapacity c)
    {
        std::lock_guard lock(m_capacities->mutex);
        m_capacities->byMountPoint.insert(mountPoint, c);
    }
    static QStringList mountPoints(const std::vector<MountedVolumeDescription> &volumes)
    {
        QStringList out;
        for (const auto &v : volumes)
            out << v.url().toLocalFile();
        return out;
    }
    static const MountedVolumeDescription *find(
        const std::vector<MountedVolumeDescription> &volumes, const QString &mountPoint)
    {
        for (const auto &v : volumes)
            if (v.url() == QUrl::fromLocalFile(mountPoint))
                return &v;
        return nullptr;
    }

    FakeRoot root;
    platform::testing::VirtualTime time;

private:
    QLocale m_savedLocale;
    struct Capacities
    {
        std::mutex mutex;
        QHash<QString, VolumeCapacity> byMountPoint;
    };
    std::shared_ptr<Capacities> m_capacities = std::make_shared<Capacities>();
};

} // namespace

TEST_F(DiskVolumeMonitorModelTest, ListsDisksInMountOrderWithTheirNames)
{
    const auto volumes = DiskVolumeMonitorModel::scanMountedVolumes(root.path());
    EXPECT_EQ(mountPoints(volumes),
        (QStringList {
            "/", "/boot/efi", "/run/media/me/USB Stick", "/home", "/mnt/nfs", "/runner"}));
    QStringList names;
    for (const auto &v : volumes)
        names << v.name().value_or(QStringLiteral("-"));
    // Labels (decoded) where the device has one, else the mount point's last component, and
    // the device's file name for "/".
    EXPECT_EQ(names, (QStringList {"sda2", "EFI", "USB Stick", "home", "nfs", "runner"}));
    // Outside a model a network file system's capacity is never asked.
    EXPECT_FALSE(volumes[4].totalCapacity());
    EXPECT_FALSE(volumes[4].availableCapacity());

    // "/" stays listed whatever it is (a container's overlay).
    root.write(QStringLiteral("proc/self/mountinfo"), "1 0 0:1 / / rw - overlay overlay rw\n");
    const auto container = DiskVolumeMonitorModel::scanMountedVolumes(root.path());
    ASSERT_EQ(container.size(), 1u);
    EXPECT_EQ(container[0].name(), QStringLiteral("overlay"));

    root.remove(QStringLiteral("proc/self/mountinfo"));
    EXPECT_TRUE(DiskVolumeMonitorModel::scanMountedVolumes(root.path()).empty());
}

TEST_F(DiskVolumeMonitorModelTest, CapacityFractionsAndTexts)
{
    const MountedVolumeDescription disk(QUrl::fromLocalFile(QStringLiteral("/home")),
        QStringLiteral("home"), 500'000'000'000, 125'000'000'000);
    EXPECT_EQ(disk.totalCapacityGigabytesText(), QStringLiteral("500"));
    EXPECT_EQ(disk.availableCapacityGigabytesText(), QStringLiteral("125"));
    EXPECT_EQ(disk.usedCapacityGigabytesText(), QStringLiteral("375"));
    EXPECT_EQ(disk.usedCapacity(), 375'000'000'000);
    EXPECT_FLOAT_EQ(disk.availableCapacityFraction(), 0.25f);
    EXPECT_FLOAT_EQ(disk.usedCapacityFraction(), 0.75f);
    EXPECT_EQ(disk.totalCapacityText(), QStringLiteral("500 GB"));
    EXPECT_EQ(disk.availableCapacityText(), QStringLiteral("125 GB"));

    const MountedVolumeDescription unknown(
        QUrl::fromLocalFile(QStringLiteral("/mnt/nfs")), std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(unknown.availableCapacityFraction(), 0.0f);
    EXPECT_EQ(unknown.usedCapacityFraction(), 0.0f);
    EXPECT_FALSE(unknown.usedCapacity());
    EXPECT_FALSE(unknown.totalCapacityGigabytesText());
    EXPECT_FALSE(unknown.availableCapacityGigabytesText());
    EXPECT_FALSE(unknown.usedCapacityGigabytesText());
    EXPECT_FALSE(unknown.totalCapacityText());
    EXPECT_FALSE(unknown.availableCapacityText());

    // An empty file system: no division by zero; its texts are still written.
    const MountedVolumeDescription empty(
        QUrl::fromLocalFile(QStringLiteral("/e")), std::nullopt, 0, 0);
    EXPECT_EQ(empty.availableCapacityFraction(), 0.0f);
    EXPECT_EQ(empty.usedCapacityFraction(), 0.0f);
    EXPECT_EQ(empty.totalCapacityText(), QStringLiteral("Zero KB"));

    // Equality and hashing over all four fields; two missing values are equal.
    MountedVolumeDescription copy = disk;
    EXPECT_EQ(copy, disk);
    EXPECT_EQ(qHash(copy), qHash(disk));
    copy.setAvailableCapacity(std::nullopt);
    EXPECT_NE(copy, disk);
    EXPECT_EQ(unknown, MountedVolumeDescription(unknown.url(), std::nullopt, {}, {}));
    EXPECT_EQ((QSet<MountedVolumeDescription> {disk, copy, disk}).size(), 2);
}

TEST_F(DiskVolumeMonitorModelTest, DescriptionOfOneUrl)
{
    QDir().mkpath(root.path() + QStringLiteral("/run/media/me/USB Stick"));
    const MountedVolumeDescription usb(
        QUrl::fromLocalFile(QStringLiteral("/run/media/me/USB Stick")), root.path());
    EXPECT_EQ(usb.name(), QStringLiteral("USB Stick"));
    // statvfs below the fake root answers for the folder there.
    EXPECT_TRUE(usb.totalCapacity());

    // A folder inside the network mount: no name (not a mount point) and never a statvfs.
    QDir().mkpath(root.path() + QStringLiteral("/mnt/nfs/projects"));
    const MountedVolumeDescription inside(
        QUrl::fromLocalFile(QStringLiteral("/mnt/nfs/projects")), root.path());
    EXPECT_FALSE(inside.name());
    EXPECT_FALSE(inside.totalCapacity());

    const MountedVolumeDescription web(QUrl(QStringLiteral("https://example.org/")), root.path());
    EXPECT_FALSE(web.name());
    EXPECT_FALSE(web.totalCapacity());
}

TEST_F(DiskVolumeMonitorModelTest, EveryTickPublishesAFreshScan)
{
    setCapacity(QStringLiteral("/home"), {500'000'000'000, 125'000'000'000});
    auto gate = std::make_shared<Gate>();
    MainOnlyQueue queue(time);
    auto local = localCapacities();
    DiskVolumeMonitorModel model(
        queue, 30.0, root.path(), [gate, local](const QString &path) -> VolumeCapacity {
            if (!path.endsWith(QStringLiteral("/mnt/nfs")))
                return local(path);
            std::unique_lock lock(gate->mutex);
            ++gate->calls;
            gate->opened.wait(lock, [&] { return gate->open; });
            return {2'000'000'000'000, 1'000'000'000'000};
        });
    EXPECT_EQ(find(model.mountedVolumes(), QStringLiteral("/home"))->availableCapacity(),
        125'000'000'000);
    QSignalSpy changed(&model, &DiskVolumeMonitorModel::mountedVolumesChanged);

    // The network volume hangs; local ones keep updating, equal lists are published too.
    setCapacity(QStringLiteral("/home"), {500'000'000'000, 100'000'000'000});
    time.advance(30);
    time.advance(30);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(find(model.mountedVolumes(), QStringLiteral("/home"))->availableCapacity(),
        100'000'000'000);
    EXPECT_FALSE(find(model.mountedVolumes(), QStringLiteral("/mnt/nfs"))->totalCapacity());

    // The answer is shown as soon as it arrives, and kept for the next scans.
    gate->release();
    ASSERT_TRUE(answersArrived());
    {
        std::lock_guard lock(gate->mutex);
        EXPECT_EQ(gate->calls, 1) << "at most one question per mount point on its way";
    }
    EXPECT_EQ(changed.count(), 3);
    const auto *nfs = find(model.mountedVolumes(), QStringLiteral("/mnt/nfs"));
    EXPECT_EQ(nfs->totalCapacity(), 2'000'000'000'000);
    EXPECT_EQ(nfs->availableCapacity(), 1'000'000'000'000);
    EXPECT_EQ(nfs->name(), QStringLiteral("nfs"));
    time.advance(30);
    EXPECT_EQ(find(model.mountedVolumes(), QStringLiteral("/mnt/nfs"))->totalCapacity(),
        2'000'000'000'000);
    // That scan asked again, and is answered at once now.
    ASSERT_TRUE(answersArrived());
    EXPECT_EQ(queue.offThreadUses, 0);
}

TEST_F(DiskVolumeMonitorModelTest, AnAnswerForAStoppedOrGoneModelIsDropped)
{
    auto gate = std::make_shared<Gate>();
    MainOnlyQueue queue(time);
    auto hanging = [gate](const QString &path) -> VolumeCapacity {
        if (!path.endsWith(QStringLiteral("/mnt/nfs")))
            return {};
        std::unique_lock lock(gate->mutex);
        gate->opened.wait(lock, [&] { return gate->open; });
        return {1000, 500};
    };
    DiskVolumeMonitorModel stopped(queue, 10.0, root.path(), hanging);
    auto gone = std::make_unique<DiskVolumeMonitorModel>(queue, 10.0, root.path(), hanging);
    QSignalSpy changed(&stopped, &DiskVolumeMonitorModel::mountedVolumesChanged);
    stopped.stop();
    gone.reset();
    EXPECT_EQ(time.pendingCount(), 0u);
    gate->release();
    ASSERT_TRUE(answersArrived());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(queue.offThreadUses, 0);
    EXPECT_FALSE(find(stopped.mountedVolumes(), QStringLiteral("/mnt/nfs"))->totalCapacity());
}

TEST_F(DiskVolumeMonitorModelTest, AHungMountOutlivesItsModelAndSchedulerAndIsAskedOnce)
{
    auto gate = std::make_shared<Gate>();
    auto hanging = [gate](const QString &path) -> VolumeCapacity {
        if (!path.endsWith(QStringLiteral("/mnt/nfs")))
            return {};
        std::unique_lock lock(gate->mutex);
        ++gate->calls;
        gate->opened.wait(lock, [&] { return gate->open; });
        return {1000, 500};
    };
    ASSERT_TRUE(answersArrived()) << "questions of earlier tests";
    {
        // A caller's own queue and model, both gone while statvfs still hangs.
        platform::testing::VirtualTime ownTime;
        DiskVolumeMonitorModel first(ownTime, 10.0, root.path(), hanging);
    }
    EXPECT_EQ(DiskVolumeMonitorModel::remoteQuestionsInFlight(), 1);

    // Later models wait for that question instead of starting another thread each.
    DiskVolumeMonitorModel second(time, 10.0, root.path(), hanging);
    DiskVolumeMonitorModel third(time, 10.0, root.path(), hanging);
    time.advance(10);
    EXPECT_EQ(DiskVolumeMonitorModel::remoteQuestionsInFlight(), 1);

    gate->release();
    ASSERT_TRUE(answersArrived());
    {
        std::lock_guard lock(gate->mutex);
        EXPECT_EQ(gate->calls, 1);
    }
    for (const DiskVolumeMonitorModel *model : {&second, &third})
        EXPECT_EQ(find(model->mountedVolumes(), QStringLiteral("/mnt/nfs"))->totalCapacity(), 1000);
}

TEST_F(DiskVolumeMonitorModelTest, ARelabelledDiskIsShownWithoutWaitingForTheTimer)
{
    DiskVolumeMonitorModel model(time, 3600.0, root.path(), localCapacities());
    QSignalSpy changed(&model, &DiskVolumeMonitorModel::mountedVolumesChanged);
    QFile::remove(root.path() + QStringLiteral("/dev/disk/by-label/USB\\x20Stick"));
    root.link(QStringLiteral("dev/disk/by-label/Photos\\x202026"), QStringLiteral("../../sdb1"));
    // A file-system event from the kernel, not a timer: wait for it to be delivered.
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(find(model.mountedVolumes(), QStringLiteral("/run/media/me/USB Stick"))->name(),
        QStringLiteral("Photos 2026"));

    model.stop();
    changed.clear();
    root.link(QStringLiteral("dev/disk/by-label/Other"), QStringLiteral("../../sda3"));
    EXPECT_FALSE(changed.wait(300));
}

TEST_F(DiskVolumeMonitorModelTest, TheFirstLabelOfAMachineIsNoticed)
{
    QDir(root.path() + QStringLiteral("/dev/disk/by-label")).removeRecursively();
    DiskVolumeMonitorModel model(time, 3600.0, root.path(), localCapacities());
    EXPECT_EQ(
        find(model.mountedVolumes(), QStringLiteral("/home"))->name(), QStringLiteral("home"));
    QSignalSpy changed(&model, &DiskVolumeMonitorModel::mountedVolumesChanged);
    root.link(QStringLiteral("dev/disk/by-label/Home"), QStringLiteral("../../sda3"));
    ASSERT_TRUE(changed.wait(5000));
    // The folder may appear before its first link: wait for the link's own event if needed.
    if (find(model.mountedVolumes(), QStringLiteral("/home"))->name() != QStringLiteral("Home")) {
        ASSERT_TRUE(changed.wait(5000));
    }
    EXPECT_EQ(
        find(model.mountedVolumes(), QStringLiteral("/home"))->name(), QStringLiteral("Home"));
}
