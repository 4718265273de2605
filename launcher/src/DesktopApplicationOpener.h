#pragma once

#include "launcher/src/LauncherDelegate.h"

namespace platform {
class DesktopWorkspace;
}

namespace lumaro::launcher {

// Finds the application by its desktop file and starts it as the desktop would. Where no desktop
// file names it (a build run from its own folder, nothing installed), `besideProgram`, the main
// program in the launcher's folder, stands in: the login item then still starts what the user
// ran. An installed desktop file comes first. URLs are file URLs of the desktop file or program.
class DesktopApplicationOpener final : public ApplicationOpener
{
public:
    DesktopApplicationOpener(platform::DesktopWorkspace &workspace, QString besideProgram);
    std::optional<QString> urlForApplication(const QString &identifier) override;
    void openApplication(const QString &url, Completion completion) override;

private:
    platform::DesktopWorkspace &m_workspace;
    QString m_besideProgram;
};

} // namespace lumaro::launcher
