/*
 * Tests CPUUsageMonitorModel, which reads proc/stat and sys/devices/system/cpu/present under a
 * FakeRoot and samples per-core tick counters on a VirtualTime timer at the given interval. The
 * first description uses the counters since boot; each later one uses the difference from the
 * previous snapshot, with nice counted as busy. A description lists each core's number and busy
 * fraction and derives the average texts from them. The fixture's writeStat builds the stat file,
 * and LogCapture checks that errors appear only where expected.
 */
#include "Kestrin/monitors/CPUUsageMonitorModel.h"
#include "FakeRoot.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/VirtualTime.h"

#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

using kestrin::CPUUsageMonitorModel;
using Description = CPUUsageMonitorModel::CPUsUsageDescription;
using Core = CPUUsageMonitorModel::SingleCoreDescription;

namespace {

class CPUUsageMonitorModelTest : public ::testing::Test
{
protected:
    // One "cpuN user nice system idle" line per core; -1 leaves the core out.
    void writeStat(std::initializer_list<std::array<int, 4>> cores)
    {
        // The aggregate cpu line is all zeros, so every figure in these tests comes from the cpuN
        // lines.
        QByteArray text = "cpu  0 0 0 0 0 0 0 0 0 0\n";
        int n = 0;
        for (const auto &c : cores) {
            // Input is {user, system, idle, nice}, written in stat order user, nice, system, idle,
            // hence the index order 0, 3, 1, 2.
            if (c[0] >= 0)
                text += "cpu" + QByteArray::number(n) + ' ' + QByteArray::number(c[0]) + ' '
                    + QByteArray::number(c[3]) + ' ' + QByteArray::number(c[1]) + ' '
                    + QByteArray::number(c[2]) + " 0 0 0 0 0 0\n";
            // The counter also advances for a skipped core, so later cores keep their numbers.
            ++n;
        }
        text += "intr 1 2 3\nctxt 99\n";
        root.write(QStringLiteral("proc/stat"), text);
    }
    static std::vector<float> usages(const CPUUsageMonitorModel &m)
    {
        std::vector<float> out;
        for (const Core &c : m.cpusUsageDescription()->cores)
            out.push_back(c.usagePercentage);
        return out;
    }
    static std::vector<std::int64_t> coreNumbers(const CPUUsageMonitorModel &m)
    {
        std::vector<std::int64_t> out;
        for (const Core &c : m.cpusUsageDescription()->cores)
            out.push_back(c.core);
        return out;
    }

    FakeRoot root;
    platform::testing::VirtualTime time;
    platform::testing::LogCapture log;
};

} // namespace

// Each core as {user, system, idle, nice}.
TEST_F(CPUUsageMonitorModelTest, FirstFiguresAreSinceBootThenEachIntervalsLoad)
{
    root.write(QStringLiteral("sys/devices/system/cpu/present"), "0-1\n");
    writeStat({{30, 10, 60, 0}, {0, 0, 100, 0}});
    CPUUsageMonitorModel model(time, 2.0, root.path());
    EXPECT_EQ(model.numCPUs(), 2);
    ASSERT_TRUE(model.cpusUsageDescription());
    EXPECT_EQ(coreNumbers(model), (std::vector<std::int64_t> {0, 1}));
    // Core 0 has 30 + 10 busy ticks of 100, giving 0.4.
    EXPECT_EQ(usages(model), (std::vector<float> {0.4f, 0.0f}));

    // Over the interval: core 0 busy 25 of 100 ticks, core 1 busy 75 of 100 (nice counts).
    writeStat({{50, 15, 135, 0}, {50, 0, 125, 25}});
    // At 1.9 s the 2 s interval has not passed, so the figures stay as they were.
    time.advance(1.9);
    EXPECT_EQ(usages(model), (std::vector<float> {0.4f, 0.0f}));
    time.advance(0.1);
    EXPECT_EQ(usages(model), (std::vector<float> {0.25f, 0.75f}));
    EXPECT_FLOAT_EQ(model.cpusUsageDescription()->averageUsage(), 0.5f);
    EXPECT_EQ(model.cpusUsageDescription()->averageUsageText(), QStringLiteral("50"));
    EXPECT_EQ(model.cpusUsageDescription()->averageIdleText(), QStringLiteral("50"));

    // No tick elapsed on core 0 and a counter that went backwards on core 1: both 0, not NaN.
    writeStat({{50, 15, 135, 0}, {40, 0, 130, 25}});
    time.advance(2.0);
    EXPECT_EQ(usages(model), (std::vector<float> {0.0f, 0.0f}));
    EXPECT_TRUE(log.messages().isEmpty());
}

// Without the present file, a stat file with four cores still gives one core. With "0-1,3" the
// count is the highest index plus one, so core 2 is included even though the list skips it.
TEST_F(CPUUsageMonitorModelTest, CoreCountComesFromThePresentList)
{
    writeStat({{1, 1, 2, 0}, {1, 1, 2, 0}, {1, 1, 2, 0}, {1, 1, 2, 0}});
    {
        // Without the present list exactly one core is looked at.
        CPUUsageMonitorModel model(time, 1.0, root.path());
        EXPECT_EQ(model.numCPUs(), 1);
        EXPECT_EQ(coreNumbers(model), (std::vector<std::int64_t> {0}));
    }
    root.write(QStringLiteral("sys/devices/system/cpu/present"), "0-1,3\n");
    CPUUsageMonitorModel model(time, 1.0, root.path());
    EXPECT_EQ(model.numCPUs(), 4);
    EXPECT_EQ(coreNumbers(model), (std::vector<std::int64_t> {0, 1, 2, 3}));
}

TEST_F(CPUUsageMonitorModelTest, AnOfflineCoreIsLeftOutAndCountsOnWhenBack)
{
    root.write(QStringLiteral("sys/devices/system/cpu/present"), "0-2\n");
    writeStat({{10, 0, 10, 0}, {10, 0, 10, 0}, {10, 0, 10, 0}});
    CPUUsageMonitorModel model(time, 1.0, root.path());
    // Core 1 is missing from this sample, so it is left out of the description, not shown as 0.
    writeStat({{20, 0, 20, 0}, {-1, 0, 0, 0}, {20, 0, 20, 0}});
    time.advance(1);
    EXPECT_EQ(coreNumbers(model), (std::vector<std::int64_t> {0, 2}));
    // Core 1 is back: its figure counts from its last sample (busy 30 of 40).
    writeStat({{20, 0, 20, 0}, {40, 0, 20, 0}, {20, 0, 20, 0}});
    time.advance(1);
    EXPECT_EQ(coreNumbers(model), (std::vector<std::int64_t> {0, 1, 2}));
    // Cores 0 and 2 did not change between the last two samples, so their busy delta is 0.
    EXPECT_EQ(usages(model), (std::vector<float> {0.0f, 0.75f, 0.0f}));
}

TEST_F(CPUUsageMonitorModelTest, AnUnreadableSampleIsSkippedWithOneErrorLine)
{
    root.write(QStringLiteral("sys/devices/system/cpu/present"), "0\n");
    writeStat({{10, 0, 10, 0}});
    CPUUsageMonitorModel model(time, 1.0, root.path());
    QSignalSpy changed(&model, &CPUUsageMonitorModel::cpusUsageDescriptionChanged);
    // Without proc/stat the sample fails: no signal, one Error line, and the previous 0.5 (10 of
    // 20) stays published.
    root.remove(QStringLiteral("proc/stat"));
    time.advance(1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(log.messages(QStringLiteral("CPUUsageMonitorModel"), platform::LogLevel::Error),
        QStringList {QStringLiteral("Unable to read systems CPU activity.")});
    EXPECT_EQ(usages(model), (std::vector<float> {0.5f}));
    // The snapshot before the gap stays the base of the next figure.
    writeStat({{40, 0, 20, 0}});
    time.advance(1);
    // From the pre-gap snapshot {10, 0, 10} to {40, 0, 20}, 30 of 40 ticks are busy, giving 0.75.
    EXPECT_EQ(usages(model), (std::vector<float> {0.75f}));

    // A model that never read anything publishes nothing.
    root.remove(QStringLiteral("proc/stat"));
    CPUUsageMonitorModel unread(time, 1.0, root.path());
    EXPECT_FALSE(unread.cpusUsageDescription());
}

TEST_F(CPUUsageMonitorModelTest, AveragesAndTheirTexts)
{
    struct Case
    {
        std::vector<float> cores;
        float usage;
        const char *usageText;
        const char *idleText;
    } cases[] = {
        {{0.25f, 0.75f}, 0.5f, "50", "50"},
        {{0.375f}, 0.375f, "38", "63"},
        {{0.1f, 0.2f, 0.3f}, 0.2f, "20", "80"},
        {{}, 0.0f, "0", "0"},
        {{std::nanf("")}, std::nanf(""), "0", "0"},
    };
    for (const Case &c : cases) {
        Description d;
        for (std::size_t i = 0; i < c.cores.size(); ++i)
            d.cores.push_back(Core {std::int64_t(i), c.cores[i]});
        if (std::isnan(c.usage))
            EXPECT_TRUE(std::isnan(d.averageUsage()));
        else
            EXPECT_FLOAT_EQ(d.averageUsage(), c.usage);
        EXPECT_EQ(d.averageUsageText(), QString::fromUtf8(c.usageText));
        EXPECT_EQ(d.averageIdleText(), QString::fromUtf8(c.idleText));
    }
    // Idle for an empty description is 0, not 1 minus the usage.
    EXPECT_EQ(Description {}.averageIdle(), 0.0f);
}

TEST_F(CPUUsageMonitorModelTest, DescriptionsCompareAndHashByValue)
{
    const Description a {{Core {0, 0.5f}, Core {1, 0.25f}}};
    const Description b {{Core {0, 0.5f}, Core {1, 0.25f}}};
    const Description c {{Core {0, 0.25f}, Core {1, 0.5f}}};
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(qHash(a), qHash(b));
    // a and b are equal, so the set keeps two entries.
    QSet<Description> set {a, b, c};
    EXPECT_EQ(set.size(), 2);
}

TEST_F(CPUUsageMonitorModelTest, EveryPublicationNotifiesEvenWhenEqual)
{
    root.write(QStringLiteral("sys/devices/system/cpu/present"), "0\n");
    writeStat({{10, 0, 10, 0}});
    CPUUsageMonitorModel model(time, 1.0, root.path());
    QStringList order;
    QObject::connect(
        &model, &CPUUsageMonitorModel::objectWillChange, [&] { order << QStringLiteral("will"); });
    QObject::connect(&model, &CPUUsageMonitorModel::cpusUsageDescriptionChanged,
        [&](const auto &) { order << QStringLiteral("changed"); });
    // With a 1 s interval, 2 s gives two publications. Each emits objectWillChange before the
    // change signal, even though the counters did not move. The spies are connected after
    // construction, so the initial publication is not counted.
    time.advance(2);
    EXPECT_EQ(order, (QStringList {"will", "changed", "will", "changed"}));
    model.setCpusUsageDescription(std::nullopt);
    EXPECT_FALSE(model.cpusUsageDescription());
    // Setting nullopt by hand is a publication too, adding two more signals for six in all.
    EXPECT_EQ(order.size(), 6);
}

TEST_F(CPUUsageMonitorModelTest, StopAndBadIntervalsLeaveNoTimer)
{
    root.write(QStringLiteral("sys/devices/system/cpu/present"), "0\n");
    writeStat({{10, 0, 10, 0}});
    // For each invalid interval the first sample is still taken, one Error line is logged and no
    // timer is scheduled.
    for (double interval : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
        log.clear();
        CPUUsageMonitorModel model(time, interval, root.path());
        EXPECT_TRUE(model.cpusUsageDescription());
        EXPECT_EQ(time.pendingCount(), 0u);
        EXPECT_EQ(
            log.messages(QStringLiteral("CPUUsageMonitorModel"), platform::LogLevel::Error).size(),
            1);
    }
    {
        CPUUsageMonitorModel model(time, 1.0, root.path());
        EXPECT_EQ(time.pendingCount(), 1u);
        QSignalSpy changed(&model, &CPUUsageMonitorModel::cpusUsageDescriptionChanged);
        // stop() removes the pending timer, so advancing time publishes nothing.
        model.stop();
        time.advance(5);
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(time.pendingCount(), 0u);
    }
    {
        CPUUsageMonitorModel model(time, 1.0, root.path());
    }
    // Destroying a running model also removes its timer.
    EXPECT_EQ(time.pendingCount(), 0u);
}
