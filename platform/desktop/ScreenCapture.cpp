#include "platform/desktop/ScreenCapture.h"

#include <QGuiApplication>

namespace platform {

// Defined beside the implementation (platform/x11); null when the X side is unusable.
std::unique_ptr<ScreenCapture> createX11ScreenCapture();

std::unique_ptr<ScreenCapture> ScreenCapture::create()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (auto capture = createX11ScreenCapture())
            return capture;
    }
    return std::make_unique<NullScreenCapture>();
}

} // namespace platform
