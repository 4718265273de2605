/*
 * Builds a ColorAppearance from a user-defaults store. The store is taken from a process-wide
 * atomic pointer when one is installed and from the desktop settings provider otherwise.
 * ColorAppearance keeps only a raw pointer to the store, so the store must outlive it.
 */
#include "Kestrin/foundation/ColorAppearance.h"

#include "platform/UserDefaults.h"
#include "platform/desktop/DesktopSettingsProvider.h"

#include <atomic>

namespace kestrin {

namespace {
// Atomic, so installing from one thread and reading from another do not race; it owns nothing.
std::atomic<const platform::UserDefaults *> g_defaults {nullptr};
}

ColorAppearance ColorAppearance::from(const platform::UserDefaults *defaults)
{
    ColorAppearance appearance;
    appearance.defaults = defaults;
    // Without a store the appearance stays light with normal contrast.
    if (!defaults)
        return appearance;
    appearance.dark = defaults->object(QStringLiteral("AppleInterfaceStyle")).isValid();
    appearance.increasedContrast
        = defaults->boolean(QLatin1String(platform::DesktopSettingsProvider::kIncreaseContrastKey))
              .value_or(false);
    return appearance;
}

ColorAppearance ColorAppearance::current()
{
    return from(installedDefaults());
}

void ColorAppearance::installDefaults(const platform::UserDefaults *defaults)
{
    g_defaults.store(defaults);
}

const platform::UserDefaults *ColorAppearance::installedDefaults()
{
    if (const platform::UserDefaults *installed = g_defaults.load())
        return installed;
    // Without an installed store, the one the desktop's settings are written to.
    return platform::DesktopSettingsProvider::filledDefaults();
}

QVariant ColorAppearance::globalValue(const QString &key) const
{
    // Without a store every key reads as an invalid QVariant.
    return defaults ? defaults->object(key) : QVariant();
}

} // namespace kestrin
