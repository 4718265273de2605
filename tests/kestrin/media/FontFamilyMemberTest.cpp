/*
 * Tests font family members, each a named face with a PostScript name, weight and traits. The
 * tests cover the fixed catalog of families and faces, reading a font manager's per-family entries
 * into members, equality and hashing, JSON encoding and decoding with its error messages, and
 * resolving a member to a font. Most tests use a fake manager that supplies fake system, rounded,
 * serif and menu families. A fixture instead builds a real fontconfig manager from a private
 * configuration over the DejaVu files. That configuration adds a sans-serif fallback for unknown
 * families and, when asked, aliases the rounded design to DejaVu Sans Mono. The last tests cover
 * fontconfig's weight scale and a manager built from an unreadable configuration.
 */
#include "Kestrin/media/FontFamilyMember.h"
#include "platform/desktop/FontconfigFontManager.h"
#include "platform/testing/FakeFontManager.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using kestrin::FontFamilyMember;
using kestrin::FontLookup;
using platform::FontManager;
using platform::testing::FakeFontManager;

namespace {

TEST(FontFamilyMember, FamilyNamesAreThirtySortedFamilies)
{
    const QStringList names = FontFamilyMember::familyNames();
    ASSERT_EQ(names.size(), 30);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // The list is sorted by plain string order, so "Andale Mono" precedes "Apple Chancery" because
    // 'n' < 'p'.
    EXPECT_LT(names.indexOf(QStringLiteral("Andale Mono")),
        names.indexOf(QStringLiteral("Apple Chancery")));
    EXPECT_LT(
        names.indexOf(QStringLiteral("Bodoni 72")), names.indexOf(QStringLiteral("Bradley Hand")));
    // The system family is kept apart from the thirty listed families.
    EXPECT_FALSE(names.contains(FontFamilyMember::systemFamily()));
}

TEST(FontFamilyMember, SystemDesignsListFourMembersWithoutMedium)
{
    FakeFontManager fonts;
    for (const QString &family : {FontFamilyMember::systemFamily(),
             FontFamilyMember::systemRoundedFamily(), FontFamilyMember::systemSerifFamily()}) {
        // Each of the three system designs yields four faces. None of them is a ".medium" face,
        // even though a system medium face exists in the catalog.
        const auto members = FontFamilyMember::members(family, fonts);
        ASSERT_EQ(members.size(), 4) << qPrintable(family);
        for (const auto &member : members) {
            EXPECT_EQ(member.familyName, family);
            EXPECT_FALSE(member.postScriptName.endsWith(QStringLiteral(".medium")));
        }
    }
    // The system family's list starts at its light face, and the serif list ends at its heavy
    // face.
    EXPECT_EQ(FontFamilyMember::members(FontFamilyMember::systemFamily(), fonts).first(),
        FontFamilyMember::systemLight());
    EXPECT_EQ(FontFamilyMember::members(FontFamilyMember::systemSerifFamily(), fonts).last(),
        FontFamilyMember::systemSerifHeavy());
}

TEST(FontFamilyMember, EntriesThatAreNotFourTypedValuesAreSkipped)
{
    FakeFontManager fonts;
    // Each entry is a list of values. Only those with exactly four values of the types name, name,
    // integer weight and integer traits become members. Here only the first and last entries
    // qualify.
    fonts.families[QStringLiteral("Futura")] = {
        {QStringLiteral("Futura-Medium"), QStringLiteral("Medium"), 6, 0},
        {QStringLiteral("Futura-Three"), QStringLiteral("Three"), 5}, // three values
        {QStringLiteral("Futura-Five"), QStringLiteral("Five"), 5, 0, 0}, // five values
        {QStringLiteral("Futura-Real"), QStringLiteral("Real"), 5.5, 0}, // weight not an integer
        {QStringLiteral("Futura-Text"), QStringLiteral("Text"), QStringLiteral("5"), 0},
        {QStringLiteral("Futura-Flag"), QStringLiteral("Flag"), true, 0},
        {42, QStringLiteral("Number name"), 5, 0},
        {QStringLiteral("Futura-CondensedExtraBold"), QStringLiteral("Condensed ExtraBold"),
            qint64(11), qint64(66)},
    };
    const auto members = FontFamilyMember::members(QStringLiteral("Futura"), fonts);
    ASSERT_EQ(members.size(), 2);
    EXPECT_EQ(members[0],
        (FontFamilyMember {QStringLiteral("Futura"), QStringLiteral("Futura-Medium"),
            QStringLiteral("Medium"), 6, 0}));
    EXPECT_EQ(members[1], FontFamilyMember::futuraCondensedExtraBold());
    // An unknown family gives an empty list rather than an error.
    EXPECT_TRUE(FontFamilyMember::members(QStringLiteral("No Such Family"), fonts).isEmpty());
}

TEST(FontFamilyMember, EqualityAndHashLeaveTheShortNameOut)
{
    FontFamilyMember a = FontFamilyMember::monacoRegular();
    FontFamilyMember b = a;
    b.shortName = QStringLiteral("Something else");
    // Only the short name differs, so the members are equal and hash alike.
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    FontFamilyMember heavier = a;
    heavier.weight = 9;
    FontFamilyMember bold = a;
    bold.traits |= FontManager::kBoldTrait;
    EXPECT_NE(a, heavier);
    EXPECT_NE(a, bold);
    // a and b collapse into one entry, while the heavier and bold variants stay separate, giving
    // 3.
    QSet<FontFamilyMember> set {a, b, heavier, bold};
    EXPECT_EQ(set.size(), 3);
}

TEST(FontFamilyMember, JsonRoundTripKeepsTheShortName)
{
    const FontFamilyMember member = FontFamilyMember::futuraCondensedMedium();
    // Keys come out in alphabetical order, as the expected bytes below show.
    const QByteArray json = member.encoded();
    const auto decoded = FontFamilyMember::decode(json);
    ASSERT_TRUE(std::holds_alternative<FontFamilyMember>(decoded));
    const auto &back = std::get<FontFamilyMember>(decoded);
    EXPECT_EQ(back, member);
    // Equality ignores the short name, so it needs its own check to prove it survives the round
    // trip.
    EXPECT_EQ(back.shortName, member.shortName);
    EXPECT_EQ(json,
        QByteArray(R"({"familyName":"Futura","postScriptName":"Futura-CondensedMedium",)"
                   R"("shortName":"Condensed Medium","traits":64,"weight":6})"));
}

// decode returns either a member or an error message. Each case breaks one key. A missing key is
// named in the message, and a mistyped or fractional value gets a type message. The value 1e300
// has no fraction but is still rejected with the whole-number message.
TEST(FontFamilyMember, JsonMissingOrMistypedKeysFail)
{
    const struct
    {
        const char *json;
        const char *error;
    } cases[] = {
        {R"({"familyName":"A","postScriptName":"B","shortName":"C","weight":5})",
            "No value for key \"traits\"."},
        {R"({"postScriptName":"B","shortName":"C","weight":5,"traits":0})",
            "No value for key \"familyName\"."},
        {R"({"familyName":"A","postScriptName":1,"shortName":"C","weight":5,"traits":0})",
            "The value for key \"postScriptName\" is not a string."},
        {R"({"familyName":"A","postScriptName":"B","shortName":"C","weight":5.5,"traits":0})",
            "The value for key \"weight\" is not a whole number."},
        {R"({"familyName":"A","postScriptName":"B","shortName":"C","weight":"5","traits":0})",
            "The value for key \"weight\" is not a whole number."},
        {R"({"familyName":"A","postScriptName":"B","shortName":"C","weight":5,"traits":1e300})",
            "The value for key \"traits\" is not a whole number."},
        {R"([1])", "The data is not an object."},
    };
    for (const auto &c : cases) {
        const auto decoded = FontFamilyMember::decode(QByteArray(c.json));
        ASSERT_TRUE(std::holds_alternative<QString>(decoded)) << c.json;
        EXPECT_EQ(std::get<QString>(decoded), QString::fromUtf8(c.error)) << c.json;
    }
    // The weight is 2^53 + 1 below zero, which a double cannot hold exactly. Reading it back
    // unchanged shows the decoder keeps full integer precision.
    const auto ok = FontFamilyMember::decode(QByteArray(
        R"({"familyName":"A","postScriptName":"B","shortName":"C","weight":-9007199254740993,"traits":0})"));
    ASSERT_TRUE(std::holds_alternative<FontFamilyMember>(ok));
    EXPECT_EQ(std::get<FontFamilyMember>(ok).weight, -9007199254740993LL);
}

TEST(FontFamilyMember, SystemFacesMapToDesignAndWeight)
{
    FakeFontManager fonts;
    // Maps system faces to a design's family and a pixel weight. Medium draws as 400 on the plain
    // system design, but as 600 on the rounded design.
    const struct
    {
        const FontFamilyMember &member;
        const char *family;
        int weight;
    } cases[] = {
        {FontFamilyMember::systemLight(), "Fake System", 300},
        {FontFamilyMember::systemRegular(), "Fake System", 400},
        {FontFamilyMember::systemMedium(), "Fake System", 400}, // medium draws as regular
        {FontFamilyMember::systemBold(), "Fake System", 700},
        {FontFamilyMember::systemHeavy(), "Fake System", 800},
        {FontFamilyMember::systemRoundedMedium(), "Fake Rounded", 600}, // and rounded as semibold
        {FontFamilyMember::systemRoundedHeavy(), "Fake Rounded", 800},
        {FontFamilyMember::systemSerifLight(), "Fake Serif", 300},
        {FontFamilyMember::systemSerifBold(), "Fake Serif", 700},
    };
    for (const auto &c : cases) {
        const auto font = c.member.nsFont(17, fonts);
        ASSERT_TRUE(font) << qPrintable(c.member.postScriptName);
        EXPECT_EQ(font->family(), QString::fromLatin1(c.family));
        EXPECT_EQ(font->weight(), c.weight) << qPrintable(c.member.postScriptName);
        EXPECT_EQ(font->pixelSize(), 17);
    }
    // Any other name is a face looked up by its PostScript name.
    const auto arial = FontFamilyMember::arialRegular().nsFont(12, fonts);
    ASSERT_TRUE(arial);
    EXPECT_EQ(arial->family(), QStringLiteral("ArialMT"));
}

TEST(FontFamilyMember, FontFallsBackOnlyWhenADesignCannotBeApplied)
{
    FakeFontManager fonts;
    // While the rounded design is available, font() gives it directly.
    EXPECT_EQ(FontFamilyMember::systemRoundedBold().font(14, fonts).family(),
        QStringLiteral("Fake Rounded"));
    // Once the rounded design is marked unavailable, nsFont returns nothing. font() then falls
    // back to the plain system family at regular weight 400 and the requested size, and designs
    // still available stay unaffected.
    fonts.unavailableDesigns = {FontManager::Design::rounded};
    EXPECT_FALSE(FontFamilyMember::systemRoundedBold().nsFont(14, fonts));
    const QFont fallback = FontFamilyMember::systemRoundedBold().font(14, fonts);
    EXPECT_EQ(fallback.family(), QStringLiteral("Fake System"));
    EXPECT_EQ(fallback.weight(), 400);
    EXPECT_EQ(fallback.pixelSize(), 14);
    EXPECT_EQ(
        FontFamilyMember::systemSerifBold().font(14, fonts).family(), QStringLiteral("Fake Serif"));
    EXPECT_EQ(FontLookup::menuFont(fonts).family(), QStringLiteral("Fake Menu"));
}

// Real fontconfig over a private configuration: the DejaVu files and a rounded alias.
class FontconfigFonts : public ::testing::Test
{
protected:
    // The fixture skips when this directory's regular sans face is missing, so the tests depend on
    // the installed DejaVu package.
    static constexpr const char *kDejaVu = "/usr/share/fonts/truetype/dejavu";

    void SetUp() override
    {
        if (!QFileInfo::exists(QString::fromLatin1(kDejaVu) + QStringLiteral("/DejaVuSans.ttf")))
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
    }

    // Writes a configuration file into the temporary directory, under a separate name for each
    // flag. The fontconfig cache also goes there. EXPECT is used rather than ASSERT because
    // gtest's fatal assertions need a void function.
    std::unique_ptr<platform::FontconfigFontManager> manager(bool withRounded)
    {
        const QString file = m_dir.filePath(
            withRounded ? QStringLiteral("rounded.conf") : QStringLiteral("plain.conf"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                         "<fontconfig>\n<dir>";
        xml += kDejaVu;
        xml += "</dir>\n<cachedir>" + QFile::encodeName(m_dir.filePath(QStringLiteral("cache")))
            + "</cachedir>\n";
        // As desktops configure it: a family nobody has falls back to sans-serif.
        xml += "<match target=\"pattern\"><test qual=\"all\" name=\"family\" "
               "compare=\"not_eq\"><string>sans-serif</string></test><test qual=\"all\" "
               "name=\"family\" compare=\"not_eq\"><string>serif</string></test><edit "
               "name=\"family\" mode=\"append_last\"><string>sans-serif</string></edit>"
               "</match>\n";
        xml += "<alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer>"
               "</alias>\n<alias><family>serif</family><prefer><family>DejaVu Serif</family>"
               "</prefer></alias>\n";
        // The ui-rounded alias is written only for the rounded manager; the rounded-design test
        // compares both managers.
        if (withRounded)
            xml += "<alias><family>ui-rounded</family><prefer><family>DejaVu Sans Mono</family>"
                   "</prefer></alias>\n";
        xml += "</fontconfig>\n";
        f.write(xml);
        f.close();
        auto fonts = std::make_unique<platform::FontconfigFontManager>(file);
        EXPECT_TRUE(fonts->isValid());
        return fonts;
    }

    // Holds both configuration files and the cache, and is removed when the fixture is destroyed.
    QTemporaryDir m_dir;
};

TEST_F(FontconfigFonts, FamilyMembersCarryWeightsAndTraits)
{
    auto fonts = manager(true);
    const auto members = FontFamilyMember::members(QStringLiteral("DejaVu Sans"), *fonts);
    ASSERT_FALSE(members.isEmpty());
    const auto find = [&](const QString &ps) -> std::optional<FontFamilyMember> {
        for (const auto &m : members)
            if (m.postScriptName == ps)
                return m;
        return std::nullopt;
    };
    const auto book = find(QStringLiteral("DejaVuSans"));
    ASSERT_TRUE(book);
    EXPECT_EQ(book->shortName, QStringLiteral("Book"));
    // On the member scale, DejaVu's Book is weight 5 and Bold is weight 9.
    EXPECT_EQ(book->weight, 5);
    EXPECT_EQ(book->traits, 0);
    const auto bold = find(QStringLiteral("DejaVuSans-Bold"));
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->shortName, QStringLiteral("Bold"));
    EXPECT_EQ(bold->weight, 9);
    EXPECT_EQ(bold->traits, FontManager::kBoldTrait);
    const auto condensedOblique = find(QStringLiteral("DejaVuSansCondensed-Oblique"));
    ASSERT_TRUE(condensedOblique);
    // Both oblique and condensed are recorded as traits and combined in one mask.
    EXPECT_EQ(condensedOblique->traits, FontManager::kItalicTrait | FontManager::kCondensedTrait);

    // Sorted by weight first: the extra-light face leads, bold faces close the list.
    EXPECT_EQ(members.first().postScriptName, QStringLiteral("DejaVuSans-ExtraLight"));
    EXPECT_EQ(members.first().weight, 3);
    // Weights never fall along the list.
    for (qsizetype i = 1; i < members.size(); ++i)
        EXPECT_LE(members[i - 1].weight, members[i].weight);
    QSet<QString> names; // one entry per face
    for (const auto &m : members)
        names.insert(m.postScriptName);
    // No PostScript name appears twice, so each face is listed once.
    EXPECT_EQ(names.size(), members.size());

    const auto mono = FontFamilyMember::members(QStringLiteral("DejaVu Sans Mono"), *fonts);
    ASSERT_FALSE(mono.isEmpty());
    // Every face of the mono family carries the fixed-pitch trait.
    for (const auto &m : mono)
        EXPECT_TRUE(m.traits & FontManager::kFixedPitchTrait) << qPrintable(m.postScriptName);
    EXPECT_TRUE(FontFamilyMember::members(QStringLiteral("No Such Family"), *fonts).isEmpty());
}

TEST_F(FontconfigFonts, FacesByPostScriptNameAndWeight)
{
    auto fonts = manager(true);
    const FontFamilyMember bold {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVuSans-Bold"),
        QStringLiteral("Bold"), 9, 2};
    // Resolves by PostScript name to the exact face, with QFont's Bold weight and the requested
    // pixel size.
    const auto font = bold.nsFont(20, *fonts);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(font->styleName(), QStringLiteral("Bold"));
    EXPECT_EQ(font->weight(), QFont::Bold);
    EXPECT_EQ(font->pixelSize(), 20);
    // A face the desktop lacks gives its substitute, never nothing.
    const auto substitute = FontFamilyMember::chalkdusterRegular().nsFont(12, *fonts);
    ASSERT_TRUE(substitute);
    EXPECT_TRUE(substitute->family().startsWith(QStringLiteral("DejaVu")));

    // The family's face nearest weight 1: the extra-light, upright one.
    const auto lightest = FontLookup::family(QStringLiteral("DejaVu Sans"), 11, *fonts);
    ASSERT_TRUE(lightest);
    EXPECT_EQ(lightest->styleName(), QStringLiteral("ExtraLight"));
    EXPECT_EQ(lightest->style(), QFont::StyleNormal);
    const auto italicBold
        = fonts->font(QStringLiteral("DejaVu Serif"), FontManager::kItalicTrait, 9, 11);
    ASSERT_TRUE(italicBold);
    EXPECT_EQ(italicBold->styleName(), QStringLiteral("Bold Italic"));
    // Unlike a lookup by PostScript name, a family lookup for an unknown name returns nothing,
    // despite the fallback rule.
    EXPECT_FALSE(FontLookup::family(QStringLiteral("No Such Family"), 11, *fonts));
}

TEST_F(FontconfigFonts, RoundedDesignOnlyWhereTheAliasLeadsElsewhere)
{
    auto rounded = manager(true);
    const auto font = FontFamilyMember::systemRoundedMedium().nsFont(13, *rounded);
    ASSERT_TRUE(font);
    // With the alias, the rounded design resolves to the aliased family, and medium draws at
    // DemiBold, like the fake manager's 600.
    EXPECT_EQ(font->family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(font->weight(), QFont::DemiBold);
    const auto serif = FontFamilyMember::systemSerifRegular().nsFont(13, *rounded);
    ASSERT_TRUE(serif);
    EXPECT_EQ(serif->family(), QStringLiteral("DejaVu Serif"));

    auto plain = manager(false);
    // Without the alias, ui-rounded would only reach sans-serif through the fallback rule, and the
    // manager then reports that the design is unavailable.
    EXPECT_FALSE(FontFamilyMember::systemRoundedMedium().nsFont(13, *plain));
    EXPECT_TRUE(FontFamilyMember::systemRegular().nsFont(13, *plain));
    // font() falls back to the plain design at normal weight.
    EXPECT_EQ(FontFamilyMember::systemRoundedMedium().font(13, *plain).weight(), QFont::Normal);
}

TEST(FontconfigWeights, NamedWeightsAndTheNearestBetween)
{
    using M = platform::FontconfigFontManager;
    // Maps fontconfig's weight to the member scale, running from 2 to 11 with values outside the
    // range clamped. Between listed points the nearest one wins. For example, 150 is 30 from 180
    // and gives 8, while 140, equally far from 100 and 180, gives 6.
    const std::pair<double, int> cases[]
        = {{0, 2}, {40, 3}, {50, 4}, {55, 4}, {75, 5}, {80, 5}, {100, 6}, {140, 6}, {150, 8},
            {180, 8}, {200, 9}, {205, 10}, {210, 11}, {215, 11}, {-10, 2}, {1000, 11}};
    for (const auto &[fc, scale] : cases)
        EXPECT_EQ(M::scaleWeight(fc), scale) << fc;
    // The mapping is constexpr, so it can be checked at compile time.
    static_assert(M::scaleWeight(80) == 5);
}

TEST(FontconfigFontManager, AnUnreadableConfigurationFindsNothing)
{
    platform::FontconfigFontManager fonts(QStringLiteral("/nonexistent/fonts.conf"));
    // A missing configuration leaves the manager invalid, and both family and face lookups return
    // nothing.
    EXPECT_FALSE(fonts.isValid());
    EXPECT_FALSE(fonts.availableMembers(QStringLiteral("DejaVu Sans")));
    EXPECT_FALSE(fonts.font(QStringLiteral("DejaVuSans"), 12));
}

} // namespace
