/*
 * Feeds KernelFiles' parsers hand-written copies of the kernel's text files and checks the figures
 * they yield, then checks the bounded reader against a FakeRoot tree. The parse tests need no file
 * system: each passes a byte array and gets plain records back, and a malformed line is dropped on
 * its own rather than failing the whole text. The read tests plant files, FIFOs and directories
 * under a temporary root and pass that root to read or to the readX helpers, while an empty root
 * reads the host's own files. The last test also captures the log to count size warnings.
 */
#include "Kestrin/monitors/KernelFiles.h"
#include "FakeRoot.h"
#include "platform/testing/LogCapture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using kestrin::KernelFiles;
using Ticks = KernelFiles::CpuTicks;

TEST(KernelFiles, StatFoldsTheTickFieldsIntoFourFigures)
{
    // cpu1 is missing (offline); the aggregate line is skipped; parsing stops at "intr", so the
    // cpu-looking line after it is not read.
    const QByteArray stat = "cpu  100 10 50 1000 20 3 4 5 0 0\n"
                            "cpu0 60 5 30 500 10 1 2 3 7 1\n"
                            "cpu2 40 5 20 500 10 2 2 2 0 0\n"
                            "intr 12345 0 0\n"
                            "cpu3 1 1 1 1\n";
    const auto cores = KernelFiles::parseStat(stat);
    ASSERT_EQ(cores.size(), 2u);
    // user; system + irq + softirq + steal; idle + iowait; nice (guest is already inside).
    EXPECT_EQ(cores[0], (Ticks {0, 60, 36, 510, 5}));
    // The second record is core 2, so an offline core leaves a gap in the numbers but not in the
    // vector.
    EXPECT_EQ(cores[1], (Ticks {2, 40, 26, 510, 5}));
}

TEST(KernelFiles, StatSkipsMalformedLinesAndReadsShortOnes)
{
    // Only cpu4 and cpu5 survive. cpu3 is dropped because system, the 64-bit maximum, plus irq 1
    // overflows. cpu5 shows that tabs and a carriage return also separate fields.
    const QByteArray stat = "cpu0 1 2 3\n" // too short
                            "cpu1 1 2 x 4\n" // not a number
                            "cpuX 1 2 3 4\n" // no core number
                            "cpu2 99999999999999999999999 1 1 1\n" // past 64 bits
                            "cpu3 18446744073709551615 0 18446744073709551615 0 0 1\n" // sum wraps
                            "cpu4 7 1 2 3\n" // an old kernel's four fields
                            "cpu5\t1\t1\t1\t1\r\n";
    const auto cores = KernelFiles::parseStat(stat);
    ASSERT_EQ(cores.size(), 2u);
    // With four fields there is no iowait, irq, softirq or steal, so cpu4 reads user 7, nice 1,
    // system 2 and idle 3 unchanged.
    EXPECT_EQ(cores[0], (Ticks {4, 7, 2, 3, 1}));
    EXPECT_EQ(cores[1].core, 5);
    EXPECT_TRUE(KernelFiles::parseStat("").empty());
    // A cpu line after intr is never reached, even when it is the only one.
    EXPECT_TRUE(KernelFiles::parseStat("intr 1\ncpu0 1 1 1 1\n").empty());
}

TEST(KernelFiles, HighestCpuOfARangeList)
{
    struct Case
    {
        const char *text;
        std::optional<std::int64_t> highest;
    } cases[] = {
        {"0-3\n", 3},
        {"0-3,6\n", 6},
        {"0\n", 0},
        {"0,2-5,8-9", 9},
        {"7,0-3", 7},
        {"", std::nullopt},
        {"\n", std::nullopt},
        {"0-", std::nullopt},
        {"3-1", std::nullopt},
        {"a-b", std::nullopt},
        {"0,,1", std::nullopt},
        {"0-99999999999", std::nullopt},
        {"0-65536", std::nullopt},
    };
    // The answer is the largest number anywhere in the list, not the last one: "7,0-3" gives 7. A
    // trailing newline is allowed. An empty list, an open or reversed range, an empty item, a
    // non-number, or a value too large (both 99999999999 and 65536 are refused) gives no answer.
    for (const Case &c : cases)
        EXPECT_EQ(KernelFiles::parseHighestCpu(c.text), c.highest) << c.text;
}

TEST(KernelFiles, MeminfoTakesTotalAndAvailable)
{
    auto info = KernelFiles::parseMeminfo("MemTotal:       16777216 kB\n"
                                          "MemFree:         1000000 kB\n"
                                          "MemAvailable:   10485760 kB\n");
    EXPECT_EQ(info.memTotalKiB, 16777216);
    EXPECT_EQ(info.memAvailableKiB, 10485760);

    // An old kernel without MemAvailable; a malformed and a negative line are skipped.
    info = KernelFiles::parseMeminfo("MemTotal: 2048 kB\nMemAvailable: x kB\nBuffers: 1 kB\n");
    EXPECT_EQ(info.memTotalKiB, 2048);
    EXPECT_FALSE(info.memAvailableKiB);
    // Every line here is refused: a negative count, a key without its colon, and a unit other than
    // kB. So even a repeated MemTotal leaves both values empty.
    info = KernelFiles::parseMeminfo("MemTotal: -5 kB\nMemAvailable 7 kB\nMemTotal: 9 MB\n");
    EXPECT_FALSE(info.memTotalKiB);
    EXPECT_FALSE(info.memAvailableKiB);
}

TEST(KernelFiles, NetDevCountersAre64Bit)
{
    const QByteArray dev
        = "Inter-|   Receive                                                |  Transmit\n"
          " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets "
          "errs drop fifo colls carrier compressed\n"
          "    lo:    3267      29    0    0    0     0          0         0     3267      29    "
          "0    0    0     0       0          0\n"
          "  eth0:18446744073709551615 1 0 0 0 0 0 0 9000000000000 2 0 0 0 0 0 0\n"
          "wlan0:5 1 0 0 0 0 0 0\n" // too few fields
          "  veth: 1 2 3 4 5 6 7 8 x 0 0 0 0 0 0 0\n";
    // Only lo and eth0 remain. The two header lines are skipped, wlan0 has only the eight receive
    // columns, and veth has a non-number in its first transmit column. Names lose their leading
    // spaces, and the colon need not be followed by a space.
    const auto interfaces = KernelFiles::parseNetDev(dev);
    ASSERT_EQ(interfaces.size(), 2u);
    EXPECT_EQ(interfaces[0].name, "lo");
    EXPECT_EQ(interfaces[1].name, "eth0");
    // The receive count is the largest unsigned 64-bit value and comes through exactly. The
    // transmit bytes, the ninth counter, are well past 32 bits.
    EXPECT_EQ(interfaces[1].receivedBytes, 18446744073709551615ull);
    EXPECT_EQ(interfaces[1].sentBytes, 9000000000000ull);
}

TEST(KernelFiles, PrimaryInterfaceIsTheUpDefaultRouteWithTheLowestMetric)
{
    const QByteArray header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask"
                              "\t\tMTU\tWindow\tIRTT\n";
    // In /proc/net/route the flags are hex, with 1 meaning up and 2 meaning a gateway. A default
    // route has destination and mask both zero, so a zero destination with mask 000000FF is not
    // one.
    struct Case
    {
        const char *name;
        QByteArray routes;
        std::optional<QByteArray> primary;
    } cases[] = {
        {"two defaults",
            header
                + "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                  "eth0\t00000000\t0100000A\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                  "eth0\t0000000A\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n",
            QByteArray("eth0")},
        {"tie: first listed",
            header
                + "wg0\t00000000\t00000000\t0001\t0\t0\t50\t00000000\t0\t0\t0\n"
                  "eth1\t00000000\t00000000\t0003\t0\t0\t50\t00000000\t0\t0\t0\n",
            QByteArray("wg0")},
        {"down route",
            header
                + "eth0\t00000000\t0100000A\t0002\t0\t0\t0\t00000000\t0\t0\t0\n"
                  "eth1\t00000000\t0100000A\t0003\t0\t0\t900\t00000000\t0\t0\t0\n",
            QByteArray("eth1")},
        {"none", header + "eth0\t0000000A\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n",
            std::nullopt},
        {"default mask not 0",
            header + "eth0\t00000000\t00000000\t0001\t0\t0\t0\t000000FF\t0\t0\t0\n", std::nullopt},
        {"malformed",
            header
                + "eth0\t0000000G\t0\t0001\t0\t0\t0\t00000000\n"
                  "eth0 00000000\n",
            std::nullopt},
        {"empty", QByteArray(), std::nullopt},
    };
    // In "down route", eth0 has the lower metric 0 but flags 0002 without the up bit, so eth1 at
    // metric 900 wins. "tie" shows that an up route without a gateway still counts, and that equal
    // metrics keep the earlier line.
    for (const Case &c : cases)
        EXPECT_EQ(KernelFiles::primaryInterface(KernelFiles::parseRoutes(c.routes)), c.primary)
            << c.name;
}

TEST(KernelFiles, MountinfoDecodesEscapesAndSkipsOptionalFields)
{
    const QByteArray mountinfo
        = "27 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
          "40 27 8:17 / /media/My\\040Disk rw,nosuid shared:5 master:2 - vfat /dev/sdb1 rw\n"
          "41 27 8:18 / /mnt/tab\\011and\\012lf\\134x rw - ext4 /dev/sdb2 rw\n"
          "garbage line\n"
          "42 27 0:50 / relative rw - ext4 /dev/sdb3 rw\n" // mount point not absolute
          "43 27 0:51 / /mnt/no-separator rw ext4 /dev/sdb4 rw x y z\n"
          "44 27 0:52 / /mnt/x rw - \n" // separator without type and source
          "45 27 0:53 / /mnt/back\\slash\\04 rw - fuse.sshfs me@host:/ rw\n";
    const auto entries = KernelFiles::parseMountinfo(mountinfo);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].mountPoint, QStringLiteral("/"));
    EXPECT_EQ(entries[0].fileSystemType, QStringLiteral("ext4"));
    EXPECT_EQ(entries[0].source, QStringLiteral("/dev/vda"));
    EXPECT_EQ(entries[1].mountPoint, QStringLiteral("/media/My Disk"));
    EXPECT_EQ(entries[1].fileSystemType, QStringLiteral("vfat"));
    EXPECT_EQ(entries[1].source, QStringLiteral("/dev/sdb1"));
    // Octal escapes take three digits: \011 is a tab, \012 a newline and \134 a backslash.
    EXPECT_EQ(entries[2].mountPoint, QStringLiteral("/mnt/tab\tand\nlf\\x"));
    // An unknown or cut-off escape stays as written.
    EXPECT_EQ(entries[3].mountPoint, QStringLiteral("/mnt/back\\slash\\04"));
    EXPECT_EQ(entries[3].source, QStringLiteral("me@host:/"));
}

TEST(KernelFiles, UdevNamesDecodeHexEscapes)
{
    EXPECT_EQ(KernelFiles::decodeUdevName("My\\x20Disk"), QStringLiteral("My Disk"));
    // Each \xHH is one byte, and the bytes are read as UTF-8, so c3 a9 together make é.
    EXPECT_EQ(KernelFiles::decodeUdevName("Caf\\xc3\\xa9"), QStringLiteral("Café"));
    EXPECT_EQ(KernelFiles::decodeUdevName("a\\x2fb"), QStringLiteral("a/b"));
    // \xZZ is not hex and \x2 has one digit, so both stay as written.
    EXPECT_EQ(KernelFiles::decodeUdevName("bad\\xZZ\\x2"), QStringLiteral("bad\\xZZ\\x2"));
}

TEST(KernelFiles, ReadsAreBoundedAndRegularFilesOnly)
{
    FakeRoot root;
    // A file that is not there reads as no value, not as an empty array.
    EXPECT_FALSE(KernelFiles::read(root.path(), "proc/stat"));
    root.write(QStringLiteral("proc/stat"), "cpu0 1 1 1 1\n");
    EXPECT_EQ(KernelFiles::read(root.path(), "proc/stat"), QByteArray("cpu0 1 1 1 1\n"));

    // Exactly kMaxFileSize bytes come back whole. One byte more is refused outright rather than
    // cut.
    root.write(QStringLiteral("proc/meminfo"), QByteArray(KernelFiles::kMaxFileSize, ' '));
    EXPECT_EQ(KernelFiles::read(root.path(), "proc/meminfo")->size(), KernelFiles::kMaxFileSize);
    root.write(QStringLiteral("proc/meminfo"), QByteArray(KernelFiles::kMaxFileSize + 1, ' '));
    EXPECT_FALSE(KernelFiles::read(root.path(), "proc/meminfo"));

    // A FIFO planted in the tree is refused at once instead of blocking the reader.
    QDir().mkpath(root.path() + QStringLiteral("/proc/net"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(root.path() + QStringLiteral("/proc/net/dev")), 0600), 0);
    EXPECT_FALSE(KernelFiles::read(root.path(), "proc/net/dev"));
    // A directory at the file's path is refused as well.
    QDir().mkpath(root.path() + QStringLiteral("/proc/net/route"));
    EXPECT_FALSE(KernelFiles::read(root.path(), "proc/net/route"));

    // The real files read whole.
    const auto stat = KernelFiles::readStat({});
    ASSERT_TRUE(stat);
    EXPECT_FALSE(stat->empty());
    EXPECT_TRUE(KernelFiles::readMountinfo({}));
}

TEST(KernelFiles, ListsOfABigHostAreReadPastTheSmallBoundAndCutAtAWholeLine)
{
    platform::testing::LogCapture log;
    FakeRoot root;
    const QByteArray line = "36 25 0:32 / /mnt/share%1 rw - nfs4 server:/export/%1 rw\n";
    QByteArray many;
    int count = 0;
    // Lines are added until the text is just past kMaxFileSize, which the ordinary bound would
    // refuse. readMountinfo still has to return all count lines and log nothing.
    while (many.size() <= KernelFiles::kMaxFileSize)
        many += QString::fromLatin1(line).arg(count++, 6, 10, QLatin1Char('0')).toLatin1();
    root.write(QStringLiteral("proc/self/mountinfo"), many);
    const auto all = KernelFiles::readMountinfo(root.path());
    ASSERT_TRUE(all) << "a host with thousands of mounts shows them";
    EXPECT_EQ(int(all->size()), count);
    EXPECT_TRUE(log.records().empty());

    // Past the list bound: the whole lines within it, and one line in the log however often
    // the file is read.
    QByteArray huge;
    huge.reserve(KernelFiles::kMaxListFileSize + many.size());
    // huge is made of whole copies of many, so it ends on a line break and holds only complete
    // lines.
    while (huge.size() <= KernelFiles::kMaxListFileSize)
        huge += many;
    // net/dev gets two header lines followed by mountinfo text. Its rows are not interfaces, and
    // the test asks only that the read still returns a value.
    root.write(QStringLiteral("proc/net/dev"), "Inter-|\n face |\n" + huge);
    root.write(QStringLiteral("proc/self/mountinfo"), huge);
    for (int i = 0; i < 2; ++i) {
        const auto cut = KernelFiles::readMountinfo(root.path());
        ASSERT_TRUE(cut);
        // Each of the two %1 grows from 2 characters to 6, adding 4 each, hence 8.
        const qsizetype lineLength = line.size() + 8; // both "%1" become six digits
        // Since every line has one length, the whole lines within the bound number
        // kMaxListFileSize divided by that length, rounded down. The part-line at the bound is
        // dropped.
        EXPECT_EQ(qsizetype(cut->size()), KernelFiles::kMaxListFileSize / lineLength);
        // The last entry parses in full, so the cut did not split it.
        EXPECT_TRUE(cut->back().source.startsWith(QStringLiteral("server:/export/")));
        EXPECT_TRUE(KernelFiles::readNetDev(root.path()));
    }
    const QStringList lines
        = log.messages(QStringLiteral("KernelFiles"), platform::LogLevel::Error);
    // Each file is read twice yet logs one error, so the second pass adds nothing.
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("mountinfo is larger than 16777216 bytes")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("net/dev is larger than 16777216 bytes")));
}
