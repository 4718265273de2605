/*
 * Checks how AppIconAndNameHeader picks its visible texts, decorative pattern and fonts from its
 * constructor inputs and ViewEnvironment. Each test builds a header directly, never shows it, and
 * reads child labels by object name through the shown helper, which treats a missing or hidden
 * label as absent and requires plain-text format. The table test covers two styles. Without a
 * build, a caption and a version beside the name may appear. With a build, the caption goes away
 * and a localized version line plus the build in parentheses appear below the name. Pattern choice
 * and letter spacing are checked purely as functions of the environment.
 */
#include "Kestrin/onboarding/AppIconAndNameHeader.h"

#include "platform/Animation.h"
#include "platform/testing/VirtualTime.h"

#include <QLabel>

#include <gtest/gtest.h>

using kestrin::AppIconAndNameHeader;
using kestrin::ViewEnvironment;

namespace {

// Turns a possibly null C string into an optional, so table entries written as nullptr compare
// equal to the nullopt that shown returns for an absent label.
std::optional<QString> opt(const char *text)
{
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

// The text of a label the header shows, or nothing when it has no such label.
std::optional<QString> shown(const AppIconAndNameHeader &header, const char *name)
{
    // findChild searches all descendants by objectName, so the label may sit anywhere under the
    // header.
    const auto *label = header.findChild<QLabel *>(QString::fromLatin1(name));
    // Uses isVisibleTo(&header) rather than isVisible(), because the header is never shown here
    // and isVisible() would be false for every label; a missing label and a hidden one both read
    // as absent.
    if (!label || !label->isVisibleTo(&header))
        return std::nullopt;
    // Every label that is shown must use plain text, so markup in a name is displayed literally;
    // NamesAreShownVerbatim depends on this check.
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << name;
    return label->text();
}

// time is declared before animator, so it is built first and destroyed last while the animator
// holds its address.
struct Clockwork
{
    platform::testing::VirtualTime time;
    platform::Animator animator {&time};
};

// The localized word the About style puts before the version, looked up at run time so the
// expected strings follow whatever language the table resolves to.
QString versionWord()
{
    return kestrin::localized(
        QStringLiteral("version"), kestrin::Lindra::LocalizationTable::common);
}

} // namespace

TEST(AppIconAndNameHeader, VisibleTextsForEachInputCase)
{
    // No-break space expected between the word and the number, e.g. versionWord() + U+00A0 +
    // "1.4.2".
    const QString nbsp = QString(QChar(0x00A0));
    // One row per input combination; for the char pointer fields, nullptr means the input is not
    // given or the label is expected to be absent.
    struct Case
    {
        const char *caption;
        const char *version;
        const char *build;
        const char *expectCaption;
        const char *expectBeside;
        std::optional<QString> expectVersionText;
        const char *expectBuild;
    };
    // The second row shows that a bare "1" is not shown beside the name, while "2" and "1.0" are.
    // The last row shows that an empty build still selects the About style and displays as "()".
    const Case cases[] = {
        // Welcome style: no build.
        {"Welcome to", "2", nullptr, "Welcome to", "2", std::nullopt, nullptr},
        {"Welcome to", "1", nullptr, "Welcome to", nullptr, std::nullopt, nullptr},
        {"Welcome to", "1.0", nullptr, "Welcome to", "1.0", std::nullopt, nullptr},
        {nullptr, "2", nullptr, nullptr, "2", std::nullopt, nullptr},
        {"Welcome to", nullptr, nullptr, "Welcome to", nullptr, std::nullopt, nullptr},
        // About style: a build hides the caption and moves the version below the name.
        {"Welcome to", "1.4.2", "57", nullptr, nullptr, versionWord() + nbsp + "1.4.2", "(57)"},
        {nullptr, "1", "57", nullptr, nullptr, versionWord() + nbsp + "1", "(57)"},
        {nullptr, nullptr, "57", nullptr, nullptr, std::nullopt, "(57)"},
        {nullptr, "1.4.2", "", nullptr, nullptr, versionWord() + nbsp + "1.4.2", "()"},
    };
    // One clock serves every header, since no test step advances time.
    Clockwork clock;
    for (const Case &c : cases) {
        AppIconAndNameHeader header(std::nullopt, std::nullopt, opt(c.caption),
            QStringLiteral("Lumaro"), opt(c.version), opt(c.build), clock.animator,
            ViewEnvironment {});
        header.resize(342, 274);
        // Failure label with "-" for absent inputs, e.g. "- / 1 / 57" for the row that has no
        // caption.
        const std::string what = std::string(c.caption ? c.caption : "-") + " / "
            + (c.version ? c.version : "-") + " / " + (c.build ? c.build : "-");
        EXPECT_EQ(shown(header, "appName"), QStringLiteral("Lumaro")) << what;
        EXPECT_EQ(shown(header, "caption"), opt(c.expectCaption)) << what;
        EXPECT_EQ(shown(header, "appVersion"), opt(c.expectBeside)) << what;
        EXPECT_EQ(shown(header, "versionText"), c.expectVersionText) << what;
        EXPECT_EQ(shown(header, "buildText"), opt(c.expectBuild)) << what;
        // versionLine is checked by existence rather than visibility: it must exist exactly when a
        // build is passed, even an empty one.
        EXPECT_EQ(header.findChild<QWidget *>(QStringLiteral("versionLine")) != nullptr,
            c.build != nullptr)
            << what;
    }
}

TEST(AppIconAndNameHeader, NamesAreShownVerbatim)
{
    Clockwork clock;
    // Every input carries markup or an ampersand; together with the plain-text check in shown,
    // this proves nothing is interpreted as rich text.
    AppIconAndNameHeader header(std::nullopt, std::nullopt, QStringLiteral("<b>caption</b>"),
        QStringLiteral("<i>Me & You</i>"), QStringLiteral("<u>2</u>"), std::nullopt, clock.animator,
        ViewEnvironment {});
    EXPECT_EQ(shown(header, "appName"), QStringLiteral("<i>Me & You</i>"));
    EXPECT_EQ(shown(header, "caption"), QStringLiteral("<b>caption</b>"));
    EXPECT_EQ(shown(header, "appVersion"), QStringLiteral("<u>2</u>"));
}

// Only reduced motion moves away from perspective: with it, standard contrast gives flat dots and
// increased contrast gives no pattern at all.
TEST(AppIconAndNameHeader, PatternFollowsMotionAndContrast)
{
    using Pattern = AppIconAndNameHeader::Pattern;
    struct Case
    {
        bool reduceMotion;
        kestrin::ColorSchemeContrast contrast;
        Pattern expected;
    };
    const Case cases[] = {
        {false, kestrin::ColorSchemeContrast::standard, Pattern::perspective},
        {false, kestrin::ColorSchemeContrast::increased, Pattern::perspective},
        {true, kestrin::ColorSchemeContrast::standard, Pattern::flatDots},
        {true, kestrin::ColorSchemeContrast::increased, Pattern::none},
    };
    for (const Case &c : cases) {
        ViewEnvironment environment;
        environment.reduceMotion = c.reduceMotion;
        environment.colorSchemeContrast = c.contrast;
        // pattern is static and takes only the environment, so no header or animator is needed.
        EXPECT_EQ(AppIconAndNameHeader::pattern(environment), c.expected);
    }
}

// Letter spacing depends on the scheme: the name goes from -0.3 in light to 0.3 in dark, and the
// version from 0 to 0.2. Weights stay bold and normal in both.
TEST(AppIconAndNameHeader, SchemeChangesNameTracking)
{
    Clockwork clock;
    for (const auto scheme : {kestrin::ColorScheme::light, kestrin::ColorScheme::dark}) {
        ViewEnvironment environment;
        environment.colorScheme = scheme;
        AppIconAndNameHeader header(std::nullopt, std::nullopt, std::nullopt,
            QStringLiteral("Lumaro"), QStringLiteral("2"), std::nullopt, clock.animator,
            environment);
        const auto *name = header.findChild<QLabel *>(QStringLiteral("appName"));
        const auto *version = header.findChild<QLabel *>(QStringLiteral("appVersion"));
        // A fatal assertion, because both pointers are dereferenced below.
        ASSERT_TRUE(name && version);
        const bool dark = scheme == kestrin::ColorScheme::dark;
        // Fonts keep spacing in 1/64 steps.
        EXPECT_NEAR(name->font().letterSpacing(), dark ? 0.3 : -0.3, 1.0 / 64);
        EXPECT_NEAR(version->font().letterSpacing(), dark ? 0.2 : 0.0, 1.0 / 64);
        EXPECT_EQ(name->font().weight(), QFont::Bold);
        EXPECT_EQ(version->font().weight(), QFont::Normal);
    }
}
