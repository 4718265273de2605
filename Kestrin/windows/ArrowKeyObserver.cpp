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

bool ArrowKeyObserver::handle(const platform::KeyDownEvent &event)
{
    if (!m_isFocused)
        return false;
    if (event.keyCode != kUpArrow && event.keyCode != kDownArrow)
        return false;
    if (m_scope
        && (QApplication::activePopupWidget()
            || QGuiApplication::focusWindow() != m_scope->window()->windowHandle()))
        return false;
    const bool shift = (event.modifierFlags & kShiftFlag) != 0;
    const Action &action
        = event.keyCode == kUpArrow ? (shift ? m_shiftUp : m_up) : (shift ? m_shiftDown : m_down);
    if (action)
        action();
    return true;
}

} // namespace kestrin
