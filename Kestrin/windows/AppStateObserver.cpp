#include "Kestrin/windows/AppStateObserver.h"

#include <QGuiApplication>

namespace kestrin {

AppStateObserver::AppStateObserver(QObject *parent)
    : QObject(parent), m_appIsActive(isFrontmostApplication())
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
        [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                appBecameActive();
            else
                appResignActive();
        });
}

bool AppStateObserver::isFrontmostApplication()
{
    // The desktop tells no program which other program is in front; ours is when it holds the
    // focus.
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void AppStateObserver::appBecameActive()
{
    setAppIsActive(true);
}

void AppStateObserver::appResignActive()
{
    setAppIsActive(false);
}

void AppStateObserver::setAppIsActive(bool active)
{
    if (m_appIsActive == active)
        return;
    m_appIsActive = active;
    emit appIsActiveChanged(active);
}

} // namespace kestrin
