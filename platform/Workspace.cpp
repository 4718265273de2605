/*
 * Keeps one handler per scheme, keyed in lower case, so setting, removing and routing all ignore
 * the scheme's case.
 */
#include "platform/Workspace.h"

namespace platform {

void UrlRouter::setHandler(const QString &scheme, Handler handler)
{
    m_handlers[scheme.toLower()] = std::move(handler);
}

void UrlRouter::removeHandler(const QString &scheme)
{
    m_handlers.erase(scheme.toLower());
}

bool UrlRouter::route(const QUrl &url) const
{
    auto it = m_handlers.find(url.scheme().toLower());
    // An empty handler counts as not claiming the URL.
    return it != m_handlers.end() && it->second && it->second(url);
}

bool UrlRouter::handles(const QString &scheme) const
{
    // Unlike route(), this counts a registered but empty handler.
    return m_handlers.count(scheme.toLower()) != 0;
}

} // namespace platform
