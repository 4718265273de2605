/*
 * Keeps the application's top-level windows in line with the activation policy and tray-host
 * state. The constructor installs an application-wide event filter. Each ordinary window gets its
 * skip-taskbar hint when it is shown, and again for all visible windows whenever the policy or
 * host availability changes. The last ordinary window shown is remembered as a fallback for
 * activate.
 */
#include "platform/qt/QtApplicationPresence.h"

#include "platform/x11/X11TaskbarState.h"

#include <QEvent>
#include <QGuiApplication>

namespace platform {

QtApplicationPresence::QtApplicationPresence(QObject *parent) : QObject(parent)
{
    // Without a QGuiApplication, no Show events reach eventFilter, so hints are applied only
    // through applyToAll.
    if (qGuiApp)
        qGuiApp->installEventFilter(this);
}

QtApplicationPresence::~QtApplicationPresence()
{
    if (qGuiApp)
        qGuiApp->removeEventFilter(this);
}

bool QtApplicationPresence::isOrdinaryWindow(const QWindow *window)
{
    if (!window || window->parent())
        return false;
    const Qt::WindowType type = window->type();
    // type() masks the flags to the window type, so popups, tool windows, tool tips and splash
    // screens fail here.
    if (type != Qt::Window && type != Qt::Dialog)
        return false;
    const Qt::WindowFlags flags = window->flags();
    return !(flags & (Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput));
}

void QtApplicationPresence::setActivationPolicy(ActivationPolicy policy)
{
    m_policy = policy;
    applyToAll();
}

void QtApplicationPresence::setStatusItemHostAvailable(bool available)
{
    if (m_hostAvailable == available)
        return;
    m_hostAvailable = available;
    applyToAll();
}

void QtApplicationPresence::activate(bool ignoringOtherApps)
{
    Q_UNUSED(ignoringOtherApps);
    QWindow *front = QGuiApplication::focusWindow();
    // QPointer becomes null when the window is destroyed, so a deleted last-shown window falls
    // through to nullptr.
    if (!isOrdinaryWindow(front) || !front->isVisible())
        front = m_lastShown && m_lastShown->isVisible() ? m_lastShown.data() : nullptr;
    // With no window of ours on screen there is nothing to bring forward.
    if (!front)
        return;
    front->raise();
    front->requestActivate();
}

void QtApplicationPresence::applyToAll()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        // Hidden windows are skipped here and get the hint from eventFilter when they are next
        // shown.
        if (window->isVisible())
            applyTo(window);
    }
}

void QtApplicationPresence::applyTo(QWindow *window)
{
    // The hint is set through X11 directly, so other platforms are left alone.
    if (!isOrdinaryWindow(window) || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    x11::X11TaskbarState::setSkipTaskbar(window->winId(), windowsSkipTaskbar());
}

bool QtApplicationPresence::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWindowType()) {
        auto *window = static_cast<QWindow *>(watched);
        if (isOrdinaryWindow(window)) {
            m_lastShown = window;
            applyTo(window);
        }
    }
    // The base result is returned, so the Show event is never swallowed.
    return QObject::eventFilter(watched, event);
}

} // namespace platform
