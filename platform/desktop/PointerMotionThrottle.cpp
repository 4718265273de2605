/*
 * Makes the X11 pointer-motion throttle only on xcb and only when it reports itself active;
 * otherwise it returns null and no throttle is kept.
 */
#include "platform/desktop/PointerMotionThrottle.h"

#include "platform/x11/X11EventMonitor.h"
#include "platform/x11/X11PointerMotionThrottle.h"

#include <QGuiApplication>

namespace platform {

std::unique_ptr<QObject> makePointerMotionThrottle(EventMonitor *monitor)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto throttle
        = std::make_unique<x11::X11PointerMotionThrottle>(dynamic_cast<X11EventMonitor *>(monitor));
    if (!throttle->isActive())
        return nullptr;
    return throttle;
}

} // namespace platform
