#include "app/src/WindowFit.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace lumaro {

int decorationHeight(const QWidget *window)
{
    return std::max(0, window->frameGeometry().height() - window->geometry().height());
}

int usableContentHeight(const QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return 0;
    return std::max(0, screen->availableGeometry().height() - decorationHeight(window));
}

Placement keepOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen || !window->isVisible())
        return Placement::onScreen;
    QWindow *handle = window->windowHandle();
    const QRect area = screen->availableGeometry();
    const QRect frame = handle ? handle->frameGeometry() : window->frameGeometry();
    if (area.contains(frame))
        return Placement::onScreen;
    QPoint topLeft = frame.topLeft();
    topLeft.setY(
        qBound(area.top(), topLeft.y(), std::max(area.top(), area.bottom() + 1 - frame.height())));
    topLeft.setX(
        qBound(area.left(), topLeft.x(), std::max(area.left(), area.right() + 1 - frame.width())));
    if (topLeft == frame.topLeft())
        return Placement::tooLarge; // nothing better to do
    if (handle) {
        // The widget may not have seen the window manager's last report yet, and would take a
        // move to where it believes it already is for no move at all.
        const QMargins margins = handle->frameMargins();
        handle->setPosition(topLeft + QPoint(margins.left(), margins.top()));
    } else {
        window->move(topLeft);
    }
    return Placement::moved;
}

OnScreenPlacement::~OnScreenPlacement()
{
    if (m_scheduler)
        m_scheduler->cancel(m_settle);
}

void OnScreenPlacement::begin()
{
    m_placing = true;
    m_moves = 0;
    update();
}

void OnScreenPlacement::update()
{
    if (!m_placing)
        return;
    const Placement placement = keepOnScreen(m_window);
    if (placement == Placement::moved && ++m_moves >= kMostMoves) {
        m_placing = false;
        return;
    }
    if (!m_scheduler) {
        m_placing = placement == Placement::moved;
        return;
    }
    settleLater();
}

void OnScreenPlacement::frameMayHaveChanged(const std::function<void()> &refit)
{
    if (!m_window->isVisible())
        return;
    // The window manager frames a window after it is shown; its frame is known from the first
    // configure or activation after that.
    const int decoration = decorationHeight(m_window);
    if (decoration == m_decoration) {
        // The window manager may place the window before it learns its new size.
        update();
        return;
    }
    m_decoration = decoration;
    refit();
    begin();
}

void OnScreenPlacement::settleLater()
{
    m_scheduler->cancel(m_settle);
    m_settle = m_scheduler->after(kSettleSeconds, m_window, [this] {
        m_settle = 0;
        m_placing = false;
    });
}

} // namespace lumaro
