#include "app/src/DisplayCheck.h"

#include "platform/BuildInfo.h"
#include "platform/Logger.h"
#include "platform/x11/X11DisplayCheck.h"

namespace lumaro {

bool x11DisplayAvailable()
{
    if (!platform::x11::qtPlatformNeedsX11Display(qgetenv("QT_QPA_PLATFORM")))
        return true;
    const QByteArray display = qgetenv("DISPLAY");
    if (platform::x11::canOpenX11Display(display))
        return true;
    const platform::Logger log(QStringLiteral("CursorApp"));
    if (display.isEmpty())
        log.fault("%s needs an X11 display: DISPLAY is not set.", platform::buildinfo::kName);
    else
        log.fault(
            "%s needs an X11 display: cannot open \"%s\".", platform::buildinfo::kName, display);
    return false;
}

} // namespace lumaro
