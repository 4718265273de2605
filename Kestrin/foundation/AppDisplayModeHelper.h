#pragma once

#include "platform/desktop/ApplicationPresence.h"

#include <QIcon>
#include <QString>

#include <array>
#include <optional>

namespace kestrin {

// Where the application shows itself (tray, taskbar or both) and how to apply that.
class AppDisplayModeHelper
{
public:
    enum class AppDisplayMode { dockOnly = 0, statusBarOnly = 1, statusBarAndDock = 2 };

    struct ModeEntry
    {
        AppDisplayMode mode;
        int rawValue;
        const char *titleKey; // common table
        const char *symbolName;
        platform::ActivationPolicy policy;
    };
    static constexpr std::array<ModeEntry, 3> kModes {{
        {AppDisplayMode::dockOnly, 0, "macos_dock", "dock.rectangle",
            platform::ActivationPolicy::regular},
        {AppDisplayMode::statusBarOnly, 1, "macos_statusbar", "menubar.rectangle",
            platform::ActivationPolicy::accessory},
        {AppDisplayMode::statusBarAndDock, 2, "macos_statusbar_and_dock", "menubar.dock.rectangle",
            platform::ActivationPolicy::regular},
    }};

    // The user-defaults key under which the engine stores the mode's raw value.
    static inline QString appDisplayModeKey = QStringLiteral("appDisplayMode");

    explicit AppDisplayModeHelper(platform::ApplicationPresence &presence);

    static std::optional<AppDisplayMode> fromRaw(qint64 rawValue);
    static int rawValue(AppDisplayMode mode);
    static const ModeEntry &entry(AppDisplayMode mode);
    static QString title(AppDisplayMode mode);
    static QString systemImageName(AppDisplayMode mode);
    static QIcon systemImage(AppDisplayMode mode);
    static platform::ActivationPolicy activationPolicy(AppDisplayMode mode);

    // Sets the policy; for the tray modes also brings the application forward.
    void applyDisplayMode(AppDisplayMode mode);

private:
    platform::ApplicationPresence &m_presence;
};

using AppDisplayMode = AppDisplayModeHelper::AppDisplayMode;

} // namespace kestrin
