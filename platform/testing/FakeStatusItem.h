/*
 * Stands in for a tray item in tests. The setters store their arguments in public fields and
 * counters for inspection. click(), setHostAvailable() and setPanel() let a test emit the item's
 * signals as a tray host would.
 */
#pragma once

#include "platform/desktop/StatusItem.h"

#include <QMenu>
#include <QPointer>

namespace platform::testing {

// A tray item that records what it is given; tests click it and switch the host on and off.
class FakeStatusItem final : public StatusItem
{
    Q_OBJECT
public:
    using StatusItem::StatusItem;

    void setIcon(const QIcon &icon) override
    {
        this->icon = icon;
        // Counts every call, even one that passes the same icon again.
        ++iconChanges;
    }
    void setToolTip(const QString &toolTip) override { this->toolTip = toolTip; }
    void setVisible(bool visible) override { m_visible = visible; }
    bool isVisible() const override { return m_visible; }
    void popUpMenu(QMenu *menu) override
    {
        // The QPointer clears itself if the menu is deleted, so a test can tell whether the last
        // popped-up menu still exists.
        poppedUpMenu = menu;
        ++menuPopUps;
    }
    bool isHostAvailable() const override { return m_hostAvailable; }
    TrayPanel panel() const override { return m_panel; }

    void click(Click click, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        emit clicked(click, modifiers);
    }
    void setHostAvailable(bool available)
    {
        m_hostAvailable = available;
        // Emits on every call, even when availability does not change.
        emit hostAvailabilityChanged(available);
    }

    void setPanel(const TrayPanel &panel)
    {
        m_panel = panel;
        emit panelChanged();
    }

    QIcon icon;
    QString toolTip;
    int iconChanges = 0;
    int menuPopUps = 0;
    QPointer<QMenu> poppedUpMenu;

private:
    bool m_visible = false;
    bool m_hostAvailable = true;
    TrayPanel m_panel;
};

} // namespace platform::testing
