#include "platform/x11/X11DisplayCheck.h"

#include <QList>

#include <xcb/xcb.h>

namespace platform::x11 {

bool qtPlatformNeedsX11Display(QByteArrayView qpaPlatform)
{
    QList<QByteArray> names;
    // Read as Qt reads it: empty entries and empty ":" parts are skipped.
    for (const QByteArray &entry : qpaPlatform.toByteArray().split(';')) {
        for (const QByteArray &part : entry.split(':')) {
            if (!part.isEmpty()) {
                names.append(part.toLower());
                break;
            }
        }
    }
    return names.isEmpty() || (names.size() == 1 && names.constFirst() == "xcb");
}

bool canOpenX11Display(const QByteArray &display)
{
    if (display.isEmpty())
        return false;
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    const bool connected = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return connected;
}

} // namespace platform::x11
