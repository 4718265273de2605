#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace platform {
class Logger;
}

namespace kestrin {

// Identifiers by which the program's own windows and placeholder views are recognised (the
// object name of the window or view).
struct UserInterfaceItemIdentifier
{
    static const QString &unwantedMacWindowGroup();
    static const QString &onboardingWindow();
    static const QString &emptyOnboardingNSView();
    static const QString &aboutWindow();
    static const QString &emptyAboutNSView();
};

// Privacy panes of the system settings that the program may ask to open.
enum class SystemPreferencesPrivacyCategory {
    ScreenRecording,
    InputMonitoring,
    Camera,
    Calendars,
    Reminders,
    LocationServices,
};

struct PrivacyCategories
{
    static constexpr std::array<std::pair<SystemPreferencesPrivacyCategory, std::string_view>, 6>
        kTable {{
            {SystemPreferencesPrivacyCategory::ScreenRecording, "ScreenRecording"},
            {SystemPreferencesPrivacyCategory::InputMonitoring, "InputMonitoring"},
            {SystemPreferencesPrivacyCategory::Camera, "Camera"},
            {SystemPreferencesPrivacyCategory::Calendars, "Calendars"},
            {SystemPreferencesPrivacyCategory::Reminders, "Reminders"},
            {SystemPreferencesPrivacyCategory::LocationServices, "LocationServices"},
        }};

    static QString rawValue(SystemPreferencesPrivacyCategory category);
    // Whole, case-sensitive match.
    static std::optional<SystemPreferencesPrivacyCategory> fromRaw(const QString &rawValue);

    // X11 asks no permission for these, so there is no pane to open: the request is only
    // logged at debug level.
    static void openSystemPreferencesPrivacyPane(SystemPreferencesPrivacyCategory category);

    static const platform::Logger &logger();
};

} // namespace kestrin
