/*
 * Chooses the tray glyph's tint and compares colours by WCAG relative luminance, where each sRGB
 * channel is first linearised and then weighted, green most.
 */
#include "app/src/StatusItemTint.h"

#include <algorithm>
#include <cmath>

namespace lumaro {

namespace {

double relativeLuminance(const QColor &colour)
{
    auto linear
        = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF())
        + 0.0722 * linear(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The order of the arguments does not matter: black against white gives (1 + 0.05) / (0 +
    // 0.05) = 21, and a colour against itself gives 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor statusItemTint(const platform::TrayPanel &panel, const QColor &desktopText)
{
    if (panel.foreground && panel.foreground->isValid())
        return *panel.foreground;
    if (panel.background && panel.background->isValid()) {
        const QColor dark = QColor::fromRgb(kDarkTrayGlyph);
        const QColor light = QColor::fromRgb(kLightTrayGlyph);
        // On a tie the dark glyph wins.
        return contrastRatio(dark, *panel.background) >= contrastRatio(light, *panel.background)
            ? dark
            : light;
    }
    return desktopText;
}

} // namespace lumaro
