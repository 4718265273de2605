/*
 * Builds view environments from the desktop's current colour appearance. current() reads the
 * scheme, contrast and reduce-motion setting with the default control size, and followingDesktop()
 * re-reads them while keeping an existing control size.
 */
#include "Kestrin/windows/ViewEnvironment.h"

#include "platform/desktop/DesktopSettingsProvider.h"

namespace kestrin {

ViewEnvironment ViewEnvironment::current()
{
    ViewEnvironment e;
    const ColorAppearance a = ColorAppearance::current();
    e.colorScheme = a.dark ? ColorScheme::dark : ColorScheme::light;
    e.colorSchemeContrast
        = a.increasedContrast ? ColorSchemeContrast::increased : ColorSchemeContrast::standard;
    // Only a stored switch counts; anything else leaves motion on.
    const QVariant reduceMotion
        = a.globalValue(QLatin1String(platform::DesktopSettingsProvider::kReduceMotionKey));
    e.reduceMotion = reduceMotion.typeId() == QMetaType::Bool && reduceMotion.toBool();
    return e;
}

ViewEnvironment ViewEnvironment::followingDesktop() const
{
    ViewEnvironment e = current();
    // Only the control size carries over; every desktop-derived field is replaced.
    e.controlSize = controlSize;
    return e;
}

} // namespace kestrin
