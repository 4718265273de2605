#include "platform/desktop/PointerMotionThrottle.h"

#include "platform/x11/X11PointerMotionThrottle.h"

#include <QGuiApplication>

namespace platform {

std::unique_ptr<QObject> makePointerMotionThrottle()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto throttle = std::make_unique<x11::X11PointerMotionThrottle>();
    if (!throttle->isActive())
        return nullptr;
    return throttle;
}

} // namespace platform
