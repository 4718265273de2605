#include "app/src/AppPalette.h"
#include "app/src/SettingsView.h"
#include "tests/app/SettingsTestRig.h"

#include "Kestrin/foundation/ColorAppearance.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/DesktopSettingsProvider.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>

#include <gtest/gtest.h>

using lumaro::AppPalette;

namespace {

// A desktop whose values the test changes, as a desktop switching its style.
class SwitchingDesktop final : public platform::DesktopSettingsProvider::Source
{
public:
    platform::DesktopSettings read() override { return settings; }
    void setChangeHandler(std::function<void()> handler) override { changed = std::move(handler); }
    platform::DesktopSettings settings;
    std::function<void()> changed;
};

// A real provider on a fake desktop, and the application's palette as it was before.
class AppPaletteTest : public ::testing::Test
{
protected:
    AppPaletteTest() : original(QApplication::palette()) { }
    ~AppPaletteTest() override { QApplication::setPalette(QPalette()); }

    std::unique_ptr<platform::DesktopSettingsProvider> makeProvider(bool dark)
    {
        auto source = std::make_unique<SwitchingDesktop>();
        desktop = source.get();
        desktop->settings.prefersDark = dark;
        std::vector<std::unique_ptr<platform::DesktopSettingsProvider::Source>> sources;
        sources.push_back(std::move(source));
        return std::make_unique<platform::DesktopSettingsProvider>(defaults, std::move(sources));
    }
    void switchTo(bool dark)
    {
        desktop->settings.prefersDark = dark;
        desktop->changed();
        // Open windows hear of the new palette from the event loop.
        QApplication::processEvents();
    }
    static bool looksDark(const QPalette &p)
    {
        return p.color(QPalette::Window).lightness() < 80
            && p.color(QPalette::Base).lightness() < 80
            && p.color(QPalette::Button).lightness() < 90
            && p.color(QPalette::Text).lightness() > 200
            && p.color(QPalette::WindowText).lightness() > 200
            && p.color(QPalette::ButtonText).lightness() > 200;
    }

    QPalette original;
    platform::UserDefaults defaults;
    SwitchingDesktop *desktop = nullptr;
};

TEST_F(AppPaletteTest, FollowsTheDesktopBetweenLightAndDark)
{
    ASSERT_EQ(kestrin::ColorAppearance::installedDefaults(), nullptr);
    ASSERT_FALSE(looksDark(original));
    auto provider = makeProvider(false);
    auto palette = std::make_unique<AppPalette>(*provider);
    QCheckBox box(QStringLiteral("Option"));

    // A light desktop leaves the application's own palette alone.
    EXPECT_FALSE(palette->isDark());
    EXPECT_EQ(QApplication::palette(), original);

    switchTo(true);
    EXPECT_TRUE(palette->isDark());
    EXPECT_TRUE(looksDark(QApplication::palette()));
    // Controls that set nothing of their own take it up.
    EXPECT_TRUE(looksDark(box.palette()));
    // Disabled text stays readable but distinct from enabled text.
    const QPalette dark = QApplication::palette();
    const int disabled = dark.color(QPalette::Disabled, QPalette::Text).lightness();
    EXPECT_LT(disabled, dark.color(QPalette::Active, QPalette::Text).lightness());
    EXPECT_GT(disabled, dark.color(QPalette::Window).lightness());

    switchTo(false);
    EXPECT_FALSE(palette->isDark());
    EXPECT_EQ(QApplication::palette(), original);
    EXPECT_FALSE(looksDark(box.palette()));

    // Dark again, then the palette goes away: the application's own palette comes back.
    switchTo(true);
    palette.reset();
    EXPECT_EQ(QApplication::palette(), original);
}

TEST_F(AppPaletteTest, StartsDarkOnADarkDesktopWithItsAccent)
{
    defaults.setGlobalValue(QStringLiteral("AppleAccentColor"), QVariant());
    auto provider = makeProvider(true);
    desktop->settings.accentColor = QColor(QStringLiteral("#e01b24"));
    desktop->changed();
    AppPalette palette(*provider);
    const QPalette dark = QApplication::palette();
    EXPECT_TRUE(looksDark(dark));
    EXPECT_EQ(dark.color(QPalette::Highlight), QColor(QStringLiteral("#e01b24")));
    EXPECT_EQ(dark.color(QPalette::HighlightedText), QColor(Qt::white));

    // The desktop takes its accent back: a library or fallback accent, opaque, in its place.
    desktop->settings.accentColor.reset();
    desktop->changed();
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    EXPECT_NE(highlight, QColor(QStringLiteral("#e01b24")));
    EXPECT_EQ(highlight.alpha(), 255);
}

TEST(AppPaletteColours, SelectionTextStaysReadableOnLightAccents)
{
    const QPalette onYellow = AppPalette::darkPalette(QColor(QStringLiteral("#f5c211")));
    EXPECT_LT(onYellow.color(QPalette::HighlightedText).lightness(), 60);
    // Links on a dark window are lighter than a deep accent, so they stay readable.
    const QPalette onNavy = AppPalette::darkPalette(QColor(QStringLiteral("#1a3a8a")));
    EXPECT_GT(onNavy.color(QPalette::Link).lightness(), QColor("#1a3a8a").lightness());
    EXPECT_EQ(onNavy.color(QPalette::HighlightedText), QColor(Qt::white));
}

// A picture of the settings window on a dark desktop, for a person to look at; written to the
// folder named by LUMARO_SETTINGS_SCREENSHOT_DIR (skipped without it).
TEST(X11AppPaletteScreenshot, SettingsWindowOnADarkDesktop)
{
    const QString folder = qEnvironmentVariable("LUMARO_SETTINGS_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "LUMARO_SETTINGS_SCREENSHOT_DIR not set";
    ASSERT_TRUE(QDir().mkpath(folder));

    lumaro::testing::SettingsTestRig rig;
    auto source = std::make_unique<SwitchingDesktop>();
    source->settings.prefersDark = true;
    std::vector<std::unique_ptr<platform::DesktopSettingsProvider::Source>> sources;
    sources.push_back(std::move(source));
    platform::UserDefaults desktopDefaults;
    platform::DesktopSettingsProvider provider(desktopDefaults, std::move(sources));
    AppPalette palette(provider);

    lumaro::SettingsView view(rig.environment());
    view.present();
    QApplication::processEvents();
    rig.controller->setSelectedTab(lumaro::PrimaryTabIdentifier::behavior);
    QApplication::processEvents();
    rig.cursor.time.advance(1.8);
    QApplication::processEvents();
    EXPECT_TRUE(view.grab().toImage().save(folder + QStringLiteral("/settings-dark.png")));
    QApplication::setPalette(QPalette());
}

} // namespace
