#pragma once

#include "platform/desktop/StatusItem.h"

#include <QColor>

namespace lumaro {

// The colours of the tray glyph where we draw it ourselves (an XEmbed tray).
inline constexpr QRgb kDarkTrayGlyph = 0xff202020;
inline constexpr QRgb kLightTrayGlyph = 0xfff2f2f2;

// The colour the tray icon's template image is drawn in, so that it shows on the panel: the
// tray manager's foreground when it names one; else the dark or light glyph, whichever stands
// out more from the panel's pixels; else, where nothing about the panel can be read, the
// desktop's own text colour (`desktopText`).
QColor statusItemTint(const platform::TrayPanel &panel, const QColor &desktopText);

// WCAG contrast ratio of two colours (1 to 21).
double contrastRatio(const QColor &a, const QColor &b);

} // namespace lumaro
