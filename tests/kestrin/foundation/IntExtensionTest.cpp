/*
 * Tests IntExtension's static helpers. These map a key code through a key code table to an X key
 * code and ask a keyboard layout for its text, logging a fault when no layout data exists. They
 * also format 64-bit integers, test parity, and multiply with an overflow check. ScriptedLayout
 * stands in for the keyboard layout, answering from its texts map and recording each X key code it
 * is asked for.
 */
#include "Kestrin/foundation/IntExtension.h"

#include "platform/desktop/KeyboardLayout.h"
#include "platform/testing/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

using kestrin::IntExtension;

namespace {

// A layout that types what the test says, by X key code.
class ScriptedLayout final : public platform::KeyboardLayout
{
public:
    bool isAvailable() const override { return true; }
    std::optional<QString> textForKeyCode(std::uint8_t xKeyCode) const override
    {
        asked.push_back(xKeyCode);
        const auto it = texts.find(xKeyCode);
        return it == texts.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    std::map<std::uint8_t, QString> texts;
    // Mutable because textForKeyCode is const yet has to record every query.
    mutable std::vector<std::uint8_t> asked;
};

} // namespace

TEST(IntExtension, CharacterForKeyCodeGoesThroughTheKeyCodeTable)
{
    ScriptedLayout layout;
    layout.texts[38] = QStringLiteral("q"); // the A position types q on an AZERTY layout
    // Key code 0x00 reaches the layout as X key code 38, which is the only code asked for.
    EXPECT_EQ(IntExtension::characterForKeyCode(0x00, layout), QStringLiteral("q"));
    EXPECT_EQ(layout.asked, std::vector<std::uint8_t> {38});
    EXPECT_FALSE(IntExtension::characterForKeyCode(0x38, layout)) << "Shift types nothing";
    layout.asked.clear();
    // 200 has no X position in the table, so the lookup fails before the layout is consulted.
    EXPECT_FALSE(IntExtension::characterForKeyCode(200, layout));
    EXPECT_TRUE(layout.asked.empty()) << "a code without an X position is not asked for";
}

TEST(IntExtension, WithoutALayoutTheFaultIsLogged)
{
    platform::testing::LogCapture log;
    platform::NullKeyboardLayout none;
    EXPECT_FALSE(IntExtension::characterForKeyCode(0x00, none));
    EXPECT_EQ(log.messages(QStringLiteral("extension Int"), platform::LogLevel::Fault),
        QStringList {QStringLiteral("Unable to get keyboard layout data.")});
}

TEST(IntExtension, Texts)
{
    EXPECT_EQ(IntExtension::hexText(255), QStringLiteral("ff"));
    EXPECT_EQ(IntExtension::hexText(-255), QStringLiteral("-ff"));
    // The most negative int64 has no positive counterpart, yet it still prints as a sign followed
    // by its magnitude.
    EXPECT_EQ(IntExtension::hexText(std::numeric_limits<std::int64_t>::min()),
        QStringLiteral("-8000000000000000"));
    EXPECT_EQ(IntExtension::zeroPaddedText(7, 3), QStringLiteral("007"));
    EXPECT_EQ(IntExtension::zeroPaddedText(1234, 2), QStringLiteral("1234"));
    // The width counts the sign, so -7 padded to 3 gives "-07". A longer number is never cut, as
    // 1234 at width 2 shows.
    EXPECT_EQ(IntExtension::zeroPaddedText(-7, 3), QStringLiteral("-07"));
    EXPECT_EQ(IntExtension::dividedByThousandText(1500), QStringLiteral("1.50"));
    EXPECT_EQ(IntExtension::dividedByMillionText(2500000), QStringLiteral("2.50"));
    EXPECT_EQ(IntExtension::dividedByBillionText(1000000000), QStringLiteral("1.00"));
    EXPECT_EQ(IntExtension::gibibytesText(1073741824), QStringLiteral("1.0"));
    // 1610612736 bytes is 1.5 GiB, which the whole-number text rounds up to 2.
    EXPECT_EQ(IntExtension::gibibytesWholeText(1610612736), QStringLiteral("2"));
    EXPECT_FLOAT_EQ(IntExtension::gibibytes(536870912), 0.5f);
}

TEST(IntExtension, OddnessFollowsTheTruncatingRemainder)
{
    EXPECT_TRUE(IntExtension::isOdd(3));
    // In C++, -3 % 2 is -1 rather than 1, so -3 does not count as odd.
    EXPECT_FALSE(IntExtension::isOdd(-3));
    EXPECT_FALSE(IntExtension::isOdd(0));
    EXPECT_FALSE(IntExtension::isOdd(4));
}

TEST(IntExtension, ProductsThatDoNotFitGiveNothing)
{
    EXPECT_EQ(IntExtension::timesThousand(-12), -12000);
    EXPECT_EQ(IntExtension::timesMillion(9), 9000000);
    EXPECT_EQ(IntExtension::timesThousand(9223372036854775LL), 9223372036854775000LL);
    // 9223372036854775 × 1000 still fits under the int64 maximum of 9223372036854775807. One more
    // gives 9223372036854776000, which does not fit, so the result is empty.
    EXPECT_FALSE(IntExtension::timesThousand(9223372036854776LL));
    EXPECT_FALSE(IntExtension::timesMillion(std::numeric_limits<std::int64_t>::min()));
}

TEST(IntExtension, GibibyteFormatsTakeOneFloatOnly)
{
    const std::int64_t gib = 1073741824;
    EXPECT_EQ(
        IntExtension::gibibytesText(gib, QStringLiteral("%.2f GB")), QStringLiteral("1.00 GB"));
    EXPECT_EQ(
        IntExtension::gibibytesText(gib, QStringLiteral("%5.1f%%")), QStringLiteral("  1.0%"));
    // Each of these yields no text: a non-float or write-back conversion, two conversions, none,
    // an unfinished one, an oversized width, or a star width. The accepted "%%" is a literal
    // percent sign.
    for (const char *bad : {"%s", "%n", "%.1f %.1f", "no number", "%d", "%.1", "%99999.1f", "%*f"})
        EXPECT_FALSE(IntExtension::gibibytesText(gib, QString::fromLatin1(bad))) << bad;
}
