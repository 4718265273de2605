#pragma once

#include "platform/desktop/Screens.h"

#include <QRectF>

#include <optional>

class QWidget;

namespace kestrin {

// Top-level windows in global points (bottom-left origin, y up), through the screens service's
// one conversion. The frame includes the window manager's decorations, as a window frame does;
// the content frame is the window's own area inside them, which is what sizes are given for.
struct WindowPlacement
{
    static QRectF frame(const QWidget *window, const platform::Screens &screens);
    static QRectF contentFrame(const QWidget *window, const platform::Screens &screens);
    static void setContentFrame(
        QWidget *window, const QRectF &frame, const platform::Screens &screens);
    // The screen holding the window's centre (the nearest one when between screens).
    static std::optional<platform::Screen> screenOf(
        const QWidget *window, const platform::Screens &screens);
};

} // namespace kestrin
