#pragma once

#include "platform/Logger.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace platform {
class Scheduler;
}

namespace lumaro::launcher {

// How the launcher finds and opens the main application. The completion may run on any thread.
class ApplicationOpener
{
public:
    using Completion = std::function<void(bool launched, const std::optional<QString> &error)>;
    virtual ~ApplicationOpener() = default;
    // The URL of the application with this id; empty when it is nowhere to be found.
    virtual std::optional<QString> urlForApplication(const QString &identifier) = 0;
    virtual void openApplication(const QString &url, Completion completion) = 0;
};

// The login item's only job: open the main application, then quit whatever the outcome.
class LauncherDelegate : public QObject
{
    Q_OBJECT
public:
    LauncherDelegate(ApplicationOpener &opener, platform::Scheduler &scheduler,
        std::function<void()> quit, QString mainAppIdentifier, QObject *parent = nullptr);

    const QString &mainAppIdentifier() const { return m_mainAppIdentifier; }

    void applicationDidFinishLaunching() { launchMainApp(); }
    void launchMainApp();
    // Quits on the main queue, never from the opener's thread.
    void terminate();

private:
    ApplicationOpener &m_opener;
    platform::Scheduler &m_scheduler;
    std::function<void()> m_quit;
    QString m_mainAppIdentifier;
    platform::Logger m_log {QStringLiteral("LumaroLauncher")};
};

} // namespace lumaro::launcher
