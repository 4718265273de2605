/*
 * Writes PNG pictures of the settings window for a person to inspect, asserting only their width
 * and that they were saved. Each tab is selected, the virtual clock is advanced so scripts step
 * and tweens settle, and then the view is grabbed and saved. The tutorial popover comes last: it
 * is opened on the magnifier tab and grabbed from its own window.
 */
#include "tests/app/SettingsTestRig.h"

#include "app/src/PopoverWindow.h"
#include "app/src/SettingsMagnifierView.h"
#include "app/src/SettingsView.h"

#include <QApplication>
#include <QDir>
#include <QScreen>

#include <gtest/gtest.h>

using namespace lumaro;
using lumaro::testing::SettingsTestRig;

namespace {

// Pictures of the settings window for a person to look at: one per tab and the tutorial, written
// to the folder named by LUMARO_SETTINGS_SCREENSHOT_DIR (skipped without it).
TEST(X11SettingsScreenshots, EveryTab)
{
    const QString folder = qEnvironmentVariable("LUMARO_SETTINGS_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "LUMARO_SETTINGS_SCREENSHOT_DIR not set";
    // mkpath creates any missing parent folders and also succeeds when the folder already exists.
    ASSERT_TRUE(QDir().mkpath(folder));

    SettingsTestRig rig;
    // Pulse on, so preview scripts that depend on it include their pulse frames in the pictures.
    rig.model().setPulseBehavior(PulseBehavior::whenResting);
    SettingsView view(rig.environment());
    view.present();
    QApplication::processEvents();

    const struct
    {
        PrimaryTabIdentifier tab;
        const char *file;
        int ticks;
    } shots[] {{PrimaryTabIdentifier::appearance, "settings-appearance.png", 1},
        {PrimaryTabIdentifier::magnifier, "settings-magnifier.png", 1},
        {PrimaryTabIdentifier::behavior, "settings-behavior.png", 1}};
    for (const auto &shot : shots) {
        rig.controller->setSelectedTab(shot.tab);
        QApplication::processEvents();
        for (int i = 0; i < shot.ticks; ++i)
            rig.cursor.time.advance(1.0);
        // Runs after the shot's whole-second ticks.
        rig.cursor.time.advance(0.8); // let the tweens settle
        QApplication::processEvents();
        const QImage image = view.grab().toImage();
        // grab is in device pixels, so the width is kWidth in points times the pixel ratio, for
        // example double kWidth on a 2x screen.
        EXPECT_EQ(image.width(), int(SettingsView::kWidth * image.devicePixelRatio()));
        EXPECT_TRUE(image.save(folder + QLatin1Char('/') + QLatin1String(shot.file)));
    }

    rig.controller->setSelectedTab(PrimaryTabIdentifier::magnifier);
    QApplication::processEvents();
    // Opens the tutorial through the controller; the magnifier view's popover is expected to exist
    // afterwards, which the non-null check below confirms.
    rig.controller->setPresentsTutorialPopover(true);
    QApplication::processEvents();
    PopoverWindow *tutorial = view.magnifierView()->tutorialPopover();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_TRUE(tutorial->grab().toImage().save(folder + QStringLiteral("/settings-tutorial.png")));
}

} // namespace
