/*
 * Tests string lookup in Lindra's localization tables, the strings-file parser behind it and the
 * search for the library's resource bundle. The LindraLookup fixture writes English and German
 * tables into a temporary bundle, and LibraryBundleScope makes that bundle the library bundle for
 * each test, so localized() reads those files. A lookup that finds nothing returns the key with
 * "___not_localized" appended. Other tests check the raw table names, the show-non-localized
 * switch in user defaults, the candidate order of locateLibraryResources, and the syntax
 * StringsTable::parse accepts or rejects.
 */
#include "LibraryBundleFixture.h"

#include "Kestrin/foundation/StringsTable.h"

#include "platform/UserDefaults.h"
#include "platform/testing/LogCapture.h"

#include <gtest/gtest.h>

using kestrin::Lindra;
using kestrin::localized;
using Table = kestrin::Lindra::LocalizationTable;
using kestrintest::LibraryBundleScope;
using kestrintest::TemporaryBundle;

namespace {

// The fixture lets each test tell which table answered. "both" sits in the English common and app
// tables with different values, "shared" is only in common, and "own" is only in the app table.
class LindraLookup : public ::testing::Test
{
protected:
    LindraLookup()
    {
        lib.table("en", "CommonLocalizable",
            "\"shared\" = \"Shared (en)\";\n\"both\" = \"Common both\";\n");
        lib.table("en", "LumaroLocalizable",
            "/* app */\n\"both\" = \"App both\";\n\"own\" = \"Own (en)\";\n");
        lib.table("de", "CommonLocalizable", "\"shared\" = \"Gemeinsam\";\n");
        lib.table("de", "LumaroLocalizable", "\"own\" = \"Eigen\";\n");
    }

    TemporaryBundle lib;
    // Declared after lib so the bundle exists when the scope is built from it. Members are
    // destroyed in reverse order, so the scope ends before lib is destroyed.
    LibraryBundleScope scope {lib.bundle()};
};

// Traced order: "own" is found in the app table. "both" is in both tables and the app table wins.
// "shared" falls through to common. "missing_Key" is in neither, and the marker keeps the key's
// case as given.
TEST_F(LindraLookup, ChosenTableThenCommonTableThenMarker)
{
    EXPECT_EQ(localized("own", Table::lumaro), "Own (en)");
    EXPECT_EQ(localized("both", Table::lumaro), "App both");
    EXPECT_EQ(localized("shared", Table::lumaro), "Shared (en)");
    EXPECT_EQ(localized("missing_Key", Table::lumaro), "missing_Key___not_localized");
    // A table without a file falls back to the common table as well.
    EXPECT_EQ(localized("shared", Table::panefold), "Shared (en)");
}

// Common is the end of the chain: "own" exists in the app table, yet a common lookup for it gives
// the marker.
TEST_F(LindraLookup, CommonTableNeverConsultsAnotherTable)
{
    EXPECT_EQ(localized("both", Table::common), "Common both");
    EXPECT_EQ(localized("own", Table::common), "own___not_localized");
}

// Only de.lproj exists, yet "de-CH" is answered in German, so a regional tag reaches its base
// language. "fr" has no lproj, so English answers.
TEST_F(LindraLookup, CurrentLanguageFollowsThePreferredLanguages)
{
    Lindra::setPreferredLanguagesForTesting({"de-CH", "en"});
    EXPECT_EQ(localized("shared", Table::common), "Gemeinsam");
    // Missing in German: the base and development localisations answer.
    EXPECT_EQ(localized("both", Table::common), "Common both");
    Lindra::setPreferredLanguagesForTesting({"fr"});
    EXPECT_EQ(localized("shared", Table::common), "Shared (en)");
}

// An explicit language picks that lproj for the chosen table. When the key is missing there, the
// fallback is the common table of the current language, not the German common table.
TEST_F(LindraLookup, ExplicitLanguageUsesThatLprojAndFallsBackInTheCurrentLanguage)
{
    EXPECT_EQ(
        localized("shared", Table::common, std::nullopt, {}, QStringLiteral("de")), "Gemeinsam");
    EXPECT_EQ(localized("own", Table::lumaro, std::nullopt, {}, QStringLiteral("de")), "Eigen");
    // Not in the German app table: the common table of the process's language (English).
    EXPECT_EQ(
        localized("both", Table::lumaro, std::nullopt, {}, QStringLiteral("de")), "Common both");
    EXPECT_EQ(localized("nowhere", Table::lumaro, std::nullopt, {}, QStringLiteral("de")),
        "nowhere___not_localized");
}

// "fr" has no lproj, and each other entry is a path piece, empty or contains a slash. Each one is
// refused with the marker rather than read as a folder.
TEST_F(LindraLookup, LanguageWithoutLprojOrNotALanguageTagGivesTheMarker)
{
    for (const QString &language :
        {QStringLiteral("fr"), QStringLiteral("../en"), QStringLiteral("en/.."), QStringLiteral(""),
            QStringLiteral("en.lproj/x"), QStringLiteral("/tmp")}) {
        SCOPED_TRACE(language.toStdString());
        EXPECT_EQ(localized("shared", Table::common, std::nullopt, {}, language),
            "shared___not_localized");
    }
}

// A passed bundle replaces the library bundle for both the chosen table and the common fallback.
// An explicit language's lproj is still looked up in the library bundle. So "de" finds no German
// "both" and falls back to the other bundle, while the other bundle's "it" is never read.
TEST_F(LindraLookup, PassedBundleGivesTheFallbackWhileTheLanguageComesFromTheLibrary)
{
    TemporaryBundle other(QStringLiteral("Other"));
    other.table("en", "CommonLocalizable", "\"both\" = \"Other common\";\n");
    other.table("en", "LumaroLocalizable", "\"own\" = \"Other own\";\n");
    other.table("it", "CommonLocalizable", "\"shared\" = \"Condiviso\";\n");

    EXPECT_EQ(localized("own", Table::lumaro, other.bundle()), "Other own");
    EXPECT_EQ(localized("both", Table::lumaro, other.bundle()), "Other common");
    // German comes from the library bundle; the fallback from the passed one.
    EXPECT_EQ(
        localized("both", Table::lumaro, other.bundle(), {}, QStringLiteral("de")), "Other common");
    // The passed bundle's own "it.lproj" is never asked.
    EXPECT_EQ(localized("shared", Table::common, other.bundle(), {}, QStringLiteral("it")),
        "shared___not_localized");
}

// fromRaw needs the full name with exact case. The loop checks that rawValue and fromRaw
// round-trip for each entry in kTables.
TEST(LindraTable, RawValuesMatchExactly)
{
    EXPECT_EQ(Lindra::fromRaw("LumaroLocalizable"), Table::lumaro);
    EXPECT_EQ(Lindra::fromRaw("CommonLocalizable"), Table::common);
    EXPECT_EQ(Lindra::fromRaw("PanefoldLocalizable"), Table::panefold);
    EXPECT_EQ(Lindra::fromRaw("commonlocalizable"), std::nullopt);
    EXPECT_EQ(Lindra::fromRaw("Common"), std::nullopt);
    for (const auto &entry : Lindra::kTables)
        EXPECT_EQ(Lindra::fromRaw(Lindra::rawValue(entry.table)), entry.table);
}

// The switch is stored under "NSShowNonLocalizedStrings". Each call logs one line in the "Lindra"
// category with the value quoted.
TEST(LindraTable, ShowNonLocalizedStringsWritesTheSwitchAndLogs)
{
    platform::UserDefaults defaults;
    platform::testing::LogCapture log;
    Lindra::showNonLocalizedStrings(defaults, true);
    EXPECT_EQ(defaults.boolean("NSShowNonLocalizedStrings"), true);
    Lindra::showNonLocalizedStrings(defaults, false);
    EXPECT_EQ(defaults.boolean("NSShowNonLocalizedStrings"), false);
    EXPECT_EQ(log.messages("Lindra"),
        QStringList({"showNonLocalizedStrings 'true'", "showNonLocalizedStrings 'false'"}));
}

// Candidates are tried in order. The empty path and the missing folder are skipped, and of two
// folders holding a bundle the first wins. The result is compared in canonical form, so a
// symlinked temp path still matches.
TEST(LibraryResourcesLocation, FirstCandidateHoldingTheBundleWins)
{
    TemporaryBundle first, second;
    const QString empty = QDir::tempPath() + QStringLiteral("/does-not-exist-kestrin");
    auto found
        = kestrin::locateLibraryResources({QString(), empty, first.folder(), second.folder()});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path(), QFileInfo(first.path()).canonicalFilePath());
    EXPECT_FALSE(kestrin::locateLibraryResources({empty}));
}

// One parse case: a label for SCOPED_TRACE, the raw bytes, and the exact key-to-value map
// expected.
struct ParseCase
{
    const char *name;
    QByteArray input;
    QHash<QString, QString> expected;
};

TEST(StringsTableParse, AcceptsTheClassicSyntax)
{
    const ParseCase cases[] = {
        {"plain", "\"a\" = \"b\";", {{"a", "b"}}},
        {"comments", "/* c */ \"a\" = \"b\"; // tail\n// line\n\"c\"=\"d\";",
            {{"a", "b"}, {"c", "d"}}},
        {"escapes", R"("k" = "line\nnext \"q\" \\ \u00e9";)",
            {{"k", "line\nnext \"q\" \\ \u00e9"}}},
        {"unquoted", "key = value;", {{"key", "value"}}},
        {"lone key", "\"x\";", {{"x", "x"}}},
        {"utf8 bom", "\xEF\xBB\xBF\"a\" = \"\xC3\xA4\";", {{"a", QString::fromUtf8("\xC3\xA4")}}},
        {"empty", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto table = kestrin::StringsTable::parse(c.input);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->entries(), c.expected);
    }
    // UTF-16 with a byte-order mark, as older tables are saved.
    QByteArray utf16("\xFF\xFE");
    const QString text = QStringLiteral("\"a\" = \"\u00fc\";");
    // Two bytes for each UTF-16 code unit of the text follow the FF FE mark.
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    const auto table = kestrin::StringsTable::parse(utf16);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->value("a"), QStringLiteral("\u00fc"));
}

TEST(StringsTableParse, RejectsBrokenTablesWithALine)
{
    for (const QByteArray &input :
        {QByteArray("\"a\" = \"b\""), QByteArray("\"a\" \"b\";"), QByteArray("\"a\" = \"b;"),
            QByteArray("/* open"), QByteArray("\"a\" = \"\\u12\";"), QByteArray("\"a\" = ;")}) {
        SCOPED_TRACE(input.toStdString());
        QString error;
        EXPECT_FALSE(kestrin::StringsTable::parse(input, &error));
        EXPECT_TRUE(error.startsWith("line 1:")) << error.toStdString();
    }
}

// Overwrites the fixture's English app table with one lacking its semicolon. The broken table
// counts as absent, so "own" gives the marker, while the common fallback still answers "shared".
TEST_F(LindraLookup, AMalformedTableCountsAsMissing)
{
    lib.table("en", "LumaroLocalizable", "\"own\" = \"broken\"");
    EXPECT_EQ(localized("own", Table::lumaro), "own___not_localized");
    EXPECT_EQ(localized("shared", Table::lumaro), "Shared (en)");
}

} // namespace
