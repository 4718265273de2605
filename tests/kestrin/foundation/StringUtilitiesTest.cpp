/*
 * Tests the Strings helpers as tables of inputs and expected outputs. It covers locale-dependent
 * ellipsis and truncation, zero padding, text transforms, search normalisation, hex and boolean
 * parsing, numbered name variants with bounds checks, JSON string arrays, fixed word lists, random
 * generators and constants. Most functions take an explicit QLocale, but the parameterless
 * ellipsis follows QLocale::setDefault, which this file changes for the whole process.
 */
#include "Kestrin/foundation/StringUtilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using kestrin::Strings;

namespace {

TEST(StringUtilities, EllipsisByLocale)
{
    // German in Germany puts a no-break space before the ellipsis character. Swiss German is only
    // checked to be two characters long, and English and the C locale use the bare character.
    EXPECT_EQ(Strings::localizedEllipsis(QLocale(QLocale::German, QLocale::Germany)),
        QStringLiteral("\u00A0\u2026"));
    EXPECT_EQ(Strings::localizedEllipsis(QLocale(QLocale::German, QLocale::Switzerland)).size(), 2);
    EXPECT_EQ(Strings::localizedEllipsis(QLocale(QLocale::English, QLocale::UnitedStates)),
        QStringLiteral("\u2026"));
    EXPECT_EQ(Strings::localizedEllipsis(QLocale::c()), QStringLiteral("\u2026"));
    // The default locale is process-wide; the test sets it back to English last, so tests run
    // after it see English.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(Strings::ellipsis(), QStringLiteral("\u00A0\u2026"));
    QLocale::setDefault(QLocale(QLocale::English));
    EXPECT_EQ(Strings::ellipsis(), QStringLiteral("\u2026"));
}

TEST(StringUtilities, TruncationAndPaddingCountCharactersAsReadersDo)
{
    const QLocale en(QLocale::English);
    struct Case
    {
        QString text;
        qsizetype length;
        QString expected;
    };
    // Truncation keeps that many reader-visible characters and then adds the ellipsis. A length at
    // or above the text size returns the text unchanged, zero or negative leaves only the
    // ellipsis, and empty text stays empty even for a negative length.
    const Case truncations[] = {
        {"abcdefghij", 4, "abcd\u2026"},
        {"abcdefghij", 10, "abcdefghij"},
        {"abcdefghij", 11, "abcdefghij"},
        {"abcdefghij", 0, "\u2026"},
        {"abcdefghij", -3, "\u2026"},
        {"", -1, ""},
        // A flag and an accented letter are one character each.
        {QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"
                           "e\xCC\x81xy"),
            2,
            QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"
                              "e\xCC\x81")
                + "\u2026"},
    };
    for (const auto &c : truncations)
        EXPECT_EQ(Strings::truncated(c.text, c.length, en), c.expected) << c.text.toStdString();
    // The appended ellipsis follows the given locale, not the default one.
    EXPECT_EQ(Strings::truncated("abcdefghij", 4, QLocale(QLocale::German)), "abcd\u00A0\u2026");

    // Padding reaches at least the width and never cuts digits. A negative width leaves the text
    // as is, and empty text becomes all zeros.
    EXPECT_EQ(Strings::zeroPadded("7", 3), "007");
    EXPECT_EQ(Strings::zeroPadded("1234", 3), "1234");
    EXPECT_EQ(Strings::zeroPadded("7", -2), "7");
    EXPECT_EQ(Strings::zeroPadded("", 2), "00");
}

TEST(StringUtilities, Transforms)
{
    struct Case
    {
        QString (*transform)(const QString &);
        QString input;
        QString expected;
    };
    // Spaces go before each upper-case letter, non-ASCII ones included, but never at the very
    // start. Spaces go before every digit, not just the first. File names lose slashes, reserved
    // punctuation, control and zero-width characters, turn dots into spaces and are trimmed, so "
    // a/b:c.txt " becomes "abc txt".
    const Case cases[] = {
        {Strings::spacedBeforeUppercase, "helloWorldAgain", "hello World Again"},
        {Strings::spacedBeforeUppercase, "HelloWorld", "Hello World"},
        {Strings::spacedBeforeUppercase, "", ""},
        {Strings::spacedBeforeUppercase, QString::fromUtf8("\xC3\xA4\xC3\x84"),
            QString::fromUtf8("\xC3\xA4 \xC3\x84")},
        {Strings::spacedBeforeDigits, "item42", "item 4 2"},
        {Strings::spacedBeforeDigits, "42", "4 2"},
        {Strings::sanitizedFileName, " a/b:c.txt ", "abc txt"},
        {Strings::sanitizedFileName, "a\\b*c?d\"e<f>g|h", "abcdefgh"},
        {Strings::sanitizedFileName, "line\nbreak\ttab", "linebreaktab"},
        {Strings::sanitizedFileName, QString::fromUtf8("zero\xE2\x80\x8Bwidth"), "zerowidth"},
        // U+1F600 was assigned after Unicode 3.2; U+00E9 long before.
        {Strings::sanitizedFileName, QString::fromUtf8("smile\xF0\x9F\x98\x80 caf\xC3\xA9"),
            QString::fromUtf8("smile caf\xC3\xA9")},
        {Strings::lowercasedFirstLetter, "Hello World", "hello World"},
        {Strings::lowercasedFirstLetter, "", ""},
        {Strings::lowercasedFirstLetter, QString::fromUtf8("\xC3\x84pfel"),
            QString::fromUtf8("\xC3\xA4pfel")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.transform(c.input), c.expected) << c.input.toStdString();
}

TEST(StringUtilities, SearchNormalizationFoldsCaseDiacriticsAndWidth)
{
    const QLocale en(QLocale::English);
    // Normalisation trims the ends, drops the trailing newline, lower-cases, strips accents and
    // turns dots into spaces.
    EXPECT_EQ(
        Strings::searchNormalized(QString::fromUtf8("  Cr\xC3\xA8me Br\xC3\xBBl\xC3\xA9\n"), en),
        QString::fromUtf8("creme brule"));
    EXPECT_EQ(Strings::searchNormalized("file.name.TXT", en), "file name txt");
    // Full-width letters and digits become ordinary ones.
    EXPECT_EQ(
        Strings::searchNormalized(QString::fromUtf8("\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\x91"), en),
        "ab1");
    // The sharp s expands to two letters, so the result is longer than the input.
    EXPECT_EQ(Strings::searchNormalized(QString::fromUtf8("Stra\xC3\x9F"
                                                          "e"),
                  en),
        "strasse");
    EXPECT_EQ(Strings::searchNormalized("", en), "");
    // The Turkish capital I lower-cases to a dotless i in Turkish.
    EXPECT_EQ(
        Strings::searchNormalized("I", QLocale(QLocale::Turkish)), QString::fromUtf8("\xC4\xB1"));
}

TEST(StringUtilities, Parsing)
{
    struct HexCase
    {
        QString text;
        std::optional<qint64> expected;
    };
    // Hex parsing accepts an optional sign but no prefix or surrounding space, and covers the full
    // qint64 range including the minimum. One past the maximum gives nothing instead of wrapping.
    const HexCase hex[] = {
        {"ff", 255},
        {"FF", 255},
        {"-1a", -26},
        {"+10", 16},
        {"", std::nullopt},
        {"xyz", std::nullopt},
        {"0x10", std::nullopt},
        {"-", std::nullopt},
        {" 1", std::nullopt},
        {"7fffffffffffffff", std::numeric_limits<qint64>::max()},
        {"-8000000000000000", std::numeric_limits<qint64>::min()},
        {"8000000000000000", std::nullopt},
    };
    for (const auto &c : hex)
        EXPECT_EQ(Strings::hexadecimalValue(c.text), c.expected) << c.text.toStdString();

    // isHexadecimal needs at least one character, and every character must be a hex digit.
    EXPECT_TRUE(Strings::isHexadecimal("aF09"));
    EXPECT_FALSE(Strings::isHexadecimal(""));
    EXPECT_FALSE(Strings::isHexadecimal("0x1"));
    EXPECT_FALSE(Strings::isHexadecimal("ab "));

    // The cases fit this reading: skip leading spaces, an optional sign and leading zeros, then
    // the value is true on Y, T or a digit 1–9. So "000" and "x1" are false while "9x" and "-1"
    // are true.
    for (const char *yes : {"YES", "yes", "true", "T", "1", "  +007", "9x", "-1"})
        EXPECT_TRUE(Strings::boolValue(QString::fromLatin1(yes))) << yes;
    for (const char *no : {"", "no", "false", "0", "000", " ", "N", "x1"})
        EXPECT_FALSE(Strings::boolValue(QString::fromLatin1(no))) << no;
}

TEST(StringUtilities, NumberedVariantsHandleBadBounds)
{
    // Both bounds are inclusive and truncated toward zero, so 1.9..2.7 gives 1 and 2. A negative
    // number keeps its minus after the dash. A reversed range, NaN or an infinite bound gives an
    // empty list, and a huge range is capped at kMaxVariants.
    EXPECT_EQ(Strings::numberedVariants("tile", 1, 3), QStringList({"tile-1", "tile-2", "tile-3"}));
    EXPECT_EQ(Strings::numberedVariants("tile", 1.9, 2.7), QStringList({"tile-1", "tile-2"}));
    EXPECT_EQ(Strings::numberedVariants("t", -1.5, 0), QStringList({"t--1", "t-0"}));
    EXPECT_TRUE(Strings::numberedVariants("t", 3, 1).isEmpty());
    EXPECT_TRUE(Strings::numberedVariants("t", std::nan(""), 3).isEmpty());
    EXPECT_TRUE(Strings::numberedVariants("t", 0, INFINITY).isEmpty());
    EXPECT_EQ(Strings::numberedVariants("t", 0, 1e300).size(), Strings::kMaxVariants);
    // Both bounds lie beyond the qint64 maximum of about 9.22e18, yet exactly one name comes back.
    EXPECT_EQ(Strings::numberedVariants("t", 9.3e18, 9.4e18).size(), 1);
}

TEST(StringUtilities, JsonLists)
{
    // The round trip keeps embedded quotes and non-ASCII text. An empty array gives an empty list,
    // while mixed element types, an object or invalid text give nothing.
    const QStringList list {"a", "b \"c\"", QString::fromUtf8("\xC3\xA4")};
    const auto data = Strings::jsonData(list);
    ASSERT_TRUE(data);
    EXPECT_EQ(Strings::jsonStringArray(*data), list);
    EXPECT_EQ(Strings::jsonStringArray("[]"), QStringList());
    EXPECT_FALSE(Strings::jsonStringArray("[1, \"a\"]"));
    EXPECT_FALSE(Strings::jsonStringArray("{\"a\": 1}"));
    EXPECT_FALSE(Strings::jsonStringArray("not json"));
}

TEST(StringUtilities, RandomGenerators)
{
    // The word lists have fixed sizes and ends. A non-positive letter count returns the literal
    // "randomString".
    EXPECT_EQ(Strings::syllables().size(), 40);
    EXPECT_EQ(Strings::syllables().first(), "wa");
    EXPECT_EQ(Strings::syllables().last(), "nu");
    EXPECT_EQ(Strings::quotes().size(), 15);
    EXPECT_EQ(Strings::randomHexLetters(0), "randomString");
    EXPECT_EQ(Strings::randomHexLetters(-4), "randomString");
    const QString letters = Strings::randomHexLetters(4);
    EXPECT_EQ(letters.size(), 4);
    for (const QChar c : letters)
        EXPECT_TRUE(c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    // Fifty draws check that each name is 2 to 16 characters long and starts upper-case.
    for (int i = 0; i < 50; ++i) {
        const QString name = Strings::randomSyllableName();
        EXPECT_GE(name.size(), 2);
        EXPECT_LE(name.size(), 16);
        EXPECT_TRUE(name.at(0).isUpper());
    }
    EXPECT_EQ(Strings::randomSyllableName(7).size(), 6); // 3 syllables
    // Arguments below 2 give empty text.
    EXPECT_EQ(Strings::randomSyllableName(-5), "");
    EXPECT_EQ(Strings::randomSyllableName(1), "");
    EXPECT_TRUE(Strings::quotes().contains(Strings::randomQuote()));
}

TEST(StringUtilities, Constants)
{
    // isIllegalCharacter rejects a code point assigned after Unicode 3.2 and one never assigned,
    // and accepts plain ASCII.
    EXPECT_EQ(Strings::lengthUnits(), QStringList({"px", "pt", "em", "rem", "vw", "vh", "%"}));
    EXPECT_EQ(Strings::timesSign, Strings::multiplicationSign);
    EXPECT_EQ(Strings::commandKeySymbolC, QStringLiteral("\u2318"));
    EXPECT_TRUE(Strings::isIllegalCharacter(0x1F600));
    EXPECT_FALSE(Strings::isIllegalCharacter(U'a'));
    EXPECT_TRUE(Strings::isIllegalCharacter(0x0378)); // never assigned
}

} // namespace
