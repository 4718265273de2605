#include "Kestrin/windows/ArrowKeyObserver.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>

namespace kestrin {

ArrowKeyObserver::ArrowKeyObserver(platform::LocalKeyMonitor &monitor, Action up, Action down,
    Action shiftUp, Action shiftDown, QObject *parent)
    : QObject(parent), m_monitor(&monitor), m_up(std::move(up)), m_down(std::move(down)),
      m_shiftUp(std::move(shiftUp)), m_shiftDown(std::move(shiftDown))
{
    m_monitorId = monitor.addKeyDownMonitor(
        this, [this](const platform::KeyDownEvent &event) { return handle(event); });
}

ArrowKeyObserver::~ArrowKeyObserver()
{
    if (m_monitor && m_monitorId)
        m_monitor->removeMonitor(m_monitorId);
}

void ArrowKeyObserver::setIsFocused(bool focused)
{
    if (m_isFocused == focused)
        return;
    m_isFocused = focused;
    emit isFocusedChanged(focused);
}

bool ArrowKeyObserver::hasKeyboard() const
{
    const QWidget *own = m_scope->window();
    // An open popup takes every press, whichever window the system gives them to: the field's
    // own popup is the field's to answer, any other (a menu over the field) is not.
    if (const QWidget *popup = QApplication::activePopupWidget())
        return popup == own;
    return QGuiApplication::focusWindow() == own->windowHandle();
}

bool ArrowKeyObserver::handle(const platform::KeyDownEvent &event)
{
    if (!m_isFocused)
        return false;
    if (event.keyCode != kUpArrow && event.keyCode != kDownArrow)
        return false;
    if (m_scope && !hasKeyboard())
        return false;
    const bool shift = (event.modifierFlags & kShiftFlag) != 0;
    const Action &action
        = event.keyCode == kUpArrow ? (shift ? m_shiftUp : m_up) : (shift ? m_shiftDown : m_down);
    if (action)
        action();
    return true;
}

} // namespace kestrin
