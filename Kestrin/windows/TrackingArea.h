#pragma once

#include "Kestrin/windows/Binding.h"
#include "platform/Animation.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace kestrin {

// Turns the pointer entering and leaving a view into a Bool binding, each change inside its
// animation (none: the value changes without one). It follows the view's visible area as the
// view resizes and works whether or not the window has the focus.
class TrackingArea final : public QObject
{
    Q_OBJECT
public:
    TrackingArea(QWidget *view, BoolBinding hovering,
        std::optional<platform::Animation> mouseEnterAnimation,
        std::optional<platform::Animation> mouseExitAnimation);

    void mouseEntered();
    void mouseExited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_view;
    BoolBinding m_hovering;
    std::optional<platform::Animation> m_enter;
    std::optional<platform::Animation> m_exit;
};

} // namespace kestrin
