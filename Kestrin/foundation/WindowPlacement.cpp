/*
 * Reads and sets top-level window geometry in global points. It converts toolkit coordinates to
 * root-window pixels and hands them to the screens service, or does the reverse when setting.
 */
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

QRectF WindowPlacement::contentFrame(const QWidget *window, const platform::Screens &screens)
{
    const QRectF pixels
        = coords::rootPixelsFromToolkit(coords::toolkitScreens(), QRectF(window->geometry()));
    return screens.rectFromPixels(pixels);
}

void WindowPlacement::setContentFrame(
    QWidget *window, const QRectF &frame, const platform::Screens &screens)
{
    // toRect rounds to whole logical units, so a frame read back may differ slightly from the one
    // set.
    const QRectF logical
        = coords::toolkitFromRootPixels(coords::toolkitScreens(), screens.pixelsFromRect(frame));
    // A top-level's geometry is its content: the window manager keeps its borders around it.
    window->setGeometry(logical.toRect());
}

std::optional<platform::Screen> WindowPlacement::screenOf(
    const QWidget *window, const platform::Screens &screens)
{
    const auto all = screens.screens();
    // The screen is chosen from the centre of the outer frame, decorations included.
    const platform::Screen *s = coords::screenAtPoint(all, frame(window, screens).center());
    if (!s)
        return std::nullopt;
    return *s;
}

} // namespace kestrin
