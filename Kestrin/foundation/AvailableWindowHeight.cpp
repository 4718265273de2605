/*
 * Recomputes the usable frame of the content's screen each time the content paints and passes it
 * to a binding callback. The filter object is a child of the content and tracks it through a
 * QPointer, so update stops once the widget is gone. The Screens object is held by reference and
 * must outlive the filter.
 */
#include "Kestrin/foundation/AvailableWindowHeight.h"

#include "Kestrin/foundation/ScreenExtension.h"
#include "Kestrin/foundation/WindowPlacement.h"
#include "platform/desktop/Screens.h"

#include <QEvent>
#include <QWidget>

namespace kestrin {

AvailableScreenFrame *AvailableScreenFrame::attach(
    QWidget *content, const platform::Screens &screens, Binding binding)
{
    return new AvailableScreenFrame(content, screens, std::move(binding));
}

AvailableScreenFrame::AvailableScreenFrame(
    QWidget *content, const platform::Screens &screens, Binding binding)
    : QObject(content), m_content(content), m_screens(screens), m_binding(std::move(binding))
{
    content->installEventFilter(this);
}

QRectF AvailableScreenFrame::availableFrame(
    const QRectF &visibleFrame, double menuBarHeight, double dockHeight)
{
    // Keeps origin and width and subtracts both heights: a 900-high frame with a 25 menu bar and a
    // 70 dock gives 805.
    return QRectF(visibleFrame.x(), visibleFrame.y(), visibleFrame.width(),
        visibleFrame.height() - (menuBarHeight + dockHeight));
}

QRectF AvailableScreenFrame::availableFrame(const platform::Screen &screen)
{
    return availableFrame(screen.visibleFrame, ScreenExtension::menuBarHeight(screen),
        ScreenExtension::dockHeight(screen));
}

bool AvailableScreenFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Runs on every paint, so the binding is called often; returning false lets painting go on
    // normally.
    if (watched == m_content && event->type() == QEvent::Paint)
        update();
    return false;
}

void AvailableScreenFrame::update()
{
    if (!m_content || !m_binding)
        return;
    const QWidget *window = m_content->window();
    // A window without a native handle has no screen to ask about yet.
    if (!window->windowHandle())
        return;
    const auto screen = WindowPlacement::screenOf(window, m_screens);
    // With no screen found, the binding keeps its last value.
    if (!screen)
        return;
    m_binding(availableFrame(*screen));
}

} // namespace kestrin
