/*
 * Draws the controller's scene at the animator's current time and redraws continuously only while
 * the controller reports motion. Each controller update repaints once and may start a ticking run.
 * A run ends itself when the view is hidden, its window is minimized, or the motion stops. Showing
 * the view again restarts the run.
 */
#include "Kestrin/controls/MacText3DView.h"

#include <QPainter>

namespace kestrin {

MacText3DView::MacText3DView(const QString &text, const QFont &font, const QColor &foregroundColor,
    double xRotation, double yRotation, bool isDragging, platform::Animator &animator,
    AppStateObserver &appState, MacDevice::DeviceArchitecture architecture, QWidget *parent)
    : QWidget(parent), m_animator(animator),
      m_controller(new Text3DController(text, font, foregroundColor, xRotation, yRotation,
          isDragging, *animator.scheduler(), appState, architecture, this))
{
    connect(m_controller, &Text3DController::updated, this, [this] {
        update();
        tickWhileMoving();
    });
}

bool MacText3DView::isShowing() const
{
    return isVisible() && !window()->isMinimized();
}

void MacText3DView::tickWhileMoving()
{
    // m_ticking stops a second run from starting while one is active. A view that is not showing
    // or not moving starts no run.
    if (m_ticking || !isShowing() || !m_controller->isMoving(m_animator.now()))
        return;
    m_ticking = true;
    m_animator.run(this, [this](double now) {
        update();
        // The frame just asked for shows where the motion ended, when it has.
        m_ticking = isShowing() && m_controller->isMoving(now);
        return m_ticking;
    });
}

void MacText3DView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    tickWhileMoving();
}

void MacText3DView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_renderer.paint(painter, rect(), m_controller->scene(m_animator.now()));
}

} // namespace kestrin
