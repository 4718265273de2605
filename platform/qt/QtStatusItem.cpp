/*
 * Wraps QSystemTrayIcon as the status item, turning its activation reasons into clicks and
 * tracking whether a tray host is present and how the tray panel looks. Host presence comes from
 * two sources: an X11 tray-host watcher, made only on the xcb platform, and a session-bus watcher
 * for the StatusNotifierWatcher service. When either one sees a host appear or leave, refreshHost
 * runs and then refreshPanel. refreshPanel reads colours from the X11 panel only while Qt has an
 * embedded icon window; otherwise it records whether the host draws the icon. Both refreshers emit
 * a signal only when the new value differs from the stored one.
 */
#include "platform/qt/QtStatusItem.h"

#include "platform/x11/X11TrayHostWatcher.h"
#include "platform/x11/X11TrayPanel.h"

#include <QApplication>

#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

namespace platform {

namespace {
const QString kSniWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

// The window QSystemTrayIcon embeds into an XEmbed tray; 0 while it has none (no tray, or the
// StatusNotifierItem road, where the host draws the icon).
quint32 xembedIconWindow()
{
    // Looks through the top-level widgets for Qt's embedded tray window by its object name; a
    // widget that has no native id yet counts as none.
    const auto widgets = QApplication::topLevelWidgets();
    for (const QWidget *widget : widgets)
        if (widget->objectName() == QLatin1String("QSystemTrayIconSys") && widget->internalWinId())
            return quint32(widget->internalWinId());
    return 0;
}
} // namespace

QtStatusItem::QtStatusItem(QObject *parent) : StatusItem(parent)
{
    connect(&m_icon, &QSystemTrayIcon::activated, this,
        [this](QSystemTrayIcon::ActivationReason reason) {
            // Modifiers are queried at the moment of activation, because the activated signal does
            // not carry them.
            emit clicked(clickFor(reason), QGuiApplication::queryKeyboardModifiers());
        });
    // The X11 watcher and panel exist only under xcb; elsewhere both pointers stay null, and every
    // later use checks them first.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        m_x11Host = std::make_unique<x11::X11TrayHostWatcher>();
        connect(m_x11Host.get(), &x11::X11TrayHostWatcher::hostChanged, this,
            &QtStatusItem::refreshHost);
        // The panel is given the lookup function, not its current result, so the icon window is
        // found again each time the function is called.
        m_x11Panel = std::make_unique<x11::X11TrayPanel>(&xembedIconWindow);
        connect(m_x11Panel.get(), &x11::X11TrayPanel::changed, this, &QtStatusItem::refreshPanel);
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus no watcher is made and m_sniHost stays false.
    if (bus.isConnected()) {
        m_sniWatcher = new QDBusServiceWatcher(kSniWatcher, bus,
            QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration,
            this);
        connect(m_sniWatcher, &QDBusServiceWatcher::serviceRegistered, this, [this] {
            m_sniHost = true;
            refreshHost();
            refreshPanel();
        });
        connect(m_sniWatcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
            m_sniHost = false;
            refreshHost();
            refreshPanel();
        });
        // The watcher reports only later changes, so whether the service is registered now is read
        // once here.
        m_sniHost = bus.interface()->isServiceRegistered(kSniWatcher).value();
    }
    // At startup, Qt's own tray check is used as a fallback only when no X11 watcher exists;
    // refreshHost relies on the two watchers alone.
    m_hostAvailable = (m_x11Host && m_x11Host->hasHost()) || m_sniHost
        || (!m_x11Host && QSystemTrayIcon::isSystemTrayAvailable());
    refreshPanel();
}

QtStatusItem::~QtStatusItem() = default;

StatusItem::Click QtStatusItem::clickFor(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return Click::primary;
    case QSystemTrayIcon::Context:
        return Click::secondary;
    case QSystemTrayIcon::MiddleClick:
        return Click::middle;
    case QSystemTrayIcon::DoubleClick:
        return Click::doubleClick;
    case QSystemTrayIcon::Unknown:
        break;
    }
    return Click::unknown;
}

void QtStatusItem::refreshPanel()
{
    TrayPanel panel;
    if (xembedIconWindow() && m_x11Panel) {
        panel.foreground = m_x11Panel->foreground();
        panel.background = m_x11Panel->background();
    } else {
        panel.hostDrawsIcon = m_sniHost;
    }
    // An unchanged panel emits nothing, so repeated refreshes from both watchers cause no extra
    // signals.
    if (panel == m_panel)
        return;
    m_panel = panel;
    emit panelChanged();
}

void QtStatusItem::refreshHost()
{
    // A new tray manager: its colours and panel are read again once our icon is in it.
    if (m_x11Panel)
        m_x11Panel->refresh();
    // Unlike the constructor there is no isSystemTrayAvailable fallback, so off xcb the result
    // depends only on the StatusNotifierWatcher.
    const bool available = (m_x11Host && m_x11Host->hasHost()) || m_sniHost;
    if (available == m_hostAvailable)
        return;
    m_hostAvailable = available;
    emit hostAvailabilityChanged(available);
}

void QtStatusItem::setIcon(const QIcon &icon)
{
    m_icon.setIcon(icon);
}

void QtStatusItem::setToolTip(const QString &toolTip)
{
    m_icon.setToolTip(toolTip);
}

void QtStatusItem::setVisible(bool visible)
{
    m_icon.setVisible(visible);
    // A newly shown icon gets its panel colours read again, and refreshPanel then decides whether
    // anything changed.
    if (visible && m_x11Panel)
        m_x11Panel->refresh();
    refreshPanel();
}

bool QtStatusItem::isVisible() const
{
    return m_icon.isVisible();
}

void QtStatusItem::popUpMenu(QMenu *menu)
{
    if (!menu)
        return;
    const QRect geometry = m_icon.geometry();
    // Falls back to the cursor position when Qt reports no icon geometry.
    QPoint at = QCursor::pos();
    if (geometry.isValid()) {
        // Below the item in a top panel, above it in a bottom one.
        const QScreen *screen = QGuiApplication::screenAt(geometry.center());
        // Uses the screen's full geometry, not its available area.
        const QRect available = screen ? screen->geometry() : QRect();
        const int height = menu->sizeHint().height();
        // Example: icon rows 1056–1079 on a 1080-high screen and a menu 200 high; y starts at
        // 1080, and 1080 + 200 > 1079, so y becomes 1056 − 200 = 856.
        at = QPoint(geometry.left(), geometry.bottom() + 1);
        if (available.isValid() && at.y() + height > available.bottom())
            at.setY(geometry.top() - height);
    }
    menu->popup(at);
}

} // namespace platform
