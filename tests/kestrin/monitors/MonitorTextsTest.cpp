/*
 * Checks the strings MonitorTexts builds for percentages, byte counts, decimal gigabytes and
 * hour-minute spans. Every test runs under a fixture that sets the default QLocale to US English
 * and restores the previous default afterwards. That fixes the grouping and decimal separators
 * here, and later tests see the locale they had.
 */
#include "Kestrin/monitors/MonitorTexts.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <limits>

using kestrin::MonitorTexts;

namespace {

// Texts depend on the current locale; these tables are written for US English.
class MonitorTextsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The default is saved before it is replaced, so TearDown restores it even when a test
        // changes the locale again, as the German test does.
        m_saved = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

} // namespace

TEST_F(MonitorTextsTest, PercentRoundsHalvesAwayFromZero)
{
    // 0.375 is 37.5 percent and becomes 38; 0.625 is 62.5 and becomes 63. Neither rounds to even.
    EXPECT_EQ(MonitorTexts::percent(0.375f), QStringLiteral("38"));
    EXPECT_EQ(MonitorTexts::percent(0.625f), QStringLiteral("63"));
    EXPECT_EQ(MonitorTexts::percent(0.5f), QStringLiteral("50"));
    EXPECT_EQ(MonitorTexts::percent(0.0f), QStringLiteral("0"));
    EXPECT_EQ(MonitorTexts::percent(1.0f), QStringLiteral("100"));
    // Finite but past a long: like a non-finite figure.
    for (const float huge : {1e17f, -1e17f, std::numeric_limits<float>::max()})
        EXPECT_EQ(MonitorTexts::percent(huge), QStringLiteral("0")) << huge;
    // 1e6 is 100000000 percent, which fits a long, and it is printed without grouping.
    EXPECT_EQ(MonitorTexts::percent(1e6f), QStringLiteral("100000000"));
    // -0.005 gives -0.5 percent, which rounds away from zero to -1.
    EXPECT_EQ(MonitorTexts::percent(-0.005f), QStringLiteral("-1"));
    EXPECT_EQ(MonitorTexts::percent(std::numeric_limits<float>::quiet_NaN()), QStringLiteral("0"));
    EXPECT_EQ(MonitorTexts::percent(std::numeric_limits<float>::infinity()), QStringLiteral("0"));
    EXPECT_EQ(MonitorTexts::percent(std::numeric_limits<float>::max()), QStringLiteral("0"));
}

TEST_F(MonitorTextsTest, ByteCountsPerSecondInKilobytesAndUp)
{
    const MonitorTexts::ByteUnits network
        = MonitorTexts::useKB | MonitorTexts::useMB | MonitorTexts::useGB;
    struct Case
    {
        std::int64_t bytes;
        const char *text;
    } cases[] = {
        {0, "0 KB"},
        {1, "0 KB"},
        {999, "1 KB"},
        {1000, "1 KB"},
        {999'499, "999 KB"},
        {999'500, "1 MB"},
        {1'234'567, "1.2 MB"},
        {1'250'000, "1.3 MB"},
        {999'960'000, "1 GB"},
        {1'500'000'000, "1.5 GB"},
        {1'234'567'890, "1.23 GB"},
        // Past the largest allowed unit the figure grows, with grouping.
        {2'345'678'000'000, "2,345.68 GB"},
    };
    // Units are powers of 1000. KB shows no decimals, MB one and GB two, and trailing zeros are
    // dropped. When rounding reaches 1000 of a unit, the next unit is used. So 999,500 bytes is
    // 999.5 KB, which rounds to 1000 KB and shows as 1 MB. Likewise 999,960,000 is 999.96 MB,
    // which at one decimal is 1000.0 and becomes 1 GB.
    for (const Case &c : cases)
        EXPECT_EQ(MonitorTexts::byteCount(c.bytes, network, false), QString::fromUtf8(c.text))
            << c.bytes;
}

TEST_F(MonitorTextsTest, ByteCountsWithEveryUnit)
{
    struct Case
    {
        std::int64_t bytes;
        const char *text;
    } cases[] = {
        {0, "Zero KB"},
        {1, "1 byte"},
        {512, "512 bytes"},
        {999, "999 bytes"},
        {1000, "1 KB"},
        {500'000'000'000, "500 GB"},
        {125'000'000'000, "125 GB"},
        {1'999'999'999'999, "2 TB"},
        {3'210'000'000'000'000, "3.21 PB"},
        {std::numeric_limits<std::int64_t>::max(), "9.22 EB"},
        {-1'500'000, "-1.5 MB"},
    };
    // With the default units, zero is spelled "Zero KB" while 1 to 999 stay in bytes, singular for
    // one. 1,999,999,999,999 is 1999.999999999 GB, which is 2000.00 at two decimals, so it moves
    // up to 2 TB.
    for (const Case &c : cases)
        EXPECT_EQ(MonitorTexts::byteCount(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
    EXPECT_EQ(MonitorTexts::byteCount(512, MonitorTexts::useBytes | MonitorTexts::useKB, false),
        QStringLiteral("512 bytes"));
    // With false as the third argument, zero is a numeral in the smallest allowed unit.
    EXPECT_EQ(MonitorTexts::byteCount(0, MonitorTexts::useAll, false), QStringLiteral("0 bytes"));
    // Only units larger than any 64-bit count, or none at all.
    EXPECT_EQ(MonitorTexts::byteCount(2'000'000'000'000'000'000, 0x0100), QStringLiteral("2 EB"));
    EXPECT_EQ(MonitorTexts::byteCount(5, 0x10000), QStringLiteral("5 bytes"));
}

TEST_F(MonitorTextsTest, ByteCountsFollowTheLocale)
{
    // German swaps the separators: a decimal comma and dot grouping.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(MonitorTexts::byteCount(1'234'567), QStringLiteral("1,2 MB"));
    EXPECT_EQ(MonitorTexts::byteCount(2'345'678'000'000, MonitorTexts::useKB | MonitorTexts::useGB),
        QStringLiteral("2.345,68 GB"));
}

TEST_F(MonitorTextsTest, DecimalGigabytesRoundHalvesToEven)
{
    EXPECT_EQ(MonitorTexts::decimalGigabytes(500'000'000'000), QStringLiteral("500"));
    // Unlike percent, halves go to the even neighbour here: 2.5 becomes 2 and 3.5 becomes 4.
    EXPECT_EQ(MonitorTexts::decimalGigabytes(2'500'000'000), QStringLiteral("2"));
    EXPECT_EQ(MonitorTexts::decimalGigabytes(3'500'000'000), QStringLiteral("4"));
    EXPECT_EQ(MonitorTexts::decimalGigabytes(4'000'000'000'000), QStringLiteral("4,000"));
    EXPECT_EQ(MonitorTexts::decimalGigabytes(0), QStringLiteral("0"));
}

TEST_F(MonitorTextsTest, HoursAndMinutesAbbreviated)
{
    const std::pair<std::int64_t, std::optional<QString>> cases[] = {
        {-60, std::nullopt},
        {0, std::nullopt},
        {59, std::nullopt},
        {60, QStringLiteral("1m")},
        {45 * 60 + 59, QStringLiteral("45m")},
        {125 * 60, QStringLiteral("2h 5m")},
        {3 * 3600, QStringLiteral("3h")},
        {1000 * 3600 + 60, QStringLiteral("1,000h 1m")},
        {std::numeric_limits<std::int64_t>::max(), QStringLiteral("2,562,047,788,015,215h 30m")},
    };
    // Spans under a minute, including negative ones, give no text. Seconds are dropped, not
    // rounded, and a zero minute part is left out. The int64 maximum is 2,562,047,788,015,215
    // hours with 1,807 seconds over, which is 30 whole minutes.
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(MonitorTexts::hoursMinutes(seconds), text) << seconds;
}
