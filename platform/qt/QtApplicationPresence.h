#pragma once

#include "platform/desktop/ApplicationPresence.h"

#include <QObject>
#include <QPointer>
#include <QWindow>

namespace platform {

// The desktop presence on X11: taskbar hints on every ordinary top-level window we show, and
// raising our front window on activation.
class QtApplicationPresence final : public QObject, public ApplicationPresence
{
    Q_OBJECT
public:
    explicit QtApplicationPresence(QObject *parent = nullptr);
    ~QtApplicationPresence() override;

    void setActivationPolicy(ActivationPolicy policy) override;
    ActivationPolicy activationPolicy() const override { return m_policy; }
    void activate(bool ignoringOtherApps) override;
    void setStatusItemHostAvailable(bool available) override;
    bool statusItemHostAvailable() const override { return m_hostAvailable; }

    // Ordinary windows only: popups, tool tips, override-redirect overlays and click-through
    // windows never appear in a taskbar anyway.
    static bool isOrdinaryWindow(const QWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyToAll();
    void applyTo(QWindow *window);

    ActivationPolicy m_policy = ActivationPolicy::regular;
    bool m_hostAvailable = true;
    QPointer<QWindow> m_lastShown;
};

} // namespace platform
