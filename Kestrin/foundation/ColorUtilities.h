#pragma once

#include "Kestrin/foundation/HexColor.h"

#include <QByteArray>
#include <QColor>
#include <QString>

#include <optional>

namespace kestrin {

// Hexadecimal conversion, lightness values, archiving and random colours for QColor.
struct ColorUtilities
{
    // Scans a hexadecimal number (leading white space skipped, optional "0x"); no digits give
    // black. Only the lowest 24 bits count: red, green, blue.
    static QColor fromHex(const QString &hex);
    static QColor fromHexColor(HexColor color) { return HexColorInfo::color(color); }
    static QColor fromRgb(double red, double green, double blue);
    static QColor fromHsb(double hue, double saturation, double brightness);

    // Six upper-case digits, no "#"; components outside 0…255 are clamped.
    static QString hexString(const QColor &color);
    static double hslLightness(const QColor &color);
    static double hslSaturation(const QColor &color);

    // A colour stored as data in the user defaults store, in the binary colour archive of
    // UserDefaultsStorage ("LCOL": version, colour space, alpha and the space's components).
    // Empty (and logged) when the colour cannot be stored or the data is not such an archive.
    static std::optional<QByteArray> archivedData(const QColor &color);
    static std::optional<QColor> unarchived(const QByteArray &data);

    // One of gray, red, yellow, blue, green, indigo, pink (the system colours of the bundle).
    static QColor randomSystemColor();
};

} // namespace kestrin
