#pragma once

#include "platform/desktop/StatusItem.h"

#include <QSystemTrayIcon>

#include <memory>

class QDBusServiceWatcher;

namespace platform {

namespace x11 {
class X11TrayHostWatcher;
class X11TrayPanel;
} // namespace x11

// The tray item through QSystemTrayIcon. Qt picks the StatusNotifierItem protocol where a
// watcher runs on the session bus and XEmbed otherwise; the host's presence is followed on both
// roads, so a tray started or stopped later is noticed.
class QtStatusItem final : public StatusItem
{
    Q_OBJECT
public:
    explicit QtStatusItem(QObject *parent = nullptr);
    ~QtStatusItem() override;

    void setIcon(const QIcon &icon) override;
    void setToolTip(const QString &toolTip) override;
    void setVisible(bool visible) override;
    bool isVisible() const override;
    void popUpMenu(QMenu *menu) override;
    bool isHostAvailable() const override { return m_hostAvailable; }
    TrayPanel panel() const override { return m_panel; }

    static Click clickFor(QSystemTrayIcon::ActivationReason reason);

private:
    void refreshHost();
    void refreshPanel();

    QSystemTrayIcon m_icon;
    std::unique_ptr<x11::X11TrayHostWatcher> m_x11Host;
    std::unique_ptr<x11::X11TrayPanel> m_x11Panel;
    TrayPanel m_panel;
    QDBusServiceWatcher *m_sniWatcher = nullptr;
    bool m_sniHost = false;
    bool m_hostAvailable = false;
};

} // namespace platform
