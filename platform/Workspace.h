#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <map>

namespace platform {

// Opening URLs and applications. Our own `lumaro` scheme is routed in-process to the handler
// registered for it; anything else goes to the desktop, never through a shell.
class Workspace
{
public:
    virtual ~Workspace() = default;
    virtual bool open(const QUrl &url) = 0;
    // `desktopId` is a desktop-file id such as "app.lumaro.Lumaro".
    virtual bool openApplication(const QString &desktopId) = 0;
};

// The in-process router for custom schemes. Returns false when no handler claims the URL.
class UrlRouter
{
public:
    using Handler = std::function<bool(const QUrl &)>;
    void setHandler(const QString &scheme, Handler handler);
    void removeHandler(const QString &scheme);
    // True when a handler for the URL's scheme exists and accepted it.
    bool route(const QUrl &url) const;
    bool handles(const QString &scheme) const;

private:
    std::map<QString, Handler> m_handlers;
};

} // namespace platform
