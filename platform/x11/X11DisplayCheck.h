#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace platform::x11 {

// Whether Qt, given this value of QT_QPA_PLATFORM (empty when unset), ends up opening an X11
// display and aborts when it cannot. Unset means the default, xcb. A list (";") is tried in
// order and a failed xcb falls through to the next entry, so only an xcb entry that comes first
// with nothing after it has no way out. Names are case-insensitive and may carry ":options".
bool qtPlatformNeedsX11Display(QByteArrayView qpaPlatform);

// Whether a connection to `display` (DISPLAY's value) can be opened; it is closed again at once.
bool canOpenX11Display(const QByteArray &display);

} // namespace platform::x11
