// The login item as the autostart entry runs it from a build folder, with nothing installed: the
// built launcher, with a private home and data folders, a private session bus and the test's X
// server, must start the main program beside it and stay quiet.

#include "tests/support/PrivateBus.h"
#include "tests/support/XTestInput.h"

#include "platform/BuildInfo.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

TEST(X11LauncherProgram, FromTheBuildFolderStartsTheProgramBesideItAndPrintsNoDebugLine)
{
    const QString binDir = QCoreApplication::applicationDirPath();
    const QString launcherPath = binDir + QStringLiteral("/lumaro-launcher");
    ASSERT_TRUE(QFile::exists(launcherPath)) << "build the lumaro-launcher target first";
    ASSERT_TRUE(QFile::exists(binDir + QStringLiteral("/lumaro"))) << "build the lumaro target";

    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/lumaro-login-XXXXXX"));
    ASSERT_TRUE(home.isValid());
    for (const char *dir : {"config", "data", "cache", "state", "runtime", "no-data"})
        QDir(home.path()).mkpath(QString::fromLatin1(dir));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    testsupport::PrivateBus bus;
    ASSERT_TRUE(bus.isValid()) << "dbus-daemon did not start";

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    for (const auto &[name, dir] : {std::pair {"XDG_CONFIG_HOME", "config"},
             {"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", "cache"}, {"XDG_STATE_HOME", "state"},
             {"XDG_RUNTIME_DIR", "runtime"}, {"XDG_DATA_DIRS", "no-data"}})
        env.insert(QString::fromLatin1(name), home.filePath(QString::fromLatin1(dir)));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The programs' own choice of what to print, not the test runner's.
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    env.remove(QStringLiteral("QT_MESSAGE_PATTERN")); // lines start with their category

    const QString appId = QString::fromUtf8(platform::buildinfo::kAppId);
    QDBusConnectionInterface *names = bus.connection().interface();
    auto running = [&] { return names->isServiceRegistered(appId).value(); };
    ASSERT_FALSE(running());
    // The program runs detached from the launcher: it is found, and stopped, through its name.
    auto stopProgram = qScopeGuard([&] {
        const uint pid = names->servicePid(appId).value();
        if (pid == 0)
            return;
        ::kill(pid_t(pid), SIGTERM);
        if (!testsupport::waitUntil([&] { return !running(); }, 10000))
            ::kill(pid_t(pid), SIGKILL);
    });

    // As the autostart entry runs it: by its absolute path, without arguments.
    QProcess launcher;
    launcher.setProcessEnvironment(env);
    launcher.setWorkingDirectory(home.path());
    launcher.setProcessChannelMode(QProcess::MergedChannels);
    launcher.start(launcherPath, {});
    ASSERT_TRUE(launcher.waitForFinished(10000));
    EXPECT_EQ(launcher.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(launcher.exitCode(), 0);
    EXPECT_TRUE(testsupport::waitUntil(running, 10000)) << "the program did not start";
    // A successful start has nothing to report. The started program shares the launcher's
    // output, so only the launcher's own lines are looked for.
    const QString output = QString::fromUtf8(launcher.readAll());
    EXPECT_FALSE(output.contains(QStringLiteral("LumaroLauncher"))) << qPrintable(output);

    stopProgram.dismiss();
    const uint pid = names->servicePid(appId).value();
    ASSERT_NE(pid, 0u);
    ::kill(pid_t(pid), SIGTERM);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !running(); }, 10000))
        << "the program did not quit";
    if (running())
        ::kill(pid_t(pid), SIGKILL);
}
