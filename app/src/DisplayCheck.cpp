/*
 * Decides whether the toolkit could start: true when its platform does not need X11 or the
 * environment's DISPLAY opens, otherwise one fault line and false.
 */
#include "app/src/DisplayCheck.h"

#include "platform/BuildInfo.h"
#include "platform/Logger.h"

namespace lumaro {

bool x11DisplayAvailable(
    const QProcessEnvironment &environment, const platform::x11::PlatformPluginProbe &hasPlugin)
{
    if (!platform::x11::qtPlatformNeedsX11Display(environment, hasPlugin))
        return true;
    const QByteArray display = environment.value(QStringLiteral("DISPLAY")).toLocal8Bit();
    if (platform::x11::canOpenX11Display(display))
        return true;
    const platform::Logger log(QStringLiteral("CursorApp"));
    // An unset DISPLAY and one that cannot be opened log different lines.
    if (display.isEmpty())
        log.fault("%s needs an X11 display: DISPLAY is not set.", platform::buildinfo::kName);
    else
        log.fault(
            "%s needs an X11 display: cannot open \"%s\".", platform::buildinfo::kName, display);
    return false;
}

} // namespace lumaro
