// The login item: opens Lumaro and quits. No window, no settings, no arguments passed on.
#include "launcher/src/DesktopApplicationOpener.h"
#include "launcher/src/LauncherDelegate.h"

#include "platform/BuildInfo.h"
#include "platform/Scheduler.h"
#include "platform/Workspace.h"
#include "platform/desktop/DesktopWorkspace.h"

#include <QCoreApplication>
#include <QLoggingCategory>

int main(int argc, char **argv)
{
    // As in the main program: debug lines are for whoever asks for them (QT_LOGGING_RULES takes
    // precedence), not for every login's journal.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QCoreApplication app(argc, argv);
    platform::QtScheduler scheduler;
    platform::UrlRouter router;
    platform::DesktopWorkspace workspace(&router);
    lumaro::launcher::DesktopApplicationOpener opener(
        workspace, QCoreApplication::applicationDirPath() + QStringLiteral("/lumaro"));
    lumaro::launcher::LauncherDelegate delegate(
        opener, scheduler, [] { QCoreApplication::quit(); },
        QString::fromUtf8(platform::buildinfo::kAppId));
    scheduler.async(&delegate, [&delegate] { delegate.applicationDidFinishLaunching(); });
    return app.exec();
}
