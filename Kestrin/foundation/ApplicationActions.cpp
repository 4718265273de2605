/*
 * Routes named commands to handlers kept in a map, at most one handler per name. The
 * settings-window action is built on top of this router.
 */
#include "Kestrin/foundation/ApplicationActions.h"

#include "platform/desktop/ApplicationPresence.h"

namespace kestrin {

void CommandRouter::setHandler(const QString &command, Handler handler)
{
    // Replaces any handler already set for the same name.
    m_handlers[command] = std::move(handler);
}

void CommandRouter::removeHandler(const QString &command)
{
    m_handlers.erase(command);
}

bool CommandRouter::send(const QString &command, QObject *sender) const
{
    const auto it = m_handlers.find(command);
    // An unknown name and an empty handler both count as unhandled.
    if (it == m_handlers.end() || !it->second)
        return false;
    it->second(sender);
    return true;
}

void ApplicationActions::openSettingsWindow(const CommandRouter &router,
    platform::ApplicationPresence &presence, bool activate, QObject *sender)
{
    // The result is ignored: activation depends only on activate.
    router.send(showSettingsWindowCommand(), sender);
    if (activate)
        presence.activate(true);
}

} // namespace kestrin
