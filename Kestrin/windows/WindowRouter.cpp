/*
 * Holds one scheme's handler on a UrlRouter for the router object's lifetime and maps claimed
 * identifiers to opener callbacks.
 */
#include "Kestrin/windows/WindowRouter.h"

#include "platform/Workspace.h"

namespace kestrin {

WindowRouter::WindowRouter(platform::UrlRouter &router, const QString &scheme)
    : m_router(router), m_scheme(scheme)
{
    // The handler captures this, which is why the destructor removes it.
    m_router.setHandler(m_scheme, [this](const QUrl &url) { return route(url); });
}

WindowRouter::~WindowRouter()
{
    m_router.removeHandler(m_scheme);
}

void WindowRouter::claim(const QString &identifier, Opener open)
{
    // Keyed by the lowercased identifier, so claiming "MainWindow" after "mainWindow" replaces the
    // first entry.
    m_windows[identifier.toLower()] = {identifier, std::move(open)};
}

std::optional<QString> WindowRouter::identifierFor(const QUrl &url) const
{
    if (!url.isValid() || url.scheme().compare(m_scheme, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (!url.userInfo().isEmpty() || url.port() != -1 || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    if (!url.path().isEmpty() && url.path() != QLatin1String("/"))
        return std::nullopt;
    const auto it = m_windows.find(url.host().toLower());
    if (it == m_windows.end())
        return std::nullopt;
    return it->second.first;
}

bool WindowRouter::route(const QUrl &url) const
{
    const std::optional<QString> identifier = identifierFor(url);
    if (!identifier)
        return false;
    const Opener &open = m_windows.at(identifier->toLower()).second;
    if (open)
        open();
    // A claimed identifier with an empty opener still counts as routed.
    return true;
}

} // namespace kestrin
