#include "Kestrin/foundation/CenteredWindowOrigin.h"

#include "Kestrin/foundation/WindowPlacement.h"
#include "platform/Logger.h"
#include "platform/desktop/Screens.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace kestrin {

namespace {

constexpr double kRaise = 40.0;
constexpr double kVerticalPosition = 0.58;
constexpr QSizeF kScreenWithout(1920.0, 1080.0);

} // namespace

const platform::Logger &CenteredWindowOrigin::logger()
{
    static const platform::Logger log(QStringLiteral("CenteredWindowOrigin"));
    return log;
}

CenteredWindowOrigin *CenteredWindowOrigin::attach(QWidget *content,
    const platform::Screens &screens, std::optional<double> width, std::optional<double> height,
    bool animate)
{
    return new CenteredWindowOrigin(content, screens, width, height, animate);
}

CenteredWindowOrigin::CenteredWindowOrigin(QWidget *content, const platform::Screens &screens,
    std::optional<double> width, std::optional<double> height, bool animate)
    : QObject(content), m_content(content), m_screens(screens), m_width(width), m_height(height),
      m_animate(animate)
{
    content->installEventFilter(this);
}

QRectF CenteredWindowOrigin::centeredFrame(
    const QRectF &f, std::optional<double> width, std::optional<double> height)
{
    double x = f.x();
    if (width && *width != f.width())
        x = f.x() + (f.width() - *width) * 0.5;
    double y = f.y();
    if (height && *height != f.height())
        y = f.y() + (f.height() - *height) * 0.5 + kRaise;
    return QRectF(x, y, width.value_or(f.width()), height.value_or(f.height()));
}

QPointF CenteredWindowOrigin::centeredOrigin(
    const QSizeF &windowSize, const std::optional<platform::Screen> &screen)
{
    const QRectF area = screen ? screen->frame : QRectF(QPointF(0, 0), kScreenWithout);
    return QPointF(area.x() + area.width() * 0.5 - windowSize.width() * 0.5,
        area.y() + area.height() * kVerticalPosition - windowSize.height() * 0.5);
}

bool CenteredWindowOrigin::isEffectivelyVisible(const QWidget *view)
{
    if (!view || !view->window()->windowHandle() || !view->isVisible())
        return false;
    if (view->window()->windowOpacity() == 0.0)
        return false;
    for (const QWidget *w = view; w; w = w->parentWidget()) {
        const auto *effect = qobject_cast<const QGraphicsOpacityEffect *>(w->graphicsEffect());
        if (effect && effect->isEnabled() && effect->opacity() == 0.0)
            return false;
        if (w->isWindow())
            break;
    }
    return !view->visibleRegion().isEmpty();
}

bool CenteredWindowOrigin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::Paint)
        updateOrigin();
    return false;
}

void CenteredWindowOrigin::updateOrigin()
{
    QWidget *window = m_content ? m_content->window() : nullptr;
    if (!window || !window->windowHandle()) {
        logger().debug("updateOrigin failed: No window.");
        return;
    }
    const QRectF current = WindowPlacement::frame(window, m_screens);
    const QRectF next = centeredFrame(current, m_width, m_height);
    // Our windows change size without a tween; m_animate is kept for callers that ask.
    Q_UNUSED(m_animate);
    if (next != current)
        WindowPlacement::setFrame(window, next, m_screens);
}

} // namespace kestrin
