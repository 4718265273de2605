#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QProcessEnvironment>
#include <QString>

#include <functional>

namespace platform::x11 {

// Whether the toolkit has a platform plugin by this name (as QT_QPA_PLATFORM names it).
using PlatformPluginProbe = std::function<bool(const QString &name)>;

// The toolkit's own answer for `environment`: the plugins' metadata in the folders it searches
// (QT_QPA_PLATFORM_PLUGIN_PATH, QT_PLUGIN_PATH, its installed plugins), read without loading them.
bool qtHasPlatformPlugin(const QString &name, const QProcessEnvironment &environment);

// Whether a Wayland compositor answers where a client started in `environment` connects: a
// socket handed over in WAYLAND_SOCKET, or the one WAYLAND_DISPLAY names (wayland-0 when unset)
// under XDG_RUNTIME_DIR.
bool waylandCompositorAnswers(const QProcessEnvironment &environment);

// Whether Qt, started in `environment`, has xcb as the only entry of QT_QPA_PLATFORM that can
// start, and so aborts when the X11 display cannot serve. Unset means the default, xcb. A list
// (";") is tried in order and an entry that fails falls through to the next. A wayland entry can
// start only where its plugin is installed and a compositor answers; any other entry (offscreen,
// minimal) counts as one that can. Names are case-insensitive and may carry ":options".
bool qtPlatformNeedsX11Display(
    const QProcessEnvironment &environment, const PlatformPluginProbe &hasPlugin);

// QT_QPA_PLATFORM for a Wayland session, where only XWayland lets the pointer be followed: the
// first wayland entry becomes xcb (or goes, where the list names xcb already) and later ones go;
// every other entry stays as it is.
QByteArray xwaylandPlatform(QByteArrayView qpaPlatform);

// Whether `display` (DISPLAY's value) can be opened and has the screen it names; the connection
// is closed again at once.
bool canOpenX11Display(const QByteArray &display);

} // namespace platform::x11
