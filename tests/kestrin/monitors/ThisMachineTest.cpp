// The monitors on this machine's own /proc, /sys and mount table: sane figures, whatever the
// machine has (what it lacks is skipped).
#include "Kestrin/monitors/CPUUsageMonitorModel.h"
#include "Kestrin/monitors/DiskVolumeMonitorModel.h"
#include "Kestrin/monitors/NetworkTrafficMonitor.h"
#include "Kestrin/monitors/RAMUsageMonitorModel.h"
#include "platform/testing/VirtualTime.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

using namespace kestrin;

TEST(ThisMachine, EveryMonitorGivesSaneFigures)
{
    platform::testing::VirtualTime time;

    CPUUsageMonitorModel cpu(time, 1.0);
    ASSERT_TRUE(cpu.cpusUsageDescription());
    // One core entry is expected for each processor that sysconf counts online.
    EXPECT_EQ(std::int64_t(cpu.cpusUsageDescription()->cores.size()),
        std::int64_t(sysconf(_SC_NPROCESSORS_ONLN)));
    // After one tick, each core's usage must lie between 0 and 1.
    time.advance(1);
    for (const auto &core : cpu.cpusUsageDescription()->cores) {
        EXPECT_GE(core.usagePercentage, 0.0f);
        EXPECT_LE(core.usagePercentage, 1.0f);
    }

    RAMUsageMonitorModel ram(time, 1.0);
    ASSERT_TRUE(ram.availablePhysicalMemoryBytes());
    ASSERT_TRUE(ram.usedMemoryBytes());
    // Used memory must be above zero and no more than the total, and the free function
    // physicalMemoryBytes must give the model's total.
    EXPECT_GT(*ram.usedMemoryBytes(), 0);
    EXPECT_LE(*ram.usedMemoryBytes(), *ram.availablePhysicalMemoryBytes());
    EXPECT_EQ(physicalMemoryBytes(), ram.availablePhysicalMemoryBytes());

    NetworkTrafficMonitor network(time);
    // Traffic is zero both ways before any tick, and after one tick it must not be negative.
    EXPECT_EQ(network.traffic(), (NetworkTrafficMonitor::Traffic {0, 0}));
    time.advance(1);
    EXPECT_GE(network.traffic()->upload, 0);
    EXPECT_GE(network.traffic()->download, 0);

    DiskVolumeMonitorModel disks(time, 60.0);
    bool rootListed = false;
    for (const auto &v : disks.mountedVolumes()) {
        // The root mount must be listed; capacity bounds are checked only where a volume reports
        // both figures, and a fresh scan must find as many volumes.
        rootListed = rootListed || v.url() == QUrl::fromLocalFile(QStringLiteral("/"));
        if (v.totalCapacity() && v.availableCapacity()) {
            EXPECT_GE(*v.availableCapacity(), 0);
            EXPECT_LE(*v.availableCapacity(), *v.totalCapacity());
        }
    }
    EXPECT_TRUE(rootListed);
    EXPECT_EQ(scanMountedVolumes().size(), disks.mountedVolumes().size());
}

TEST(ThisMachine, AMountIsNoticedBeforeTheTimer)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::testing::VirtualTime time;
    // The virtual clock never reaches the hour-long period, so any change signal must come from
    // the mount table.
    DiskVolumeMonitorModel model(time, 3600.0);
    QSignalSpy changed(&model, &DiskVolumeMonitorModel::mountedVolumesChanged);
    const QByteArray target = QFile::encodeName(dir.path());
    // Mounting needs privileges, so the test is skipped where the call fails.
    if (::mount("lumaro-test", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)
        GTEST_SKIP() << "mounting is not allowed here";
    // The kernel's mount-table event, not a timer, brings the scan.
    const bool noticed = changed.wait(5000);
    // Cleared so the next wait counts only the unmount; MNT_DETACH detaches at once even if the
    // path is busy.
    changed.clear();
    ::umount2(target.constData(), MNT_DETACH);
    EXPECT_TRUE(noticed);
    EXPECT_TRUE(changed.wait(5000)) << "the unmount is noticed too";
    // Handling both events must leave exactly one item pending on the virtual clock.
    EXPECT_EQ(time.pendingCount(), 1u);
}
