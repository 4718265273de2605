/*
 * Checks how named colours from a library's colour asset file resolve against an appearance (light
 * or dark, with or without increased contrast), and how the desktop's settings reach that
 * appearance through the user-defaults store. It also covers the helpers that derive control
 * accents, trend, selection and level colours, hex text, HSL values, colour archives and text
 * styles. The Colors fixture writes the asset file into a temporary bundle and scopes it as the
 * library bundle, so every resolve in its tests reads those entries. The hex and archive tests use
 * no fixture.
 */
#include "LibraryBundleFixture.h"

#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/BackgroundLevelColor.h"
#include "Kestrin/foundation/Color.h"
#include "Kestrin/foundation/ColorUtilities.h"
#include "Kestrin/foundation/HexColor.h"

#include "platform/UserDefaults.h"
#include "platform/desktop/DesktopSettingsProvider.h"
#include "platform/testing/LogCapture.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

using kestrin::ColorAppearance;
using kestrin::ColorUtilities;
using kestrin::DynamicColor;

namespace {

class Colors : public ::testing::Test
{
protected:
    Colors()
    {
        // Each entry covers one resolution path: both variants (turquoise), light only
        // (systemRedColor), dark only (broken), and extra high-contrast variants (strokePrimary).
        // The expected colours in the tests below are these literals.
        lib.write("Colors/colors.json", R"({
            "turquoise": {"light": "#00C9B7", "dark": "#1FE5D0"},
            "AccentColor": {"light": "#112233", "dark": "#445566"},
            "systemBlueColor": {"light": "#0A74E6", "dark": "#2F8FFF"},
            "systemRedColor": {"light": "#E8362C"},
            "strokePrimary": {"light": "#00000080", "dark": "#FFFFFF80",
                              "lightHighContrast": "#000000", "darkHighContrast": "#FFFFFF"},
            "backgroundLevelQuinternary": {"light": "#E0E0E5", "dark": "#3A3A3E"},
            "broken": {"dark": "#123456"}
        })");
    }
    // Starts from the appearance the defaults store would give, so fields such as contrast come
    // from it, then forces only the dark flag.
    ColorAppearance appearance(bool dark = false)
    {
        ColorAppearance a = ColorAppearance::from(&defaults);
        a.dark = dark;
        return a;
    }

    // lib is declared before scope, so it is constructed first and scope can take its bundle;
    // swapping the two members would hand scope a bundle from a member not yet built.
    kestrintest::TemporaryBundle lib;
    kestrintest::LibraryBundleScope scope {lib.bundle()};
    platform::UserDefaults defaults;
};

TEST_F(Colors, NamedColoursResolveForTheAppearanceAtPaintTime)
{
    const DynamicColor &turquoise = kestrin::Color::Semantic::turquoise();
    EXPECT_EQ(turquoise.resolve(appearance(false)), QColor("#00C9B7"));
    EXPECT_EQ(turquoise.resolve(appearance(true)), QColor("#1FE5D0"));
    // The desktop's style, seen through the store, decides when no appearance is given.
    defaults.setGlobalValue("AppleInterfaceStyle", QStringLiteral("Dark"));
    // Setting the style key as a global value is enough for from() to report dark, and the same
    // turquoise then resolves to its dark literal.
    EXPECT_TRUE(ColorAppearance::from(&defaults).dark);
    EXPECT_EQ(turquoise.resolve(ColorAppearance::from(&defaults)), QColor("#1FE5D0"));

    ColorAppearance contrast = appearance(true);
    contrast.increasedContrast = true;
    // Dark plus increased contrast picks darkHighContrast (#FFFFFF) over the plain dark #FFFFFF80.
    EXPECT_EQ(DynamicColor::named("strokePrimary").resolve(contrast), QColor("#FFFFFF"));
    // systemRedColor has no dark entry, so the dark appearance falls back to its light value.
    EXPECT_EQ(DynamicColor::named("systemRedColor").resolve(appearance(true)), QColor("#E8362C"));
    // A missing variant or an unknown name yields a fully transparent colour rather than an error.
    EXPECT_EQ(DynamicColor::named("broken").resolve(appearance()).alpha(), 0);
    EXPECT_EQ(DynamicColor::named("nope").resolve(appearance()).alpha(), 0);
}

// A desktop-settings source whose values the test changes, as a desktop switching its style.
class SwitchingDesktop final : public platform::DesktopSettingsProvider::Source
{
public:
    // read() returns whatever the test last stored, and changed keeps the handler the provider
    // registered so the test can fire it by hand.
    platform::DesktopSettings read() override { return settings; }
    void setChangeHandler(std::function<void()> handler) override { changed = std::move(handler); }
    platform::DesktopSettings settings;
    std::function<void()> changed;
};

class ThemeChangeCounter final : public QWidget
{
public:
    int themeChanges = 0;

protected:
    // Counts only ThemeChange events and still forwards every event to QWidget, so normal handling
    // runs.
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::ThemeChange)
            ++themeChanges;
        QWidget::changeEvent(event);
    }
};

TEST_F(Colors, PaintTimeColoursFollowTheDesktopWhileItSwitches)
{
    // Nothing may be installed beforehand, or current() could read that store instead of the
    // provider's.
    ASSERT_EQ(ColorAppearance::installedDefaults(), nullptr);
    auto source = std::make_unique<SwitchingDesktop>();
    // The provider takes ownership of the source, so this raw pointer is usable only while the
    // provider lives; every use is inside the inner block.
    SwitchingDesktop *desktop = source.get();
    std::vector<std::unique_ptr<platform::DesktopSettingsProvider::Source>> sources;
    sources.push_back(std::move(source));
    ThemeChangeCounter widget;
    {
        // Constructing the provider makes defaults the store current() reads; its destruction at
        // the end of the block removes it again.
        platform::DesktopSettingsProvider provider(defaults, std::move(sources));
        // No store installed by hand: the one the desktop's settings go to answers.
        const DynamicColor &turquoise = kestrin::Color::Semantic::turquoise();
        EXPECT_FALSE(ColorAppearance::current().dark);
        EXPECT_EQ(turquoise.resolve(), QColor("#00C9B7"));

        desktop->settings.prefersDark = true;
        // Calling the stored handler stands for a desktop style switch: the provider re-reads
        // settings, and the next current() sees dark.
        desktop->changed();
        EXPECT_TRUE(ColorAppearance::current().dark);
        EXPECT_EQ(turquoise.resolve(), QColor("#1FE5D0"));
        // Widgets hear of it as a theme change, so they repaint with the new colours.
        QCoreApplication::sendPostedEvents(&widget, QEvent::ThemeChange);
        EXPECT_EQ(widget.themeChanges, 1);

        desktop->changed(); // nothing changed: no second announcement
        QCoreApplication::sendPostedEvents(&widget, QEvent::ThemeChange);
        EXPECT_EQ(widget.themeChanges, 1);
    }
    // Once the provider is gone, no stale store is read.
    EXPECT_EQ(ColorAppearance::installedDefaults(), nullptr);
    // With no store installed, current() falls back to light.
    EXPECT_FALSE(ColorAppearance::current().dark);
}

TEST_F(Colors, ControlAccentFollowsTheGlobalAccent)
{
    struct Case
    {
        const char *name;
        QVariant accent;
        QVariant desktopColour;
        QColor expected;
    };
    // Each case sets both the accent key and the desktop accent key. An accent of -1 gives
    // systemBlueColor (#0A74E6). A missing value, any other number, or the string "-1" gives
    // AccentColor (#112233). With an accent of 0, the desktop colour #3584e4 is returned, but -1
    // takes precedence over it.
    const Case cases[] = {
        {"graphite", QVariant(qint64(-1)), QVariant(), QColor("#0A74E6")},
        {"absent", QVariant(), QVariant(), QColor("#112233")},
        {"other number", QVariant(qint64(3)), QVariant(), QColor("#112233")},
        {"string", QVariant(QStringLiteral("-1")), QVariant(), QColor("#112233")},
        {"desktop colour", QVariant(qint64(0)), QVariant(QStringLiteral("#3584e4")),
            QColor("#3584e4")},
        {"graphite wins over a colour", QVariant(qint64(-1)), QVariant(QStringLiteral("#3584e4")),
            QColor("#0A74E6")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        defaults.setGlobalValue("AppleAccentColor", c.accent);
        defaults.setGlobalValue(
            platform::DesktopSettingsProvider::kDesktopAccentColorKey, c.desktopColour);
        EXPECT_EQ(kestrin::Color::controlAccentColorFor(appearance()), c.expected);
    }
    // Both keys are cleared so the pressed check starts from the AccentColor literal; the pressed
    // effect must come out with a lower HSL lightness than #112233.
    defaults.setGlobalValue("AppleAccentColor", QVariant());
    defaults.setGlobalValue(platform::DesktopSettingsProvider::kDesktopAccentColorKey, QVariant());
    const QColor pressed
        = kestrin::Color::controlAccentColorFor(appearance(), kestrin::SystemEffect::pressed);
    EXPECT_LT(pressed.lightnessF(), QColor("#112233").lightnessF());
}

TEST_F(Colors, TrendColoursSwapInTheChinaRegion)
{
    const auto a = appearance();
    const QColor red = DynamicColor::named("systemRedColor").resolve(a);
    const QColor turquoise = kestrin::Color::Semantic::turquoise().resolve(a);
    // CN swaps the pair, so rising is the red asset and falling is turquoise; US and an empty
    // region keep rising turquoise and falling red.
    EXPECT_EQ(kestrin::Color::risingTrend(QStringLiteral("CN")).resolve(a), red);
    EXPECT_EQ(kestrin::Color::fallingTrend(QStringLiteral("CN")).resolve(a), turquoise);
    for (const QString &region : {QStringLiteral("US"), QString()}) {
        EXPECT_EQ(kestrin::Color::risingTrend(region).resolve(a), turquoise);
        EXPECT_EQ(kestrin::Color::fallingTrend(region).resolve(a), red);
    }
}

TEST_F(Colors, SelectionAndLevelColours)
{
    using kestrin::Color;
    using kestrin::ControlActiveState;
    // These compare DynamicColor values themselves, not resolved colours, so a fixed white and a
    // named asset count as different results.
    EXPECT_EQ(Color::selectionText(true, ControlActiveState::key), DynamicColor::fixed(Qt::white));
    EXPECT_EQ(Color::selectionText(true, ControlActiveState::inactive),
        Color::Semantic::readingTextPrimary());
    EXPECT_EQ(
        Color::selectionBackground(false, ControlActiveState::key).resolve(appearance()).alpha(),
        0);
    EXPECT_EQ(Color::dynamicControl(true, true), DynamicColor::fixed(Qt::white));
    // Here dynamicControl returns a named asset, so the check is by name only.
    EXPECT_EQ(Color::dynamicControl(true, false).name(), "dynamicControlColor");
    using kestrin::BackgroundLevelColor;
    using kestrin::BackgroundLevelColorInfo;
    // The quinternary level maps to the fixture entry of that name, and its dark value #3A3A3E
    // comes back.
    EXPECT_EQ(BackgroundLevelColorInfo::assetName(BackgroundLevelColor::quinternary),
        "backgroundLevelQuinternary");
    EXPECT_EQ(BackgroundLevelColorInfo::color(BackgroundLevelColor::quinternary)
                  .resolve(appearance(true)),
        QColor("#3A3A3E"));
}

TEST(HexColour, ParseTable)
{
    struct Case
    {
        const char *input;
        QRgb expected;
    };
    // Bare hex or a 0x/0X prefix after leading spaces is accepted, while "#" gives black. Short
    // input is right-aligned: "abc" is 0x000ABC, so green 0x0A and blue 0xBC. Longer input keeps
    // the low 24 bits, so "12345678" gives 34, 56, 78. Parsing stops at the first non-hex
    // character ("5763dbzz"). Every case expects alpha 255.
    const Case cases[] = {
        {"5763db", qRgb(0x57, 0x63, 0xdb)},
        {"5763DB", qRgb(0x57, 0x63, 0xdb)},
        {"  0x5763db", qRgb(0x57, 0x63, 0xdb)},
        {"0X00ff00", qRgb(0, 0xff, 0)},
        {"#5763db", qRgb(0, 0, 0)},
        {"xyz", qRgb(0, 0, 0)},
        {"", qRgb(0, 0, 0)},
        {"ff", qRgb(0, 0, 0xff)},
        {"abc", qRgb(0, 0x0a, 0xbc)},
        {"12345678", qRgb(0x34, 0x56, 0x78)},
        {"5763dbzz", qRgb(0x57, 0x63, 0xdb)},
        {"0x", qRgb(0, 0, 0)},
        {"ffffffffffffffffffff", qRgb(0xff, 0xff, 0xff)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        const QColor colour = ColorUtilities::fromHex(QString::fromLatin1(c.input));
        EXPECT_EQ(colour.rgb(), c.expected);
        EXPECT_EQ(colour.alpha(), 255);
    }
}

TEST(HexColour, HexStringRoundTripsAndClamps)
{
    // Output is uppercase with no prefix, so each HexColorInfo entry must print as its raw value
    // uppercased.
    EXPECT_EQ(ColorUtilities::hexString(ColorUtilities::fromHex("5763db")), "5763DB");
    for (const auto &e : kestrin::HexColorInfo::kAll) {
        EXPECT_EQ(ColorUtilities::hexString(kestrin::HexColorInfo::color(e.color)),
            kestrin::HexColorInfo::rawValue(e.color).toUpper());
    }
    // Extended-range components are clamped, never printed as more than two digits.
    const QColor wide = QColor::fromRgbF(1.4f, -0.3f, 0.5f);
    // 1.4 clamps to FF and -0.3 to 00; 0.5 of 255 is 127.5, which rounds to 128, printed as 80.
    EXPECT_EQ(ColorUtilities::hexString(wide), "FF0080");
}

TEST(HexColour, RandomCasesStayInTheirHalf)
{
    // Two hundred draws of each check that random picks land on the matching side of isBright.
    for (int i = 0; i < 200; ++i) {
        EXPECT_TRUE(kestrin::HexColorInfo::isBright(kestrin::HexColorInfo::randomBright()));
        EXPECT_FALSE(kestrin::HexColorInfo::isBright(kestrin::HexColorInfo::randomDark()));
    }
    // fromRaw matches raw values case-sensitively: lowercase finds darkTurquoise, while uppercase
    // gives nullopt.
    EXPECT_EQ(kestrin::HexColorInfo::fromRaw("40b891"), kestrin::HexColor::darkTurquoise);
    EXPECT_EQ(kestrin::HexColorInfo::fromRaw("40B891"), std::nullopt);
}

TEST(HexColour, HslValues)
{
    EXPECT_DOUBLE_EQ(ColorUtilities::hslLightness(Qt::white), 1.0);
    EXPECT_DOUBLE_EQ(ColorUtilities::hslSaturation(Qt::white), 0.0);
    EXPECT_DOUBLE_EQ(ColorUtilities::hslSaturation(Qt::black), 0.0);
    // Pure red has HSL lightness 0.5 and saturation 1, while white and black both have saturation
    // 0.
    EXPECT_NEAR(ColorUtilities::hslLightness(QColor(255, 0, 0)), 0.5, 1e-6);
    EXPECT_NEAR(ColorUtilities::hslSaturation(QColor(255, 0, 0)), 1.0, 1e-6);
}

TEST(ColourArchive, RoundTripsAndRejectsBadData)
{
    const QColor colour = QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.8f);
    const auto data = ColorUtilities::archivedData(colour);
    ASSERT_TRUE(data);
    const auto back = ColorUtilities::unarchived(*data);
    ASSERT_TRUE(back);
    // A round trip keeps the components to within 1e-4.
    EXPECT_NEAR(back->redF(), 0.2, 1e-4);
    EXPECT_NEAR(back->alphaF(), 0.8, 1e-4);

    platform::testing::LogCapture log;
    QByteArray truncated = *data;
    truncated.chop(1);
    QByteArray otherVersion = *data;
    otherVersion[4] = char(99);
    // Five inputs are rejected: text that is not an archive, empty data, data one byte short, data
    // with byte 4 altered, and data with one extra byte. Each logs exactly one message under that
    // category.
    for (const QByteArray &bad : {QByteArray("not an archive"), QByteArray(), truncated,
             otherVersion, *data + QByteArray("x")}) {
        EXPECT_FALSE(ColorUtilities::unarchived(bad)) << bad.toStdString();
    }
    EXPECT_EQ(log.messages("NSColor Extension").size(), 5);
    // An invalid QColor produces no archive.
    EXPECT_FALSE(ColorUtilities::archivedData(QColor()));
}

TEST(TextFormat, WeightReplacesOnlyTheWeight)
{
    using kestrin::AppStyle;
    const auto bold = AppStyle::textStyle(AppStyle::TextFormat::primaryTitleBold);
    // The weight argument replaces only the weight; the point size and the named text colour stay
    // those of the format, as does small-caps capitalisation.
    const auto light = AppStyle::textStyle(AppStyle::TextFormat::primaryTitleBold, QFont::Light);
    EXPECT_EQ(bold.font.weight(), QFont::Bold);
    EXPECT_EQ(light.font.weight(), QFont::Light);
    EXPECT_EQ(bold.font.pointSizeF(), light.font.pointSizeF());
    EXPECT_EQ(bold.color.name(), "titleTextPrimary");
    EXPECT_EQ(light.color.name(), "titleTextPrimary");
    const auto caps = AppStyle::textStyle(AppStyle::TextFormat::captionSmallCaps, QFont::Black);
    EXPECT_EQ(caps.font.capitalization(), QFont::SmallCaps);
    EXPECT_EQ(caps.color.name(), "captionTextPrimary");
}

} // namespace
