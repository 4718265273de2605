/*
 * Drives the RAM monitor model from a fake root whose proc/meminfo the test writes, with a virtual
 * clock in place of the update timer. The model reads the installed total once when it is built
 * and reads the used figure again on each tick. It derives the free bytes, fractions and display
 * texts from those two figures. Bad or absent figures must give zero fractions, no free figure and
 * zero texts, with nothing logged.
 */
#include "Kestrin/monitors/RAMUsageMonitorModel.h"
#include "FakeRoot.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/VirtualTime.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using kestrin::RAMUsageMonitorModel;

namespace {

// 2^30 fits in an int, and the std::int64_t type makes products such as 16 * kGiB use 64-bit
// arithmetic.
constexpr std::int64_t kGiB = 1024 * 1024 * 1024;

// Builds text in the /proc/meminfo layout, with figures in kB; the MemFree and Buffers lines are
// there so that only the MemTotal and MemAvailable lines are the ones taken.
QByteArray meminfo(std::int64_t totalKiB, std::int64_t availableKiB)
{
    return "MemTotal:       " + QByteArray::number(totalKiB) + " kB\n"
        + "MemFree:          123456 kB\n" + "MemAvailable:   " + QByteArray::number(availableKiB)
        + " kB\n" + "Buffers:           42 kB\n";
}

} // namespace

TEST(RAMUsageMonitorModel, SixOfSixteenGibibytesInUse)
{
    FakeRoot root;
    platform::testing::VirtualTime time;
    // A total of 16 GiB with 10 GiB available gives 6 GiB used and a used fraction of 6/16 =
    // 0.375; 37.5 % and 62.5 % are expected as "38" and "63", so halves round up.
    root.write(QStringLiteral("proc/meminfo"), meminfo(16 * 1024 * 1024, 10 * 1024 * 1024));
    RAMUsageMonitorModel model(time, 5.0, root.path());
    EXPECT_EQ(model.availablePhysicalMemoryBytes(), 16 * kGiB);
    EXPECT_EQ(model.usedMemoryBytes(), 6 * kGiB);
    EXPECT_EQ(model.freeMemoryBytes(), 10 * kGiB);
    EXPECT_FLOAT_EQ(model.usedMemoryFraction(), 0.375f);
    EXPECT_FLOAT_EQ(model.freeMemoryFraction(), 0.625f);
    EXPECT_EQ(model.usedMemoryGigabytesText(), QStringLiteral("6.0"));
    EXPECT_EQ(model.freeMemoryGigabytesText(), QStringLiteral("10.0"));
    EXPECT_EQ(model.usedMemoryPercentText(), QStringLiteral("38"));
    EXPECT_EQ(model.freeMemoryPercentText(), QStringLiteral("63"));

    // Each tick reads the used figure again; the size was read once.
    QSignalSpy changed(&model, &RAMUsageMonitorModel::usedMemoryBytesChanged);
    // With 32 GiB total and 8 GiB available, one tick gives 24 GiB used while the stored total
    // stays 16 GiB; only the static read sees 32 GiB.
    root.write(QStringLiteral("proc/meminfo"), meminfo(32 * 1024 * 1024, 8 * 1024 * 1024));
    time.advance(5);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.usedMemoryBytes(), 24 * kGiB);
    EXPECT_EQ(model.availablePhysicalMemoryBytes(), 16 * kGiB);
    EXPECT_EQ(RAMUsageMonitorModel::readPhysicalMemoryBytes(root.path()), 32 * kGiB);
}

TEST(RAMUsageMonitorModel, MissingFiguresGiveTheFallbacks)
{
    struct Case
    {
        const char *name;
        std::optional<QByteArray> meminfo;
    } cases[] = {
        {"unreadable", std::nullopt},
        {"no MemAvailable", QByteArray("MemTotal: 16777216 kB\nMemFree: 1 kB\n")},
        {"total 0", meminfo(0, 0)},
        {"more available than installed", meminfo(1024, 2048)},
        {"past 64 bits", meminfo(9'007'199'254'740'993, 1)},
    };
    // The cases are no MemAvailable line, a zero total that would divide by zero, more available
    // than total, which would make used negative, and 2^53 + 1 KiB, whose byte count of 2^63 +
    // 1024 passes the int64 maximum.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeRoot root;
        platform::testing::VirtualTime time;
        platform::testing::LogCapture log;
        if (c.meminfo)
            root.write(QStringLiteral("proc/meminfo"), *c.meminfo);
        RAMUsageMonitorModel model(time, 1.0, root.path());
        EXPECT_EQ(model.usedMemoryFraction(), 0.0f);
        EXPECT_EQ(model.freeMemoryFraction(), 0.0f);
        EXPECT_FALSE(model.freeMemoryBytes());
        EXPECT_EQ(model.usedMemoryGigabytesText(), QStringLiteral("0.0"));
        EXPECT_EQ(model.freeMemoryGigabytesText(), QStringLiteral("0.0"));
        EXPECT_EQ(model.usedMemoryPercentText(), QStringLiteral("0"));
        EXPECT_EQ(model.freeMemoryPercentText(), QStringLiteral("0"));
        // Missing memory figures are not failures worth a line.
        EXPECT_TRUE(log.messages().isEmpty());
    }
}

TEST(RAMUsageMonitorModel, AUsedFigureSetFromOutsideIsCheckedAgainstTheTotal)
{
    FakeRoot root;
    platform::testing::VirtualTime time;
    root.write(QStringLiteral("proc/meminfo"), meminfo(1024, 512));
    RAMUsageMonitorModel model(time, 1.0, root.path());
    QStringList order;
    QObject::connect(&model, &RAMUsageMonitorModel::objectWillChange, [&] { order << "will"; });
    QObject::connect(&model, &RAMUsageMonitorModel::usedMemoryBytesChanged,
        [&](std::optional<std::int64_t>) { order << "changed"; });
    // The 1 MiB total minus the most negative int64 would overflow, and the test expects no free
    // figure; objectWillChange must be emitted before usedMemoryBytesChanged.
    model.setUsedMemoryBytes(std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(order, (QStringList {"will", "changed"}));
    EXPECT_FALSE(model.freeMemoryBytes());
    EXPECT_EQ(model.freeMemoryGigabytesText(), QStringLiteral("0.0"));
    // stop() must leave nothing scheduled on the virtual clock.
    model.stop();
    EXPECT_EQ(time.pendingCount(), 0u);
}
