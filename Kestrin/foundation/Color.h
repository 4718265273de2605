#pragma once

#include "Kestrin/foundation/NamedColor.h"

#include <QString>

#include <optional>

namespace kestrin {

// Whether the window holding a control is key, active or in the background.
enum class ControlActiveState { key, active, inactive };

// Every state but inactive.
constexpr bool isActive(ControlActiveState state)
{
    return state != ControlActiveState::inactive;
}

// The library's named colours. Each static is made once on first use; what it paints follows
// the appearance at paint time.
struct Color
{
    struct Depth
    {
        static const DynamicColor &depthMaterialShadow();
        static const DynamicColor &depthMaterialUltraThin();
        static const DynamicColor &depthMaterialThin();
        static const DynamicColor &depthMaterialThick();
        static const DynamicColor &depthMaterialUltraThick();
        static QStringList assetNames();
    };

    struct Semantic
    {
        static const DynamicColor &lightGray();
        static const DynamicColor &captionTextPrimary();
        static const DynamicColor &readingTextPrimary();
        static const DynamicColor &readingTextSecondary();
        static const DynamicColor &readingTextTertiary();
        static const DynamicColor &readingTextQuaternary();
        static const DynamicColor &titleTextPrimary();
        static const DynamicColor &turquoise();
        static const DynamicColor &labelTextPrimary();
        static const DynamicColor &labelTextSecondary();
        static const DynamicColor &controlBackground();
        static const DynamicColor &controlBorder();
        static const DynamicColor &controlInnerActionSurface();
        static const DynamicColor &controlShadow();
        static const DynamicColor &sliderNeutralTint();
        static const DynamicColor &strokePrimary();
        static const DynamicColor &strokeSecondary();
        static const DynamicColor &backgroundContainerStroke();
        static const DynamicColor &buttonSurface();
        static const DynamicColor &buttonSurfacePressed();
        static const DynamicColor &buttonShadow();
        static const DynamicColor &buttonStroke();
        static const DynamicColor &macSettingsListBackgroundColor();
        static const DynamicColor &keyFaceColor();

        // System colours, defined in the bundle as well.
        static const DynamicColor &alternatingContentBackgroundColor0();
        static const DynamicColor &alternatingContentBackgroundColor1();
        static const DynamicColor &keyboardFocusIndicatorColor();
        static const DynamicColor &unemphasizedSelectedContentBackgroundColor();
        static const DynamicColor &unemphasizedSelectedContentBackgroundColorSecondary();
        static const DynamicColor &selectedContentBackgroundColor();
        static const DynamicColor &selectedContentBackgroundColorPressed();
        static const DynamicColor &selectedContentBackgroundColorDeepPressed();
        static const DynamicColor &controlAccentColor();
        static const DynamicColor &controlAccentColorPressed();
        static const DynamicColor &controlAccentColorDeepPressed();

        // Asset and system colour names the bundle must define.
        static QStringList assetNames();
        static QStringList systemColorNames();
    };

    // The desktop's accent: system blue when "AppleAccentColor" holds the integer -1, otherwise
    // the control accent colour (the desktop's own, or the bundle's "AccentColor"). Read afresh
    // whenever it is painted.
    static DynamicColor controlAccent(SystemEffect effect = SystemEffect::none);
    // The choice above for one appearance; `defaults` of the appearance supplies the globals.
    static QColor controlAccentColorFor(
        const ColorAppearance &appearance, SystemEffect effect = SystemEffect::none);

    // Rising values are red and falling turquoise in the "CN" region, the other way round
    // everywhere else. The region defaults to the current locale's.
    static DynamicColor risingTrend(const std::optional<QString> &regionCode = std::nullopt);
    static DynamicColor fallingTrend(const std::optional<QString> &regionCode = std::nullopt);
    static std::optional<QString> currentRegionCode();

    static DynamicColor dynamicControl(bool a, bool b);
    static DynamicColor selectionText(bool isSelected, ControlActiveState state);
    static DynamicColor selectionBackground(bool isSelected, ControlActiveState state);
};

} // namespace kestrin
