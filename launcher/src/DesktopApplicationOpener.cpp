/*
 * Resolves the main program's identifier to a file URL and starts what that URL names.
 * urlForApplication tries the installed desktop file first, then the program beside the launcher.
 * openApplication starts that program directly or hands the desktop file's name to the workspace.
 * It reports through the completion exactly once on every path.
 */
#include "launcher/src/DesktopApplicationOpener.h"

#include "platform/desktop/DesktopWorkspace.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace lumaro::launcher {

namespace {

QString fileUrl(const QString &path)
{
    // Fully encoded, so a path with spaces survives the trip back through QUrl(url).toLocalFile().
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

} // namespace

DesktopApplicationOpener::DesktopApplicationOpener(
    platform::DesktopWorkspace &workspace, QString besideProgram)
    : m_workspace(workspace),
      m_besideProgram(
          besideProgram.isEmpty() ? QString() : QFileInfo(besideProgram).absoluteFilePath())
{
}

std::optional<QString> DesktopApplicationOpener::urlForApplication(const QString &identifier)
{
    if (const auto desktopFile = platform::DesktopWorkspace::desktopFilePath(identifier))
        return fileUrl(*desktopFile);
    const QFileInfo program(m_besideProgram);
    if (!m_besideProgram.isEmpty() && program.isFile() && program.isExecutable())
        return fileUrl(m_besideProgram);
    return std::nullopt;
}

void DesktopApplicationOpener::openApplication(const QString &url, Completion completion)
{
    const QString path = QUrl(url).toLocalFile();
    // An exact string match: only the URL built from m_besideProgram takes the direct start.
    if (!m_besideProgram.isEmpty() && path == m_besideProgram) {
        // As the desktop starts an application: no shell, no arguments, from the home folder.
        QProcess process;
        process.setProgram(m_besideProgram);
        process.setWorkingDirectory(QDir::homePath());
        if (process.startDetached())
            completion(true, std::nullopt);
        else
            completion(false, process.errorString());
        return;
    }
    // Only the last suffix is removed: "/apps/foo.bar.desktop" gives "foo.bar".
    const QString id = QFileInfo(path).completeBaseName();
    const bool launched = m_workspace.openApplication(id);
    completion(launched,
        launched ? std::nullopt
                 : std::optional<QString>(QStringLiteral("The application could not be started.")));
}

} // namespace lumaro::launcher
