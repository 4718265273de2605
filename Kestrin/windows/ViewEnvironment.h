#pragma once

#include "Kestrin/foundation/AppColorSchemePreference.h"
#include "Kestrin/foundation/ColorAppearance.h"

#include <QColor>

namespace kestrin {

enum class ControlSize { mini, small, regular, large, extraLarge };
enum class ColorSchemeContrast { standard, increased };

// What the library's views read from their surroundings: the appearance and the accessibility
// settings. Owners hand it to a view and hand it again when the desktop changes it.
struct ViewEnvironment
{
    ControlSize controlSize = ControlSize::regular;
    ColorScheme colorScheme = ColorScheme::light;
    ColorSchemeContrast colorSchemeContrast = ColorSchemeContrast::standard;
    bool reduceMotion = false;

    bool isDark() const { return colorScheme == ColorScheme::dark; }
    bool isIncreasedContrast() const
    {
        return colorSchemeContrast == ColorSchemeContrast::increased;
    }
    ColorAppearance appearance() const
    {
        ColorAppearance a = ColorAppearance::current();
        a.dark = isDark();
        a.increasedContrast = isIncreasedContrast();
        return a;
    }

    // The foreground colours of text and symbols.
    static QColor primaryColor(ColorScheme scheme)
    {
        return scheme == ColorScheme::dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
    }
    static QColor secondaryColor(ColorScheme scheme)
    {
        return scheme == ColorScheme::dark ? QColor(255, 255, 255, 140) : QColor(0, 0, 0, 128);
    }

    // The appearance and accessibility settings the desktop (or the installed store) gives now,
    // with regular controls.
    static ViewEnvironment current();
    // The desktop's settings now, keeping this environment's control size: what a view built
    // with this environment shows after the desktop changed its appearance.
    ViewEnvironment followingDesktop() const;

    bool operator==(const ViewEnvironment &) const = default;
};

} // namespace kestrin
