#include "tests/app/IconInk.h"
#include "tests/app/SettingsTestRig.h"

#include "Kestrin/windows/CustomColorWell.h"
#include "app/src/AppPalette.h"
#include "app/src/SettingsAppearanceView.h"
#include "app/src/SettingsForm.h"
#include "app/src/SettingsPreviewCanvasView.h"
#include "app/src/SettingsTexts.h"
#include "app/src/SettingsView.h"
#include "app/src/StatusBar.h"
#include "engine/src/CursorView.h"

#include "Kestrin/foundation/AppStyle.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/DesktopSettingsProvider.h"
#include "platform/testing/FakeStatusItem.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace lumaro;
using lumaro::testing::inkOf;
using lumaro::testing::SettingsTestRig;

namespace {

// A desktop whose light or dark and accent the test switches while everything is open.
class SwitchingDesktop final : public platform::DesktopSettingsProvider::Source
{
public:
    platform::DesktopSettings read() override { return settings; }
    void setChangeHandler(std::function<void()> handler) override { changed = std::move(handler); }
    platform::DesktopSettings settings;
    std::function<void()> changed;
};

// The desktop as the application wires it (provider, then the palette, then the tray), with the
// overlay's highlight, the settings window and the tray icon all open.
struct ThemeFixture
{
    platform::UserDefaults desktopDefaults;
    SwitchingDesktop *desktop = nullptr;
    std::unique_ptr<platform::DesktopSettingsProvider> provider;
    std::unique_ptr<AppPalette> palette;
    SettingsTestRig rig;
    std::unique_ptr<CursorView> overlay;
    std::unique_ptr<SettingsView> settings;
    QPointer<platform::testing::FakeStatusItem> item;
    std::unique_ptr<StatusBar> statusBar;

    ThemeFixture(bool dark, std::optional<QColor> accent, bool usesAccent)
    {
        auto source = std::make_unique<SwitchingDesktop>();
        desktop = source.get();
        desktop->settings.prefersDark = dark;
        desktop->settings.accentColor = accent;
        std::vector<std::unique_ptr<platform::DesktopSettingsProvider::Source>> sources;
        sources.push_back(std::move(source));
        provider = std::make_unique<platform::DesktopSettingsProvider>(
            desktopDefaults, std::move(sources));
        palette = std::make_unique<AppPalette>(*provider);

        CursorModel &model = rig.model();
        model.setPrimaryCursorColorUsesAccent(usesAccent);
        CursorViewEnvironment view;
        view.scheduler = &rig.cursor.time;
        view.animator = &rig.animator;
        view.notifications = &rig.cursor.notifications;
        view.capture = &rig.capture;
        overlay = std::make_unique<CursorView>(model, view, false);
        settings = std::make_unique<SettingsView>(rig.environment());
        // Shown, so that the tab buttons' style sheet is applied.
        settings->show();

        StatusBarEnvironment bar;
        bar.scheduler = &rig.cursor.time;
        bar.notifications = &rig.cursor.notifications;
        bar.workspace = &rig.cursor.workspace;
        bar.presence = &rig.cursor.presence;
        bar.makeItem = [this] {
            auto made = std::make_unique<platform::testing::FakeStatusItem>();
            item = made.get();
            return made;
        };
        bar.desktopSettings = provider.get();
        bar.appName = QStringLiteral("Lumaro");
        statusBar = std::make_unique<StatusBar>(std::move(bar));
        statusBar->attach(model);
        statusBar->makeStatusBarItem();
    }
    ~ThemeFixture()
    {
        statusBar.reset();
        settings.reset();
        overlay.reset();
        palette.reset();
        QApplication::setPalette(QPalette());
    }

    // The desktop switches; its announcement reaches the widgets through the event loop.
    void switchTo(bool dark, std::optional<QColor> accent)
    {
        desktop->settings.prefersDark = dark;
        desktop->settings.accentColor = accent;
        desktop->changed();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::ThemeChange);
    }

    QColor previewColor() const
    {
        return settings->appearanceView()->previewCanvas()->highlightView()->targetParams().color;
    }
    QColor wellColor() const { return settings->appearanceView()->primaryWell()->color(); }
    QColor trayInk() const { return item ? inkOf(item->icon) : QColor(); }
    // The text colour of the form's first label ("Shape").
    QColor labelColor() const
    {
        for (auto *label : settings->appearanceView()->form()->findChildren<QLabel *>())
            if (label->text() == SettingsTexts::common("shape"))
                return label->palette().color(QPalette::WindowText);
        return {};
    }
};

// Light or dark, with and without the desktop's accent, the accent used or the stored colour:
// after the desktop switches, the overlay's highlight, the preview, the primary well, the tray
// icon, the tab bar's text and the form's labels all show the new colours at once.
TEST(DesktopTheme, EverythingFollowsASwitchOfAccentOrLightAndDark)
{
    const QColor red(0xe0, 0x24, 0x5e);
    const QColor blue(0x33, 0x66, 0xff);
    const struct
    {
        bool dark;
        std::optional<QColor> accent;
        bool usesAccent;
        QColor expected;
    } cases[] {
        {false, red, true, red},
        {true, red, true, red},
        {false, std::nullopt, true, QColor(0x00, 0xb3, 0xa4)}, // the bundle's own accent
        {true, std::nullopt, true, QColor(0x1f, 0xd6, 0xc4)},
        {false, std::nullopt, false, QColor(0x00, 0xc9, 0xb7)}, // the stored named colour
        {true, red, false, QColor(0x1f, 0xe5, 0xd0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "dark " << c.dark << ", accent "
                                          << (c.accent ? c.accent->name().toStdString() : "none")
                                          << ", uses accent " << c.usesAccent);
        // Opened on the other side of light and dark, with another accent.
        ThemeFixture f(!c.dark, blue, c.usesAccent);
        const QColor inkBefore = f.trayInk();
        const QColor labelBefore = f.labelColor();
        ASSERT_NE(f.overlay->targetParams().color.rgb(), c.expected.rgb());

        f.switchTo(c.dark, c.accent);
        EXPECT_EQ(f.overlay->targetParams().color.rgb(), c.expected.rgb());
        EXPECT_EQ(f.previewColor().rgb(), c.expected.rgb());
        EXPECT_EQ(f.wellColor().rgb(), c.expected.rgb());

        const QColor text = QApplication::palette().color(QPalette::WindowText);
        EXPECT_NE(inkBefore.rgb(), text.rgb());
        EXPECT_EQ(f.trayInk().rgb(), text.rgb());
        // The tab bar's symbols are drawn again in the new text colour.
        for (const auto tab : {PrimaryTabIdentifier::appearance, PrimaryTabIdentifier::magnifier})
            EXPECT_EQ(inkOf(f.settings->tabButton(tab)->icon()).rgb(), text.rgb());
        EXPECT_EQ(f.settings->tabButton(PrimaryTabIdentifier::magnifier)
                      ->palette()
                      .color(QPalette::ButtonText)
                      .rgb(),
            QApplication::palette().color(QPalette::ButtonText).rgb());
        const QColor label
            = kestrin::AppStyle::textStyle(kestrin::AppStyle::TextFormat::primarySettingsLabel)
                  .color.resolve();
        EXPECT_NE(labelBefore.rgba(), label.rgba());
        EXPECT_EQ(f.labelColor().rgba(), label.rgba());
    }
}

// The overlay keeps drawing what it drew when nothing about its colours changed.
TEST(DesktopTheme, AChangeThatLeavesTheColoursAloneRedrawsNothing)
{
    ThemeFixture f(false, QColor(0xe0, 0x24, 0x5e), false);
    f.overlay->frameImage(1.0);
    int redraws = 0;
    QObject::connect(
        f.overlay.get(), &CursorView::drawingChanged, f.overlay.get(), [&] { ++redraws; });
    // Another accent, while the stored colour is drawn.
    f.switchTo(false, QColor(0x34, 0xc7, 0x59));
    EXPECT_EQ(redraws, 0);
}

} // namespace
