#include "app/src/WindowFit.h"

#include <QScreen>
#include <QWidget>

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

bool keepOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen || !window->isVisible())
        return true;
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (area.contains(frame))
        return true;
    QPoint topLeft = frame.topLeft();
    topLeft.setY(
        qBound(area.top(), topLeft.y(), std::max(area.top(), area.bottom() + 1 - frame.height())));
    topLeft.setX(
        qBound(area.left(), topLeft.x(), std::max(area.left(), area.right() + 1 - frame.width())));
    if (topLeft == frame.topLeft())
        return true; // larger than the area: nothing better to do
    window->move(topLeft);
    return false;
}

} // namespace lumaro
