// The settings window, its setup guide and the welcome window on small and scaled screens under
// a window manager that frames windows. Each screen runs in a copy of this test program on a
// private X server with openbox, so the shared server keeps its size and stays unmanaged for the
// other tests.

#include "app/src/Application.h"
#include "app/src/PopoverWindow.h"
#include "app/src/SettingsController.h"
#include "app/src/SettingsForm.h"
#include "app/src/SettingsMagnifierView.h"
#include "app/src/SettingsTabView.h"
#include "app/src/SettingsView.h"

#include "Kestrin/onboarding/OnboardingView.h"
#include "Kestrin/windows/ContentScrollArea.h"
#include "Kestrin/windows/HelpButton.h"

#include "tests/support/ScopedProcess.h"
#include "tests/support/XTestInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace lumaro;

namespace {

constexpr const char *kChildVariable = "LUMARO_SMALL_SCREEN_CHILD";

struct ScreenCase
{
    const char *size;
    int dpi; // Xft.dpi: 96 is scale 1, 120 is 1.25, 144 is 1.5
    int expectedHeight; // the usable height the program sees, in points
    bool guideOpensAbove;
    bool tabScrolls; // too small even for a shortened form: the whole tab scrolls
};

const ScreenCase kScreens[] = {
    {"1280x800", 96, 800, true, false},
    {"1366x768", 120, 614, true, false},
    {"1280x800", 144, 533, true, false},
    {"1024x600", 120, 480, true, true},
    {"1920x1080", 96, 1080, false, false},
};

// Every scroll bar of the window at its end, as a user scrolls down to the last control.
void scrollToEnd(QWidget *window)
{
    for (QScrollArea *area : window->findChildren<QScrollArea *>())
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
}

// The lowest control of a form that takes the focus: what a user reaches last.
QWidget *lastControl(QWidget *form)
{
    QWidget *last = nullptr;
    int lowest = -1;
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(form) || w->focusPolicy() == Qt::NoFocus)
            continue;
        const int bottom = w->mapTo(form, QPoint(0, w->height())).y();
        if (bottom > lowest) {
            lowest = bottom;
            last = w;
        }
    }
    return last;
}

// Wholly shown: not clipped by a scroll area, and inside the screen.
::testing::AssertionResult wholeOnScreen(QWidget *control, const QRect &screen)
{
    const QRect shown = control->visibleRegion().boundingRect();
    const QRect global(control->mapToGlobal(QPoint(0, 0)), control->size());
    if (shown != control->rect())
        return ::testing::AssertionFailure() << control->metaObject()->className() << " shows "
                                             << shown.height() << " of " << control->height();
    if (!screen.contains(global))
        return ::testing::AssertionFailure() << "off screen at y " << global.y();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult frameOnScreen(QWidget *window, const QRect &screen)
{
    const QRect frame = window->frameGeometry();
    if (screen.contains(frame))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << window->objectName().toStdString() << " frame " << frame.y() << "+" << frame.height()
        << " on " << screen.height();
}

bool scrolled(QWidget *window)
{
    for (QScrollArea *area : window->findChildren<QScrollArea *>())
        if (area->isVisible() && area->verticalScrollBar()->value() > 0)
            return true;
    return false;
}

bool scrollable(QWidget *window)
{
    for (QScrollArea *area : window->findChildren<QScrollArea *>())
        if (area->isVisible() && area->verticalScrollBar()->maximum() > 0)
            return true;
    return false;
}

bool framed(QWidget *window)
{
    return window->frameGeometry().height() > window->height();
}

// A pop-up of the form at least half shown, on the screen: one a user can point at.
QComboBox *popUpInSight(QWidget *form, const QRect &screen)
{
    for (QComboBox *picker : form->findChildren<QComboBox *>()) {
        const QRect shown = picker->visibleRegion().boundingRect();
        if (shown.height() >= picker->height() / 2
            && screen.contains(picker->mapToGlobal(shown.center())))
            return picker;
    }
    return nullptr;
}

// The root pixel at the middle of what is shown of a control.
QPoint pixelAt(QWidget *control)
{
    const QRect shown = control->visibleRegion().boundingRect();
    return (QPointF(control->mapToGlobal(shown.center())) * control->devicePixelRatioF()).toPoint();
}

} // namespace

TEST(X11SmallScreen, TheWindowsAndTheSetupGuideStayOnSmallAndScaledScreens)
{
    for (std::size_t i = 0; i < std::size(kScreens); ++i) {
        const ScreenCase &screen = kScreens[i];
        SCOPED_TRACE(std::string(screen.size) + " at " + std::to_string(screen.dpi) + " dpi");
        QString display;
        auto server = testsupport::startXvfb({QStringLiteral("-screen"), QStringLiteral("0"),
                                                 QString::fromLatin1(screen.size) + "x24"},
            &display);
        ASSERT_TRUE(server) << "no Xvfb";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.remove(QStringLiteral("SESSION_MANAGER"));
        // The scale comes from the X resources, as a desktop sets it.
        QProcess xrdb;
        xrdb.setProcessEnvironment(env);
        xrdb.start(QStringLiteral("xrdb"), {QStringLiteral("-merge")});
        ASSERT_TRUE(xrdb.waitForStarted()) << "no xrdb";
        xrdb.write(QByteArray("Xft.dpi: ") + QByteArray::number(screen.dpi) + "\n");
        xrdb.closeWriteChannel();
        ASSERT_TRUE(xrdb.waitForFinished());
        ASSERT_EQ(xrdb.exitCode(), 0);

        testsupport::ScopedProcess wm(
            QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}, env);
        const QByteArray sharedDisplay = qgetenv("DISPLAY");
        qputenv("DISPLAY", display.toLatin1());
        const bool managed
            = testsupport::waitUntil([] { return testsupport::selectionOwned("WM_S0"); }, 5000);
        qputenv("DISPLAY", sharedDisplay);
        ASSERT_TRUE(managed) << "openbox did not start";

        env.insert(QString::fromLatin1(kChildVariable), QString::number(i));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=SmallScreenChild.*")});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    }
}

// Runs only as the child above, on one of its screens.
TEST(SmallScreenChild, WindowsFitWithTheirFramesAndTheirLastControlsScrollIntoView)
{
    if (!qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "runs inside X11SmallScreen";
    const ScreenCase &screenCase = kScreens[qEnvironmentVariableIntValue(kChildVariable)];
    CursorApp app;
    app.start();
    testsupport::XTestInput input;
    ASSERT_TRUE(input.isConnected());

    // The welcome window opens at the first launch.
    QWidget *welcome = nullptr;
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            welcome = app.onboardingWindow();
            return welcome && welcome->isVisible() && framed(welcome);
        },
        10000));
    const QRect screen = welcome->screen()->availableGeometry();
    ASSERT_EQ(screen.height(), screenCase.expectedHeight);
    QTest::qWait(300);
    EXPECT_TRUE(frameOnScreen(welcome, screen));
    auto *onboarding = qobject_cast<kestrin::OnboardingView *>(welcome);
    ASSERT_TRUE(onboarding);
    scrollToEnd(welcome);
    EXPECT_TRUE(wholeOnScreen(onboarding->showOnLaunchSwitch(), screen));
    welcome->close();

    app.settingsController()->setSelectedTab(PrimaryTabIdentifier::appearance);
    ASSERT_TRUE(app.openWindow(QStringLiteral("settingsWindow")));
    auto *settings = qobject_cast<SettingsView *>(app.settingsWindow());
    ASSERT_TRUE(settings);
    // Framed by the window manager, and measured again once the frame is known.
    ASSERT_TRUE(testsupport::waitUntil([&] { return framed(settings); }, 10000));
    QTest::qWait(300);
    for (const auto &entry : kPrimaryTabs) {
        SCOPED_TRACE(int(entry.tab));
        if (entry.tab == PrimaryTabIdentifier::appearance) {
            app.settingsController()->setSelectedTab(entry.tab);
        } else {
            // A pop-up of the old page clicked and its list closed with Escape, then the new
            // page's tab clicked: the page change carries the focus over to the new page.
            QComboBox *clicked = popUpInSight(settings->currentTab()->form(), screen);
            ASSERT_TRUE(clicked) << "no pop-up in sight";
            input.moveTo(pixelAt(clicked));
            input.click(1);
            ASSERT_TRUE(testsupport::waitUntil([] { return QApplication::activePopupWidget(); }))
                << "its list did not open";
            input.tap(9); // Escape
            ASSERT_TRUE(testsupport::waitUntil([] { return !QApplication::activePopupWidget(); }));
            ASSERT_TRUE(clicked->hasFocus());
            input.moveTo(pixelAt(settings->tabButton(entry.tab)));
            input.click(1);
            ASSERT_TRUE(testsupport::waitUntil(
                [&] { return settings->currentTab() == settings->tab(entry.tab); }));
            ASSERT_TRUE(settings->currentTab()->isAncestorOf(QApplication::focusWidget()));
        }
        QTest::qWait(300);
        EXPECT_TRUE(frameOnScreen(settings, screen));
        SettingsTabView *tab = settings->currentTab();
        // The form's full minimum height wherever the screen holds it.
        if (screen.height() >= 800) {
            EXPECT_GE(tab->scrollArea()->height(), SettingsTabView::kMinimumScrollHeight);
        }
        EXPECT_EQ(settings->pageScrollArea()->indicator()->isVisible(), screenCase.tabScrolls);
        // The wheel turned over a pop-up scrolls the form (or the whole tab) and changes nothing,
        // also over the one a page change gave the focus.
        const QList<QComboBox *> pickers = tab->form()->findChildren<QComboBox *>();
        QComboBox *under = popUpInSight(tab->form(), screen);
        ASSERT_TRUE(under) << "no pop-up in sight";
        if (entry.tab != PrimaryTabIdentifier::appearance) {
            EXPECT_TRUE(under->hasFocus());
        }
        QList<int> chosen;
        for (QComboBox *picker : pickers)
            chosen << picker->currentIndex();
        const QPoint at = pixelAt(under);
        input.moveTo(at);
        for (int step = 0; step < 6; ++step)
            input.click(5);
        input.sync();
        if (scrollable(settings)) {
            EXPECT_TRUE(testsupport::waitUntil([&] { return scrolled(settings); }, 3000))
                << "the wheel over " << under->accessibleName().toStdString() << " at " << at.x()
                << "," << at.y() << " scrolled nothing";
        }
        QList<int> after;
        for (QComboBox *picker : pickers)
            after << picker->currentIndex();
        EXPECT_EQ(after, chosen);

        scrollToEnd(settings);
        QWidget *last = lastControl(tab->form());
        ASSERT_TRUE(last);
        EXPECT_TRUE(wholeOnScreen(last, screen));
        for (QScrollArea *area : settings->findChildren<QScrollArea *>())
            area->verticalScrollBar()->setValue(0);
    }

    // The guide opens from the help button near the bottom of the Magnifier tab: above it where
    // there is no room below.
    app.settingsController()->setSelectedTab(PrimaryTabIdentifier::magnifier);
    SettingsMagnifierView *tab = settings->magnifierView();
    ASSERT_TRUE(tab->isVisible());
    QWidget *help = tab->helpButton();
    tab->scrollArea()->ensureWidgetVisible(help);
    settings->pageScrollArea()->ensureWidgetVisible(help);
    QTest::qWait(100);
    app.settingsController()->setPresentsTutorialPopover(true);
    PopoverWindow *guide = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        guide = tab->tutorialPopover();
        return guide && guide->isVisible();
    }));
    QTest::qWait(200);
    const QRect placed = guide->frameGeometry();
    EXPECT_TRUE(screen.contains(placed)) << placed.y() << "+" << placed.height();
    const QRect anchor(help->mapToGlobal(QPoint(0, 0)), help->size());
    if (screenCase.guideOpensAbove) {
        EXPECT_TRUE(guide->opensAbove());
        EXPECT_LE(placed.bottom(), anchor.top() + 10);
    }
    EXPECT_NEAR(placed.x() + guide->arrowX(), anchor.center().x(), 1.0);
}
