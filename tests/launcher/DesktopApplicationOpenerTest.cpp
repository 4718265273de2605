/*
 * Checks how DesktopApplicationOpener finds an application by id and how LauncherDelegate then
 * starts it. A fixture points the XDG data lookup at a temporary folder and makes a launcher
 * folder whose path holds a blank and a percent sign. Each test loops over cases that place or
 * remove a desktop file and a program at that path. It then checks the URL the opener returns, or
 * the log lines and the started process. Every case clears the files first, so no case inherits
 * another's.
 */
#include "launcher/src/DesktopApplicationOpener.h"

#include "platform/desktop/DesktopWorkspace.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/VirtualTime.h"
#include "tests/support/XTestInput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using lumaro::launcher::DesktopApplicationOpener;
using lumaro::launcher::LauncherDelegate;
using platform::LogLevel;

namespace {

// Its desktop file is written as <id>.desktop under data/applications.
const QString kId = QStringLiteral("app.lumaro.Lumaro");

// A data folder of our own (the lookup reads $XDG_DATA_HOME and $XDG_DATA_DIRS) and a launcher
// folder whose name needs escaping in a URL.
class LauncherFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // Saved for TearDown. An unset variable comes back empty, and TearDown then sets it to
        // empty rather than unsetting it.
        m_dataHome = qgetenv("XDG_DATA_HOME");
        m_dataDirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_root.filePath(QStringLiteral("data"))));
        // Points at a folder that is never created, so only the fixture's data home can supply a
        // desktop file.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_root.filePath(QStringLiteral("none"))));
        ASSERT_TRUE(QDir().mkpath(binDir()));
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", m_dataHome);
        qputenv("XDG_DATA_DIRS", m_dataDirs);
    }

    // A URL must encode the blank as %20 and the percent sign as %25.
    QString binDir() const { return m_root.filePath(QStringLiteral("my apps/100% bin")); }
    QString program() const { return binDir() + QStringLiteral("/lumaro"); }
    QString desktopFile() const
    {
        return m_root.filePath(
            QStringLiteral("data/applications/") + kId + QStringLiteral(".desktop"));
    }

    void writeDesktopFile(bool hidden)
    {
        // data/applications must exist before the file can be opened for writing.
        QDir().mkpath(QFileInfo(desktopFile()).absolutePath());
        QFile f(desktopFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Exec is /usr/bin/true, so the cases that find a desktop file never start anything real.
        f.write("[Desktop Entry]\nType=Application\nName=Lumaro\nExec=/usr/bin/true\n");
        if (hidden)
            f.write("Hidden=true\n");
    }
    void writeProgram(const QByteArray &script, bool executable = true)
    {
        QFile f(program());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(script);
        f.close();
        // With executable false, the owner gets only read and write.
        QFile::setPermissions(program(),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner
                | (executable ? QFileDevice::ExeOwner : QFileDevice::Permissions()));
    }

    QTemporaryDir m_root;
    platform::DesktopWorkspace m_workspace {nullptr};

private:
    QByteArray m_dataHome;
    QByteArray m_dataDirs;
};

// Desktop says whether a desktop file is absent, listed or marked Hidden=true; Beside says what
// sits at program(); Found is what the opener must return.
enum class Desktop { none, listed, hidden };
enum class Beside { none, executable, notExecutable, folder };
enum class Found { nothing, desktopFile, program };

} // namespace

TEST_F(LauncherFolders, AnInstalledDesktopFileComesFirstThenTheProgramBesideTheLauncher)
{
    struct Case
    {
        const char *name;
        Desktop desktop;
        Beside beside;
        Found found;
    };
    // Together the cases set the order. A listed desktop file wins over a program, and a hidden
    // one is skipped. A program counts only as an executable file, not as a plain file or a
    // folder.
    const Case cases[] = {
        {"installed, and a build beside", Desktop::listed, Beside::executable, Found::desktopFile},
        {"installed only", Desktop::listed, Beside::none, Found::desktopFile},
        {"run from the build folder", Desktop::none, Beside::executable, Found::program},
        {"desktop file hidden", Desktop::hidden, Beside::executable, Found::program},
        {"beside but not executable", Desktop::none, Beside::notExecutable, Found::nothing},
        {"a folder of that name beside", Desktop::none, Beside::folder, Found::nothing},
        {"nowhere", Desktop::none, Beside::none, Found::nothing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(desktopFile());
        QFile::remove(program());
        // Also removes a folder left by the folder case, so each case starts with neither
        // candidate present.
        QDir(program()).removeRecursively();
        if (c.desktop != Desktop::none) {
            ASSERT_NO_FATAL_FAILURE(writeDesktopFile(c.desktop == Desktop::hidden));
        }
        if (c.beside == Beside::executable || c.beside == Beside::notExecutable) {
            ASSERT_NO_FATAL_FAILURE(writeProgram("#!/bin/sh\n", c.beside == Beside::executable));
        }
        if (c.beside == Beside::folder) {
            ASSERT_TRUE(QDir().mkpath(program()));
        }

        DesktopApplicationOpener opener(m_workspace, program());
        const std::optional<QString> url = opener.urlForApplication(kId);
        switch (c.found) {
        case Found::nothing:
            EXPECT_FALSE(url.has_value()) << qPrintable(url.value_or(QString()));
            break;
        case Found::desktopFile:
            ASSERT_TRUE(url.has_value());
            // A desktop-file hit is compared as a local path, so the URL's exact encoding is not
            // checked here.
            EXPECT_EQ(QUrl(*url).toLocalFile(), desktopFile());
            break;
        case Found::program:
            ASSERT_TRUE(url.has_value());
            // The URL must be fully encoded, with "my apps/100% bin" becoming
            // "my%20apps/100%25%20bin", and it must decode back to program().
            EXPECT_EQ(*url, QUrl::fromLocalFile(program()).toString(QUrl::FullyEncoded));
            EXPECT_TRUE(url->contains(QStringLiteral("/my%20apps/100%25%20bin/lumaro")))
                << qPrintable(*url);
            EXPECT_EQ(QUrl(*url).toLocalFile(), program());
            break;
        }
    }
}

// The launcher's whole road with the program beside it: started detached, with no arguments,
// from the home folder, and logged as the platform's open would be.
TEST_F(LauncherFolders, TheProgramBesideIsStartedAndLoggedLikeAnOpenedApplication)
{
    // The failure line must quote the URL exactly as FullyEncoded renders it.
    const QString programUrl = QUrl::fromLocalFile(program()).toString(QUrl::FullyEncoded);
    struct Case
    {
        const char *name;
        QByteArray script;
        bool launched;
    };
    // The starting script writes its argument count and working folder to program().started. The
    // second case names an interpreter that does not exist, so the start fails.
    const Case cases[] = {
        {"starts", "#!/bin/sh\necho \"$#:$PWD\" > \"$0.started\"\n", true},
        {"cannot start", "#!/nonexistent/interpreter\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(program() + QStringLiteral(".started"));
        ASSERT_NO_FATAL_FAILURE(writeProgram(c.script));
        platform::testing::LogCapture capture;
        platform::testing::VirtualTime time;
        DesktopApplicationOpener opener(m_workspace, program());
        int quits = 0;
        LauncherDelegate delegate(
            opener, time, [&] { ++quits; }, kId);
        delegate.applicationDidFinishLaunching();
        // The quit is queued on the virtual time, and running pending work delivers it.
        time.runPending();
        EXPECT_EQ(quits, 1);

        QStringList lines;
        std::vector<LogLevel> levels;
        for (const platform::LogRecord &r : capture.records()) {
            // Only lines in the LumaroLauncher category count; anything else captured during the
            // run is ignored.
            if (r.category == QStringLiteral("LumaroLauncher")) {
                lines << r.message;
                levels.push_back(r.level);
            }
        }
        if (c.launched) {
            EXPECT_EQ(lines,
                QStringList({QStringLiteral("Successfully launched parent app."),
                    QStringLiteral("Terminate.")}));
            QFile started(program() + QStringLiteral(".started"));
            // Polled because the program runs detached and may write only after the delegate has
            // quit.
            ASSERT_TRUE(testsupport::waitUntil([&] { return started.size() > 0; }));
            ASSERT_TRUE(started.open(QIODevice::ReadOnly));
            // "0:" and the canonical home path: no arguments, started in the home folder.
            EXPECT_EQ(QString::fromUtf8(started.readAll()).trimmed(),
                QStringLiteral("0:") + QFileInfo(QDir::homePath()).canonicalFilePath());
        } else {
            // A fault naming the URL, then an error carrying the system's message, whose text
            // varies so only non-empty is checked, then Terminate.
            ASSERT_EQ(lines.size(), 3) << qPrintable(lines.join(QLatin1Char('\n')));
            EXPECT_EQ(lines[0],
                QStringLiteral("Unable to launch parent app @ '") + programUrl
                    + QStringLiteral("'."));
            EXPECT_EQ(
                levels, std::vector<LogLevel>({LogLevel::Fault, LogLevel::Error, LogLevel::Debug}));
            EXPECT_FALSE(lines[1].isEmpty());
            EXPECT_EQ(lines[2], QStringLiteral("Terminate."));
        }
    }
}
