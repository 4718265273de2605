#include "launcher/src/DesktopApplicationOpener.h"

#include "platform/desktop/DesktopWorkspace.h"

#include <QFileInfo>

namespace lumaro::launcher {

std::optional<QString> DesktopApplicationOpener::urlForApplication(const QString &identifier)
{
    return platform::DesktopWorkspace::desktopFilePath(identifier);
}

void DesktopApplicationOpener::openApplication(const QString &url, Completion completion)
{
    const QString id = QFileInfo(url).completeBaseName();
    const bool launched = m_workspace.openApplication(id);
    completion(launched, launched ? std::nullopt
                                  : std::optional<QString>(
                                        QStringLiteral("The application could not be started.")));
}

} // namespace lumaro::launcher
