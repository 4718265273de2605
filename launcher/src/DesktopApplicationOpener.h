#pragma once

#include "launcher/src/LauncherDelegate.h"

namespace platform {
class DesktopWorkspace;
}

namespace lumaro::launcher {

// Finds the application by its desktop file and starts it as the desktop would.
class DesktopApplicationOpener final : public ApplicationOpener
{
public:
    explicit DesktopApplicationOpener(platform::DesktopWorkspace &workspace) : m_workspace(workspace) {}
    std::optional<QString> urlForApplication(const QString &identifier) override;
    void openApplication(const QString &url, Completion completion) override;

private:
    platform::DesktopWorkspace &m_workspace;
};

} // namespace lumaro::launcher
