// The settings window and its setup guide on a 1280×800 screen under a window manager that
// frames windows. The checks run in a copy of this test program on a private X server with
// openbox, so the shared server keeps its size and stays unmanaged for the other tests.

#include "app/src/Application.h"
#include "app/src/PopoverWindow.h"
#include "app/src/SettingsController.h"
#include "app/src/SettingsMagnifierView.h"
#include "app/src/SettingsView.h"

#include "Kestrin/windows/HelpButton.h"

#include "tests/support/ScopedProcess.h"
#include "tests/support/XTestInput.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace lumaro;

namespace {

constexpr const char *kChildVariable = "LUMARO_SMALL_SCREEN_CHILD";

} // namespace

TEST(X11SmallScreen, TheSettingsWindowAndTheSetupGuideStayOnA1280By800Screen)
{
    QString display;
    auto server = testsupport::startXvfb(
        {QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x800x24")}, &display);
    ASSERT_TRUE(server) << "no Xvfb";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.remove(QStringLiteral("SESSION_MANAGER"));
    testsupport::ScopedProcess wm(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}, env);
    const QByteArray sharedDisplay = qgetenv("DISPLAY");
    qputenv("DISPLAY", display.toLatin1());
    const bool managed
        = testsupport::waitUntil([] { return testsupport::selectionOwned("WM_S0"); }, 5000);
    qputenv("DISPLAY", sharedDisplay);
    ASSERT_TRUE(managed) << "openbox did not start";

    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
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

// Runs only as the child above.
TEST(SmallScreenChild, SettingsWindowFitsAndTheGuideOpensAboveItsButton)
{
    if (!qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "runs inside X11SmallScreen";
    CursorApp app;
    app.start();
    app.settingsController()->setSelectedTab(PrimaryTabIdentifier::magnifier);
    ASSERT_TRUE(app.openWindow(QStringLiteral("settingsWindow")));
    auto *settings = qobject_cast<SettingsView *>(app.settingsWindow());
    ASSERT_TRUE(settings);
    const QRect screen = settings->screen()->availableGeometry();
    ASSERT_EQ(screen.height(), 800);
    // Framed by the window manager, and measured again once the frame is known.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return settings->frameGeometry().height() > settings->height(); }, 10000));
    QTest::qWait(300);
    EXPECT_TRUE(screen.contains(settings->frameGeometry()))
        << settings->frameGeometry().y() << "+" << settings->frameGeometry().height();

    // The guide opens from the help button near the bottom of the window, so above it.
    SettingsMagnifierView *tab = settings->magnifierView();
    ASSERT_TRUE(tab->isVisible());
    app.settingsController()->setPresentsTutorialPopover(true);
    PopoverWindow *guide = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        guide = tab->tutorialPopover();
        return guide && guide->isVisible();
    }));
    QTest::qWait(200);
    const QRect placed = guide->frameGeometry();
    EXPECT_TRUE(screen.contains(placed)) << placed.y() << "+" << placed.height();
    QWidget *help = tab->helpButton();
    const QRect anchor(help->mapToGlobal(QPoint(0, 0)), help->size());
    EXPECT_TRUE(guide->opensAbove());
    EXPECT_LE(placed.bottom(), anchor.top() + 10);
    EXPECT_NEAR(placed.x() + guide->arrowX(), anchor.center().x(), 1.0);
}
