#include "Kestrin/foundation/CenteredWindowOrigin.h"

#include "Kestrin/foundation/WindowPlacement.h"
#include "platform/Logger.h"
#include "platform/desktop/Screens.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QWidget>

#include <cmath>

namespace kestrin {

namespace {

constexpr double kRaise = 40.0;
constexpr double kVerticalPosition = 0.58;
constexpr QSizeF kScreenWithout(1920.0, 1080.0);

// Points come from whole pixels: a difference under half a pixel is no change of size.
bool sameSize(const QSizeF &a, const QSizeF &b)
{
    return std::abs(a.width() - b.width()) < 0.5 && std::abs(a.height() - b.height()) < 0.5;
}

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
    // Sizes are given for the content, so the content is what is compared: measuring the frame
    // (borders included) against a content width would move the window by half its borders on
    // every pass under a window manager that draws side borders.
    const QRectF current = WindowPlacement::contentFrame(window, m_screens);
    if (sameSize(current.size(), centeredFrame(current, m_width, m_height).size()))
        return;
    // Our windows change size without a tween; m_animate is kept for callers that ask.
    Q_UNUSED(m_animate);
    // The window may refuse the size (a fixed or minimum size): centre on the size it took, so a
    // size it cannot reach does not move it on every pass either.
    const QRectF wanted = centeredFrame(current, m_width, m_height);
    const QRectF logical = platform::screencoords::toolkitFromRootPixels(
        platform::screencoords::toolkitScreens(), m_screens.pixelsFromRect(wanted));
    window->resize(logical.size().toSize());
    const QSizeF taken = WindowPlacement::contentFrame(window, m_screens).size();
    const QRectF next
        = centeredFrame(current, m_width ? std::optional<double>(taken.width()) : std::nullopt,
            m_height ? std::optional<double>(taken.height()) : std::nullopt);
    if (next != current)
        WindowPlacement::setContentFrame(window, next, m_screens);
}

} // namespace kestrin
