#pragma once

#include <QObject>

namespace kestrin {

// Publishes whether this application is the active one (one of its windows has the focus).
class AppStateObserver final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool appIsActive READ appIsActive NOTIFY appIsActiveChanged)
public:
    explicit AppStateObserver(QObject *parent = nullptr);

    bool appIsActive() const { return m_appIsActive; }

    void appBecameActive();
    void appResignActive();

    static bool isFrontmostApplication();

signals:
    void appIsActiveChanged(bool appIsActive);

private:
    void setAppIsActive(bool active);

    bool m_appIsActive;
};

} // namespace kestrin
