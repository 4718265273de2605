/*
 * Picks the X11 hot-key backend on the xcb platform when it can be created, and the null backend
 * otherwise.
 */
#include "platform/desktop/GlobalHotKeyBackend.h"

#include "platform/x11/X11HotKeyBackend.h"

#include <QGuiApplication>

namespace platform {

std::unique_ptr<GlobalHotKeyBackend> createGlobalHotKeyBackend()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (auto backend = x11::X11HotKeyBackend::create())
            return backend;
    }
    return std::make_unique<NullGlobalHotKeyBackend>();
}

} // namespace platform
