#pragma once

#include <QString>

#include <array>
#include <optional>

namespace platform {
class UserDefaults;
}

namespace kestrin {

enum class ColorScheme { light, dark };

// The user's appearance choice: follow the desktop, light or dark.
enum class AppColorSchemePreference { system = 0, light = 1, dark = 2 };

struct AppColorSchemePreferenceInfo
{
    struct Entry
    {
        AppColorSchemePreference preference;
        int rawValue;
        const char *titleKey; // common table
        const char *symbolName;
    };
    static constexpr std::array<Entry, 3> kEntries {{
        {AppColorSchemePreference::system, 0, "appearance_system", "circle.righthalf.filled"},
        {AppColorSchemePreference::light, 1, "appearance_light", "sun.max.fill"},
        {AppColorSchemePreference::dark, 2, "appearance_dark", "moon.fill"},
    }};

    static std::optional<AppColorSchemePreference> fromRaw(qint64 rawValue);
    static int rawValue(AppColorSchemePreference preference);
    static QString title(AppColorSchemePreference preference);
    static QString systemImageName(AppColorSchemePreference preference);
    // `system` asks the desktop afresh through the store's global domain.
    static std::optional<ColorScheme> colorScheme(
        AppColorSchemePreference preference, const platform::UserDefaults &defaults);
    // Dark while "AppleInterfaceStyle" is present, whatever its value.
    static ColorScheme systemColorScheme(const platform::UserDefaults &defaults);
};

} // namespace kestrin
