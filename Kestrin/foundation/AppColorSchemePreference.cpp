/*
 * Maps the appearance preference to and from its stored integer, its localized title and its
 * symbol name by linear search in kEntries. It also resolves a preference to a concrete light or
 * dark scheme. For system, the answer is read again from the desktop's interface-style key in the
 * given defaults on each call.
 */
#include "Kestrin/foundation/AppColorSchemePreference.h"

#include "Kestrin/foundation/Lindra.h"

#include "platform/UserDefaults.h"
#include "platform/desktop/DesktopSettingsProvider.h"

namespace kestrin {

namespace {
const AppColorSchemePreferenceInfo::Entry &entryOf(AppColorSchemePreference preference)
{
    for (const auto &e : AppColorSchemePreferenceInfo::kEntries) {
        if (e.preference == preference)
            return e;
    }
    // Fallback for a value absent from the table: the first entry, system.
    return AppColorSchemePreferenceInfo::kEntries[0];
}
} // namespace

std::optional<AppColorSchemePreference> AppColorSchemePreferenceInfo::fromRaw(qint64 rawValue)
{
    for (const auto &e : kEntries) {
        if (e.rawValue == rawValue)
            return e.preference;
    }
    // An unknown stored integer, such as 7, gives no preference rather than a default, leaving the
    // fallback to the caller.
    return std::nullopt;
}

int AppColorSchemePreferenceInfo::rawValue(AppColorSchemePreference preference)
{
    return entryOf(preference).rawValue;
}

QString AppColorSchemePreferenceInfo::title(AppColorSchemePreference preference)
{
    return localized(
        QString::fromLatin1(entryOf(preference).titleKey), Lindra::LocalizationTable::common);
}

QString AppColorSchemePreferenceInfo::systemImageName(AppColorSchemePreference preference)
{
    return QString::fromLatin1(entryOf(preference).symbolName);
}

std::optional<ColorScheme> AppColorSchemePreferenceInfo::colorScheme(
    AppColorSchemePreference preference, const platform::UserDefaults &defaults)
{
    switch (preference) {
    case AppColorSchemePreference::system:
        return systemColorScheme(defaults);
    case AppColorSchemePreference::light:
        return ColorScheme::light;
    case AppColorSchemePreference::dark:
        return ColorScheme::dark;
    }
    // Only reached for a value outside the three enumerators.
    return ColorScheme::light;
}

ColorScheme AppColorSchemePreferenceInfo::systemColorScheme(const platform::UserDefaults &defaults)
{
    const QVariant style
        = defaults.object(QLatin1String(platform::DesktopSettingsProvider::kInterfaceStyleKey));
    // Only the key's type is checked: any string value means dark. An absent key (an invalid
    // QVariant) or a non-string value means light.
    return style.typeId() == QMetaType::QString ? ColorScheme::dark : ColorScheme::light;
}

} // namespace kestrin
