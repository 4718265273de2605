#include "Kestrin/foundation/WindowPlacement.h"

#include "platform/desktop/Screens.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kestrin {

namespace {

// The toolkit keeps each screen's top-left in device pixels and scales distances from it.
QRectF toPixels(const QRectF &logical, const QScreen *screen)
{
    if (!screen)
        return logical;
    const qreal dpr = screen->devicePixelRatio();
    const QPointF origin = screen->geometry().topLeft();
    return QRectF(origin + (logical.topLeft() - origin) * dpr, logical.size() * dpr);
}

QRect nativeGeometry(const QScreen *screen)
{
    return QRect(screen->geometry().topLeft(),
        (QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize());
}

// A frame goes back through the screen it lands on, which need not be the window's current one.
const QScreen *screenForPixels(const QRectF &pixels, const QScreen *fallback)
{
    const QPoint centre = pixels.center().toPoint();
    for (const QScreen *s : QGuiApplication::screens()) {
        if (nativeGeometry(s).contains(centre))
            return s;
    }
    return fallback;
}

QRectF toLogical(const QRectF &pixels, const QScreen *screen)
{
    if (!screen)
        return pixels;
    const qreal dpr = screen->devicePixelRatio();
    const QPointF origin = screen->geometry().topLeft();
    return QRectF(origin + (pixels.topLeft() - origin) / dpr, pixels.size() / dpr);
}

} // namespace

QRectF WindowPlacement::frame(const QWidget *window, const platform::Screens &screens)
{
    return screens.rectFromPixels(toPixels(QRectF(window->frameGeometry()), window->screen()));
}

void WindowPlacement::setFrame(
    QWidget *window, const QRectF &frame, const platform::Screens &screens)
{
    const QRectF pixels = screens.pixelsFromRect(frame);
    const QRectF logical = toLogical(pixels, screenForPixels(pixels, window->screen()));
    const QSize decorations = window->frameGeometry().size() - window->geometry().size();
    window->move(logical.topLeft().toPoint());
    window->resize(logical.size().toSize() - decorations);
}

std::optional<platform::Screen> WindowPlacement::screenOf(
    const QWidget *window, const platform::Screens &screens)
{
    const auto all = screens.screens();
    const platform::Screen *s
        = platform::screencoords::screenAtPoint(all, frame(window, screens).center());
    if (!s)
        return std::nullopt;
    return *s;
}

} // namespace kestrin
