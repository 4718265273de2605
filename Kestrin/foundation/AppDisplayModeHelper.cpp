/*
 * Looks up display modes in the kModes table, which holds the raw value, title key, symbol and
 * activation policy for each mode. A mode is applied through the referenced ApplicationPresence,
 * which must outlive the helper.
 */
#include "Kestrin/foundation/AppDisplayModeHelper.h"

#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/foundation/Lindra.h"

namespace kestrin {

AppDisplayModeHelper::AppDisplayModeHelper(platform::ApplicationPresence &presence)
    : m_presence(presence)
{
}

std::optional<AppDisplayMode> AppDisplayModeHelper::fromRaw(qint64 rawValue)
{
    for (const auto &e : kModes) {
        if (e.rawValue == rawValue)
            return e.mode;
    }
    // An unknown raw value, such as 5, gives nothing, so the caller picks the fallback.
    return std::nullopt;
}

int AppDisplayModeHelper::rawValue(AppDisplayMode mode)
{
    return entry(mode).rawValue;
}

const AppDisplayModeHelper::ModeEntry &AppDisplayModeHelper::entry(AppDisplayMode mode)
{
    for (const auto &e : kModes) {
        if (e.mode == mode)
            return e;
    }
    // Fallback for a value outside the table is kModes[1], the tray-only entry, not the first row.
    return kModes[1];
}

QString AppDisplayModeHelper::title(AppDisplayMode mode)
{
    return localized(QString::fromLatin1(entry(mode).titleKey), Lindra::LocalizationTable::common);
}

QString AppDisplayModeHelper::systemImageName(AppDisplayMode mode)
{
    return QString::fromLatin1(entry(mode).symbolName);
}

QIcon AppDisplayModeHelper::systemImage(AppDisplayMode mode)
{
    // Resolved through the image catalog on each call; nothing is cached here.
    return Image::systemSymbol(systemImageName(mode)).icon();
}

platform::ActivationPolicy AppDisplayModeHelper::activationPolicy(AppDisplayMode mode)
{
    return entry(mode).policy;
}

void AppDisplayModeHelper::applyDisplayMode(AppDisplayMode mode)
{
    m_presence.setActivationPolicy(activationPolicy(mode));
    // Both tray modes also activate the application after the policy change; dockOnly only changes
    // the policy.
    if (mode == AppDisplayMode::statusBarOnly || mode == AppDisplayMode::statusBarAndDock)
        m_presence.activate(true);
}

} // namespace kestrin
