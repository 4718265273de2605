#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <optional>

namespace platform {
class UrlRouter;
}

namespace kestrin {

// The receiving end of WindowHelper::open(): claims our URL scheme on the in-process router
// and opens the window whose identifier the URL names. Only claimed identifiers open, and only
// as the whole address (scheme://identifier, an optional trailing "/"); anything else is
// declined.
class WindowRouter
{
public:
    using Opener = std::function<void()>;

    WindowRouter(platform::UrlRouter &router, const QString &scheme);
    ~WindowRouter();
    WindowRouter(const WindowRouter &) = delete;
    WindowRouter &operator=(const WindowRouter &) = delete;

    void claim(const QString &identifier, Opener open);
    bool route(const QUrl &url) const;
    // The claimed identifier a URL names, if any.
    std::optional<QString> identifierFor(const QUrl &url) const;

private:
    platform::UrlRouter &m_router;
    QString m_scheme;
    // Hosts compare without case (URLs fold them), so the key is folded too.
    std::map<QString, std::pair<QString, Opener>> m_windows;
};

} // namespace kestrin
