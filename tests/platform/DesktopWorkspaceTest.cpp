/*
 * Tests for DesktopWorkspace and UrlRouter. A URL whose scheme has a router handler is dispatched
 * in process, whether it comes through workspace.open or QDesktopServices::openUrl, and each
 * refused URL leaves one log message under "Workspace". execArguments turns a desktop-entry Exec
 * line into an argument list, drops field codes and rejects lines it cannot use. openApplication
 * starts an application by its desktop-file ID without a shell, and refuses hidden entries,
 * non-application entries, path-like IDs and unknown IDs.
 */
#include "platform/desktop/DesktopWorkspace.h"
#include "platform/testing/LogCapture.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using platform::DesktopWorkspace;
using platform::UrlRouter;

TEST(DesktopWorkspace, OurSchemeIsRoutedInProcessAlsoThroughDesktopServices)
{
    UrlRouter router;
    QList<QUrl> routed;
    router.setHandler(QStringLiteral("lumaro"), [&](const QUrl &url) {
        routed << url;
        return url.host() == QLatin1String("aboutwindow");
    });
    DesktopWorkspace workspace(&router);
    EXPECT_TRUE(workspace.open(QUrl(QStringLiteral("lumaro://aboutWindow"))));
    // The desktop-services call reaches the same handler, so it becomes the second entry of
    // routed.
    EXPECT_TRUE(QDesktopServices::openUrl(QUrl(QStringLiteral("lumaro://onboardingWindow"))));
    ASSERT_EQ(routed.size(), 2);
    EXPECT_EQ(routed[1].host(), QStringLiteral("onboardingwindow"));

    platform::testing::LogCapture capture;
    // The handler returns false for "unknownwindow", so open fails instead of handing the URL on.
    EXPECT_FALSE(workspace.open(QUrl(QStringLiteral("lumaro://unknownWindow"))))
        << "a URL no handler accepts is not sent to the desktop";
    EXPECT_FALSE(workspace.open(QUrl(QStringLiteral("no scheme at all"))));
    // One message for each of the two refused URLs.
    EXPECT_EQ(capture.messages(QStringLiteral("Workspace")).size(), 2);
}

TEST(DesktopWorkspace, ExecLinesBecomeArgumentListsWithoutFieldCodes)
{
    struct Case
    {
        QString exec;
        std::optional<QStringList> expected;
    };
    // Field codes vanish: an unquoted "%U" drops its whole token, while a quoted "%u" leaves an
    // empty argument. "%%" becomes "%", and backslash escapes work inside quotes. Shell syntax
    // such as ";" or "$(reboot)" stays as literal words. An unterminated quote, an empty line, or
    // a line that is only field codes gives nullopt.
    const Case cases[] = {
        {"lumaro", QStringList {"lumaro"}},
        {"lumaro %U", QStringList {"lumaro"}},
        {"/usr/bin/app --name %c %f --x", QStringList {"/usr/bin/app", "--name", "--x"}},
        {R"("/opt/My App/run" "a \"quoted\" word" 100%%)",
            QStringList {"/opt/My App/run", R"(a "quoted" word)", "100%"}},
        {R"(app "" next)", QStringList {"app", "", "next"}},
        {"app ; rm -rf ~ && $(reboot) `id` | cat > /tmp/x",
            QStringList {"app", ";", "rm", "-rf", "~", "&&", "$(reboot)", "`id`", "|", "cat", ">",
                "/tmp/x"}},
        {R"(app --file=%f)", QStringList {"app", "--file="}},
        // Inside quotes too: "%%" is one "%" and field codes go.
        {R"("/opt/100%% sure/bin/lumaro")", QStringList {"/opt/100% sure/bin/lumaro"}},
        {R"("/a \$HOME/50%%%%" "--file=%f" "%u")", QStringList {"/a $HOME/50%%", "--file=", ""}},
        // A "%" before anything but a letter or "%" is no field code and stays.
        {R"(app 100% 5%-off "ends with %")", QStringList {"app", "100%", "5%-off", "ends with %"}},
        {R"(app "unterminated)", std::nullopt},
        {"", std::nullopt},
        {"%U", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DesktopWorkspace::execArguments(c.exec), c.expected) << qPrintable(c.exec);
}

TEST(DesktopWorkspace, OpensAnApplicationByItsDesktopFileSafely)
{
    QTemporaryDir out;
    const QString applications
        = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    // A file in the "vendor" subfolder gets the ID "vendor-nested", with a dash in place of the
    // slash, as the later lookup shows.
    ASSERT_TRUE(QDir().mkpath(applications + QStringLiteral("/vendor")));
    // Would create "injected" in the working folder (home) if a shell ever saw the line.
    const QString marker = out.path() + QStringLiteral("/opened; touch injected $(touch injected)");
    auto write = [&](const QString &name, const QByteArray &body) {
        QFile f(applications + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
    };
    // The test expects the marker to appear, so the plain Exec key is the one run here, not the
    // Exec[de] line above it.
    write(QStringLiteral("test.lumaro.Touch.desktop"),
        "[Desktop Entry]\nType=Application\nName=Touch\nExec[de]=nothing\nExec=touch \""
            + marker.toUtf8() + "\" %U\n");
    write(
        QStringLiteral("vendor/nested.desktop"), "[Desktop Entry]\nType=Application\nExec=true\n");
    // Hidden=true makes desktopFilePath find nothing for this ID.
    write(QStringLiteral("test.lumaro.Hidden.desktop"),
        "[Desktop Entry]\nType=Application\nExec=true\nHidden=true\n");
    // Type=Link is not an application, so openApplication refuses it.
    write(
        QStringLiteral("test.lumaro.Link.desktop"), "[Desktop Entry]\nType=Link\nURL=https://x\n");

    UrlRouter router;
    DesktopWorkspace workspace(&router);
    EXPECT_TRUE(DesktopWorkspace::desktopFilePath(QStringLiteral("vendor-nested")).has_value());
    EXPECT_FALSE(
        DesktopWorkspace::desktopFilePath(QStringLiteral("test.lumaro.Hidden")).has_value());

    platform::testing::LogCapture capture;
    // The refused IDs are a hidden entry, a link entry, a relative path, the slash form of a
    // nested ID, an empty ID and an ID with no file.
    for (const char *refused : {"test.lumaro.Hidden", "test.lumaro.Link", "../applications/x",
             "vendor/nested", "", "missing.app"})
        EXPECT_FALSE(workspace.openApplication(QString::fromLatin1(refused))) << refused;

    // "%U" is dropped, so touch gets only the quoted marker path.
    ASSERT_TRUE(workspace.openApplication(QStringLiteral("test.lumaro.Touch")));
    // The launch is asynchronous. qWaitFor spins the event loop for up to 5000 ms until the marker
    // exists.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 5000));
    EXPECT_FALSE(QFile::exists(QDir::homePath() + QStringLiteral("/injected")))
        << "the command line is never given to a shell";
}
