#pragma once

#include "platform/desktop/LocalKeyMonitor.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace kestrin {

// Lets a focused control react to the up and down arrows (with and without Shift) and swallows
// those presses while `isFocused` is true.
class ArrowKeyObserver final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isFocused READ isFocused WRITE setIsFocused NOTIFY isFocusedChanged)
public:
    using Action = std::function<void()>;

    static constexpr std::uint16_t kDownArrow = 125;
    static constexpr std::uint16_t kUpArrow = 126;
    static constexpr std::uint64_t kShiftFlag = 1u << 17;

    ArrowKeyObserver(platform::LocalKeyMonitor &monitor, Action up, Action down, Action shiftUp,
        Action shiftDown, QObject *parent = nullptr);
    ~ArrowKeyObserver() override;

    bool isFocused() const { return m_isFocused; }
    void setIsFocused(bool focused);
    // The monitor sees presses in every window of ours. With a scope, presses are taken only
    // while the scope's window has the keyboard: it is the focus window and no popup (a context
    // menu) is open, or it is itself the open popup. Arrows meant for another window or for a
    // menu reach it.
    void setScope(QWidget *scope) { m_scope = scope; }

    // True when the press was consumed.
    bool handle(const platform::KeyDownEvent &event);

signals:
    void isFocusedChanged(bool isFocused);

private:
    bool hasKeyboard() const;

    QPointer<platform::LocalKeyMonitor> m_monitor;
    platform::LocalKeyMonitor::MonitorId m_monitorId = 0;
    bool m_isFocused = false;
    QPointer<QWidget> m_scope;
    Action m_up, m_down, m_shiftUp, m_shiftDown;
};

} // namespace kestrin
