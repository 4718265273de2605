#include "platform/qt/QtStatusItem.h"

#include "platform/x11/X11TrayHostWatcher.h"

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
}

QtStatusItem::QtStatusItem(QObject *parent) : StatusItem(parent)
{
    connect(&m_icon, &QSystemTrayIcon::activated, this,
        [this](QSystemTrayIcon::ActivationReason reason) {
            emit clicked(clickFor(reason), QGuiApplication::queryKeyboardModifiers());
        });
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        m_x11Host = std::make_unique<x11::X11TrayHostWatcher>();
        connect(m_x11Host.get(), &x11::X11TrayHostWatcher::hostChanged, this,
            &QtStatusItem::refreshHost);
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        m_sniWatcher = new QDBusServiceWatcher(kSniWatcher, bus,
            QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration,
            this);
        connect(m_sniWatcher, &QDBusServiceWatcher::serviceRegistered, this, [this] {
            m_sniHost = true;
            refreshHost();
        });
        connect(m_sniWatcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
            m_sniHost = false;
            refreshHost();
        });
        m_sniHost = bus.interface()->isServiceRegistered(kSniWatcher).value();
    }
    m_hostAvailable = (m_x11Host && m_x11Host->hasHost()) || m_sniHost
        || (!m_x11Host && QSystemTrayIcon::isSystemTrayAvailable());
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

void QtStatusItem::refreshHost()
{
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
    QPoint at = QCursor::pos();
    if (geometry.isValid()) {
        // Below the item in a top panel, above it in a bottom one.
        const QScreen *screen = QGuiApplication::screenAt(geometry.center());
        const QRect available = screen ? screen->geometry() : QRect();
        const int height = menu->sizeHint().height();
        at = QPoint(geometry.left(), geometry.bottom() + 1);
        if (available.isValid() && at.y() + height > available.bottom())
            at.setY(geometry.top() - height);
    }
    menu->popup(at);
}

} // namespace platform
