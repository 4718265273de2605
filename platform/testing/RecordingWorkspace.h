#pragma once

#include "platform/Workspace.h"

#include <QList>
#include <QStringList>
#include <QUrl>

namespace platform::testing {

// Records what was opened; routes our own scheme through the router when one is given.
class RecordingWorkspace final : public Workspace
{
public:
    explicit RecordingWorkspace(UrlRouter *router = nullptr) : m_router(router) {}
    bool open(const QUrl &url) override
    {
        opened << url;
        if (m_router && m_router->handles(url.scheme()))
            return m_router->route(url);
        return result;
    }
    bool openApplication(const QString &desktopId) override
    {
        applications << desktopId;
        return result;
    }

    QList<QUrl> opened;
    QStringList applications;
    bool result = true;

private:
    UrlRouter *m_router;
};

} // namespace platform::testing
