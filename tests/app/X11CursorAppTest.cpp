// The composition root on a real X server, in process: windows opened by identifier, the
// settings window's menu bar, the onboarding cards' actions and the login item.

#include "app/src/Application.h"
#include "app/src/SettingsController.h"
#include "app/src/StatusBar.h"

#include "engine/src/Model.h"

#include "Kestrin/about/AboutView.h"
#include "Kestrin/about/AcknowledgementsSheet.h"
#include "Kestrin/onboarding/OnboardingToDoItem.h"
#include "Kestrin/onboarding/OnboardingView.h"
#include "platform/BuildInfo.h"
#include "platform/desktop/XdgAutostartLoginItems.h"

#include "tests/support/XTestInput.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

using lumaro::CursorApp;
using lumaro::CursorModel;

namespace {

// Counts shown top-level widgets, leaving out QMenu popups so that an open menu does not change
// the total the first test compares before and after.
int visibleTopLevels()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->inherits("QMenu"))
            ++n;
    return n;
}

// Returns the menu's action texts in order; a separator action has empty text, which is why the
// expected list in the second test holds an empty string between About and Quit.
QStringList texts(const QMenu *menu)
{
    QStringList out;
    for (const QAction *action : menu->actions())
        out << action->text();
    return out;
}

} // namespace

// Only the exact identifiers open anything; a repeated request returns true and keeps the same
// widget, and a closed window is rebuilt on the next request.
TEST(X11CursorApp, WindowsOpenByIdentifierOnceAndAreRaisedAfterwards)
{
    CursorApp app;
    app.start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return app.statusBar()->hasMenu(); }));
    // The baseline is taken only once the status bar has its menu, so later counts differ only by
    // what openWindow shows.
    const int before = visibleTopLevels();

    EXPECT_FALSE(app.openWindow(QStringLiteral("preferencesWindow")));
    // Identifiers match as a whole: a known name followed by a path is refused like an unknown
    // one.
    EXPECT_FALSE(app.openWindow(QStringLiteral("settingsWindow/extra")));
    EXPECT_EQ(visibleTopLevels(), before);

    ASSERT_TRUE(app.openWindow(QStringLiteral("settingsWindow")));
    QWidget *settings = app.settingsWindow();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(settings->windowTitle(), CursorModel::settingsWindowTitle());
    // A second request for an open window still succeeds, and the pointer check below proves no
    // new window was made.
    ASSERT_TRUE(app.openWindow(QStringLiteral("settingsWindow")));
    EXPECT_EQ(app.settingsWindow(), settings);

    ASSERT_TRUE(app.openWindow(QStringLiteral("aboutWindow")));
    QWidget *about = app.aboutWindow();
    ASSERT_TRUE(about);
    app.openWindow(QStringLiteral("aboutWindow"));
    EXPECT_EQ(app.aboutWindow(), about);
    auto *aboutView = qobject_cast<kestrin::AboutView *>(about);
    ASSERT_TRUE(aboutView);
    ASSERT_TRUE(aboutView->titleBarButton());
    // Acknowledgements first, then legal and privacy.
    ASSERT_EQ(aboutView->contentButtons().size(), 2);
    EXPECT_EQ(aboutView->contentButtons()[1]->text(), "Legal and Privacy");

    ASSERT_TRUE(app.openWindow(QStringLiteral("onboardingWindow")));
    auto *onboarding = qobject_cast<kestrin::OnboardingView *>(app.onboardingWindow());
    ASSERT_TRUE(onboarding);
    // Card order matters: later tests call the action of card 1 (permission) and card 2
    // (customise) by index.
    ASSERT_EQ(onboarding->cards().size(), 3);
    EXPECT_EQ(onboarding->cards()[0]->data().systemImageName, "menubar.arrow.up.rectangle");
    EXPECT_EQ(onboarding->cards()[1]->data().systemImageName, "a.magnify");
    EXPECT_EQ(onboarding->cards()[2]->data().systemImageName, "gearshape.2");
    app.openWindow(QStringLiteral("onboardingWindow"));
    EXPECT_EQ(app.onboardingWindow(), onboarding);

    // A closed About window is made anew on the next request.
    about->close();
    // The About pointer clears some time after close(), not at once, hence the wait before asking
    // again.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !app.aboutWindow(); }));
    app.openWindow(QStringLiteral("aboutWindow"));
    EXPECT_TRUE(app.aboutWindow());
}

TEST(X11CursorApp, SettingsWindowCarriesTheCommands)
{
    CursorApp app;
    app.start();
    app.showSettingsWindow();
    auto *bar = app.settingsWindow()->findChild<QMenuBar *>();
    ASSERT_TRUE(bar);
    const QList<QAction *> menus = bar->actions();
    // The bar carries exactly two menus, the application menu first.
    ASSERT_EQ(menus.size(), 2);
    // About, and quit as the status menu quits, by the standard shortcut.
    EXPECT_EQ(texts(menus[0]->menu()), QStringList({"About Lumaro", "", "Quit Lumaro"}));
    EXPECT_EQ(
        menus[0]->menu()->actions().constLast()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(menus[1]->menu()->actions().size(), 2);

    // Only the close button answers, so it is the only one offered.
    QWidget *window = app.settingsWindow();
    // The title-bar hints are polled because they may change only after the window is shown.
    EXPECT_TRUE(testsupport::waitUntil([&] {
        return !window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint)
            && !window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint);
    }));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(window->width(), 514);
}

// The customise action switches the highlight off and shows settings; a second call leaves it off
// rather than toggling it back on.
TEST(X11CursorApp, OnboardingCustomiseCardOpensSettingsAndSwitchesTheHighlightOff)
{
    CursorApp app;
    app.start();
    // Starting with the highlight on makes the switch-off observable.
    app.model()->setIsEnabled(true);
    app.showOnboardingWindow();
    auto *onboarding = qobject_cast<kestrin::OnboardingView *>(app.onboardingWindow());
    ASSERT_TRUE(onboarding);
    onboarding->cards()[2]->data().action();
    EXPECT_FALSE(app.model()->isEnabled());
    ASSERT_TRUE(app.settingsWindow());
    EXPECT_TRUE(app.settingsWindow()->isVisible());
    onboarding->cards()[2]->data().action();
    EXPECT_FALSE(app.model()->isEnabled());
}

// The login item is a file whose path comes from the launcher id: absent at start, written when
// autostart is set, naming the launcher inside, and deleted when autostart is cleared.
TEST(X11CursorApp, AutostartFileFollowsTheSetting)
{
    CursorApp app;
    app.start();
    const QString entry = platform::XdgAutostartLoginItems::entryPath(
        QString::fromUtf8(platform::buildinfo::kLauncherId));
    ASSERT_FALSE(entry.isEmpty());
    // This needs an environment with no autostart entry left from earlier runs.
    EXPECT_FALSE(QFile::exists(entry));
    app.model()->setAutostart(true);
    ASSERT_TRUE(QFile::exists(entry));
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("lumaro-launcher")));
    EXPECT_TRUE(app.model()->autostart());
    app.model()->setAutostart(false);
    EXPECT_FALSE(QFile::exists(entry));
}

TEST(X11CursorApp, OnboardingPermissionCardWithCaptureAllowedOnlyOpensTheMagnifierTab)
{
    CursorApp app;
    app.start();
    app.showOnboardingWindow();
    auto *onboarding = qobject_cast<kestrin::OnboardingView *>(app.onboardingWindow());
    ASSERT_TRUE(onboarding);
    // A badge on the permission card means screen capture is not granted here, so the rest of the
    // test cannot apply.
    if (onboarding->cards()[1]->data().showsBadge)
        GTEST_SKIP() << "this X server offers no capture";
    app.model()->setIsEnabled(true);
    // With capture allowed the action only selects the magnifier tab: no tutorial popover, and the
    // highlight stays as set.
    onboarding->cards()[1]->data().action();
    ASSERT_TRUE(app.settingsWindow());
    EXPECT_TRUE(app.settingsWindow()->isVisible());
    EXPECT_EQ(app.settingsController()->selectedTab(), lumaro::PrimaryTabIdentifier::magnifier);
    EXPECT_FALSE(app.settingsController()->presentsTutorialPopover());
    EXPECT_TRUE(app.model()->isEnabled());
}

TEST(X11CursorApp, WindowsOpenCentredAndStayOnScreen)
{
    CursorApp app;
    app.start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return app.statusBar()->hasMenu(); }));
    ASSERT_TRUE(app.openWindow(QStringLiteral("settingsWindow")));
    ASSERT_TRUE(app.openWindow(QStringLiteral("aboutWindow")));
    ASSERT_TRUE(app.openWindow(QStringLiteral("onboardingWindow")));
    // Pairs each window with the width it must keep after repeated paints.
    struct Expected
    {
        QWidget *window;
        int width;
    };
    const Expected windows[] = {
        {app.settingsWindow(), 514},
        {app.aboutWindow(), kestrin::AboutView::kWidth},
        {app.onboardingWindow(), kestrin::OnboardingView::kWidth},
    };
    for (const Expected &expected : windows) {
        ASSERT_TRUE(expected.window);
        ASSERT_TRUE(testsupport::waitUntil([&] { return expected.window->isVisible(); }));
    }
    // Several paints: a window that moves on every paint would drift away.
    for (int i = 0; i < 5; ++i) {
        for (const Expected &expected : windows)
            expected.window->repaint();
        // A predicate that never holds makes waitUntil run out its whole time, so this serves as a
        // pause between repaint rounds.
        testsupport::waitUntil([] { return false; }, 60);
    }
    for (const Expected &expected : windows) {
        QWidget *window = expected.window;
        SCOPED_TRACE(window->objectName().toStdString());
        // Available geometry leaves out panels; the whole frame must fit inside it, and its
        // horizontal centre must lie within 2 px of the area's centre (vertical position is not
        // checked).
        const QRect screen = window->screen()->availableGeometry();
        EXPECT_EQ(window->width(), expected.width);
        EXPECT_TRUE(screen.contains(window->frameGeometry())) << window->frameGeometry().x();
        EXPECT_LE(std::abs(window->frameGeometry().center().x() - screen.center().x()), 2);
    }
}
