/*
 * Watches one view's Enter and Leave events through an event filter installed on it, and sets the
 * hovering binding to true or false inside the matching optional animation. As the view's QObject
 * child, it is destroyed with the view.
 */
#include "Kestrin/windows/TrackingArea.h"

#include <QEvent>

namespace kestrin {

TrackingArea::TrackingArea(QWidget *view, BoolBinding hovering,
    std::optional<platform::Animation> mouseEnterAnimation,
    std::optional<platform::Animation> mouseExitAnimation)
    : QObject(view), m_view(view), m_hovering(std::move(hovering)),
      m_enter(std::move(mouseEnterAnimation)), m_exit(std::move(mouseExitAnimation))
{
    view->installEventFilter(this);
}

void TrackingArea::mouseEntered()
{
    platform::withAnimation(m_enter, [this] {
        // A binding with no setter is skipped, so hover changes are dropped.
        if (m_hovering.set)
            m_hovering.set(true);
    });
}

void TrackingArea::mouseExited()
{
    platform::withAnimation(m_exit, [this] {
        if (m_hovering.set)
            m_hovering.set(false);
    });
}

bool TrackingArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::Enter)
            mouseEntered();
        else if (event->type() == QEvent::Leave)
            mouseExited();
    }
    // Always returns false, so the view still receives its own Enter and Leave events.
    return false;
}

} // namespace kestrin
