/*
 * Checks how NetworkTrafficMonitor turns the byte counters of the default-route interface into
 * per-second upload and download figures and their formatted texts. The fixture writes
 * proc/net/route and proc/net/dev into a FakeRoot and drives sampling with VirtualTime, so
 * advancing the virtual clock by one second yields a new sample compared with the previous one.
 * The tests cover a zero first sample, counter resets, interface switches, outages, and the order
 * of signals when setTraffic is called directly.
 */
#include "Kestrin/monitors/NetworkTrafficMonitor.h"
#include "FakeRoot.h"
#include "platform/testing/VirtualTime.h"

#include <QLocale>
#include <QSignalSpy>

#include <gtest/gtest.h>

using kestrin::NetworkTrafficMonitor;
using Traffic = NetworkTrafficMonitor::Traffic;

namespace {

class NetworkTrafficMonitorTest : public ::testing::Test
{
protected:
    // The formatted texts depend on the default locale, so it is pinned to US English, which gives
    // the decimal point in "1.2 MB/s". TearDown restores it so other tests see the locale they
    // started with.
    void SetUp() override
    {
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(m_savedLocale); }

    // Default routes as {interface, metric}.
    void writeRoutes(std::initializer_list<std::pair<const char *, int>> defaults)
    {
        // Each entry has destination 00000000, which marks a default route, plus its metric; the
        // lower metric wins in the switch test below.
        QByteArray text = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU"
                          "\tWindow\tIRTT\n";
        for (const auto &[name, metric] : defaults)
            text += QByteArray(name) + "\t00000000\t0101A8C0\t0003\t0\t0\t"
                + QByteArray::number(metric) + "\t00000000\t0\t0\t0\n";
        root.write(QStringLiteral("proc/net/route"), text);
    }
    // Counters as {interface, received, sent}.
    void writeDev(std::initializer_list<std::tuple<const char *, qulonglong, qulonglong>> ifs)
    {
        // Received bytes are the first number after the colon and sent bytes the ninth, as in the
        // proc/net/dev column layout; the packet and error columns hold fixed small values.
        QByteArray text = "Inter-|   Receive |  Transmit\n face |bytes packets|bytes packets\n";
        for (const auto &[name, rx, tx] : ifs)
            text += QByteArray("  ") + name + ": " + QByteArray::number(rx) + " 1 0 0 0 0 0 0 "
                + QByteArray::number(tx) + " 1 0 0 0 0 0 0\n";
        root.write(QStringLiteral("proc/net/dev"), text);
    }

    FakeRoot root;
    platform::testing::VirtualTime time;

private:
    QLocale m_savedLocale;
};

} // namespace

TEST_F(NetworkTrafficMonitorTest, FirstTrafficIsZeroThenBytesPerSecond)
{
    writeRoutes({{"eth0", 100}});
    writeDev({{"lo", 5, 5}, {"eth0", 4'000'000'000'000, 7'000'000'000'000}});
    // The monitor takes its first sample at construction, and with no earlier sample there is no
    // rate yet.
    NetworkTrafficMonitor monitor(time, root.path());
    EXPECT_EQ(monitor.traffic(), (Traffic {0, 0}));
    EXPECT_EQ(monitor.uploadTrafficFormatted(), QStringLiteral("0 KB/s"));
    EXPECT_EQ(monitor.downloadTrafficFormatted(), QStringLiteral("0 KB/s"));

    // eth0 received 1,234,567 bytes and sent 999 bytes in one second, so Traffic is {sent,
    // received} = {999, 1234567}. 999 B rounds to "1 KB/s" and 1,234,567 B to "1.2 MB/s". lo has
    // no default route, so it is ignored.
    writeDev({{"lo", 5, 5}, {"eth0", 4'000'001'234'567, 7'000'000'000'999}});
    time.advance(1);
    EXPECT_EQ(monitor.traffic(), (Traffic {999, 1'234'567}));
    EXPECT_EQ(monitor.uploadTrafficFormatted(), QStringLiteral("1 KB/s"));
    EXPECT_EQ(monitor.downloadTrafficFormatted(), QStringLiteral("1.2 MB/s"));

    // A counter that went backwards (reset) gives 0 for that direction.
    writeDev({{"lo", 5, 5}, {"eth0", 10, 7'000'001'500'000}});
    time.advance(1);
    // Sent grew by 7,000,001,500,000 − 7,000,000,000,999 = 1,499,001, while received fell from
    // about 4e12 to 10.
    EXPECT_EQ(monitor.traffic(), (Traffic {1'499'001, 0}));
}

TEST_F(NetworkTrafficMonitorTest, OutagesAndInterfaceSwitchesStartANewBaseline)
{
    // wlan0 is the only default route, so the large eth0 counters are not measured yet.
    writeRoutes({{"wlan0", 600}});
    writeDev({{"wlan0", 1000, 1000}, {"eth0", 50'000'000, 50'000'000}});
    NetworkTrafficMonitor monitor(time, root.path());

    // The cable is plugged in: its route wins, and its lifetime counters are not one second.
    writeRoutes({{"wlan0", 600}, {"eth0", 100}});
    time.advance(1);
    // Metric 100 beats 600, so the monitor moves to eth0 and takes a new baseline from its
    // counters instead of reporting 50,000,000 bytes as one second.
    EXPECT_EQ(monitor.traffic(), (Traffic {0, 0}));
    writeDev({{"wlan0", 1000, 1000}, {"eth0", 50'002'000, 50'001'000}});
    time.advance(1);
    // eth0 received +2000 and sent +1000 since the baseline, giving {sent, received} = {1000,
    // 2000}.
    EXPECT_EQ(monitor.traffic(), (Traffic {1000, 2000}));

    struct Outage
    {
        const char *name;
        std::function<void()> breakIt;
    } outages[] = {
        {"no default route", [&] { writeRoutes({}); }},
        {"unreadable counters", [&] { root.remove(QStringLiteral("proc/net/dev")); }},
        {"unreadable routes", [&] { root.remove(QStringLiteral("proc/net/route")); }},
        {"interface gone",
            [&] {
                writeDev({{"wlan0", 1000, 1000}});
            }},
    };
    // Raised by 10,000,000 each round, so every recovery baseline differs from the counters seen
    // before the outage; this shows the baseline is taken again rather than carried over.
    std::uint64_t counter = 60'000'000;
    for (const Outage &o : outages) {
        SCOPED_TRACE(o.name);
        o.breakIt();
        time.advance(1);
        EXPECT_EQ(monitor.traffic(), (Traffic {0, 0}));
        // Recovery: the first good sample is the new baseline.
        writeRoutes({{"eth0", 100}});
        counter += 10'000'000;
        writeDev({{"wlan0", 1000, 1000}, {"eth0", counter, counter}});
        time.advance(1);
        EXPECT_EQ(monitor.traffic(), (Traffic {0, 0}));
        writeDev({{"wlan0", 1000, 1000}, {"eth0", counter + 3000, counter + 4000}});
        time.advance(1);
        // Received +3000 and sent +4000 over the new baseline give {sent, received} = {4000,
        // 3000}.
        EXPECT_EQ(monitor.traffic(), (Traffic {4000, 3000}));
    }
}

TEST_F(NetworkTrafficMonitorTest, TrafficSetFromOutsideUpdatesBothTexts)
{
    // With no default route, sampling yields no traffic, and only setTraffic changes the values.
    writeRoutes({});
    NetworkTrafficMonitor monitor(time, root.path());
    QStringList order;
    QObject::connect(&monitor, &NetworkTrafficMonitor::objectWillChange, [&] { order << "will"; });
    QObject::connect(&monitor, &NetworkTrafficMonitor::trafficChanged,
        [&](const auto &) { order << "traffic"; });
    QObject::connect(&monitor, &NetworkTrafficMonitor::uploadTrafficFormattedChanged,
        [&](const QString &) { order << "upload"; });
    QObject::connect(&monitor, &NetworkTrafficMonitor::downloadTrafficFormattedChanged,
        [&](const QString &) { order << "download"; });
    monitor.setTraffic(Traffic {1'500'000'000, 999'500});
    EXPECT_EQ(monitor.uploadTrafficFormatted(), QStringLiteral("1.5 GB/s"));
    EXPECT_EQ(monitor.downloadTrafficFormatted(), QStringLiteral("1 MB/s"));
    // Each of the three changed signals is preceded by its own objectWillChange.
    EXPECT_EQ(order, (QStringList {"will", "traffic", "will", "upload", "will", "download"}));
    // No traffic leaves the texts as they were.
    monitor.setTraffic(std::nullopt);
    EXPECT_EQ(monitor.uploadTrafficFormatted(), QStringLiteral("1.5 GB/s"));
    // After stop the virtual clock holds no pending timer, so no further sampling is scheduled.
    monitor.stop();
    EXPECT_EQ(time.pendingCount(), 0u);
}
