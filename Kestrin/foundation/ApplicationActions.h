#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>

namespace platform {
class ApplicationPresence;
}

namespace kestrin {

// The application-wide command router (the responder-chain stand-in): a window scene claims a
// command by name; senders do not learn whether anyone handled it.
class CommandRouter
{
public:
    using Handler = std::function<void(QObject *sender)>;

    void setHandler(const QString &command, Handler handler);
    void removeHandler(const QString &command);
    // True when a handler took the command.
    bool send(const QString &command, QObject *sender) const;

private:
    std::map<QString, Handler> m_handlers;
};

struct ApplicationActions
{
    // The command the settings scene answers to.
    static QString showSettingsWindowCommand() { return QStringLiteral("showSettingsWindow:"); }

    // Sends the settings command through the router (handled or not), then asks the desktop to
    // bring the application to the front when `activate` says so.
    static void openSettingsWindow(const CommandRouter &router,
        platform::ApplicationPresence &presence, bool activate, QObject *sender = nullptr);
};

} // namespace kestrin
