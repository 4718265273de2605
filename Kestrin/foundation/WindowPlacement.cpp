#include "Kestrin/foundation/WindowPlacement.h"

#include "platform/desktop/Screens.h"

#include <QWidget>

namespace kestrin {

namespace coords = platform::screencoords;

QRectF WindowPlacement::frame(const QWidget *window, const platform::Screens &screens)
{
    const QRectF pixels
        = coords::rootPixelsFromToolkit(coords::toolkitScreens(), QRectF(window->frameGeometry()));
    return screens.rectFromPixels(pixels);
}

void WindowPlacement::setFrame(
    QWidget *window, const QRectF &frame, const platform::Screens &screens)
{
    // The frame goes back through the screen it lands on, which need not be the window's now.
    const QRectF logical
        = coords::toolkitFromRootPixels(coords::toolkitScreens(), screens.pixelsFromRect(frame));
    const QSize decorations = window->frameGeometry().size() - window->geometry().size();
    window->move(logical.topLeft().toPoint());
    window->resize(logical.size().toSize() - decorations);
}

std::optional<platform::Screen> WindowPlacement::screenOf(
    const QWidget *window, const platform::Screens &screens)
{
    const auto all = screens.screens();
    const platform::Screen *s = coords::screenAtPoint(all, frame(window, screens).center());
    if (!s)
        return std::nullopt;
    return *s;
}

} // namespace kestrin
