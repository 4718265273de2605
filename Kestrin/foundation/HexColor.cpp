/*
 * Looks colours up in the HexColorInfo table: rawValue indexes it by the enum's integer value,
 * fromRaw scans it, and the random pickers rely on the bright entries coming first.
 */
#include "Kestrin/foundation/HexColor.h"

#include "Kestrin/foundation/ColorUtilities.h"

#include <QRandomGenerator>

namespace kestrin {

QString HexColorInfo::rawValue(HexColor color)
{
    const auto &e = kAll[std::size_t(color)];
    return QString::fromLatin1(e.rawValue.data(), qsizetype(e.rawValue.size()));
}

std::optional<HexColor> HexColorInfo::fromRaw(const QString &raw)
{
    for (const auto &e : kAll) {
        // Case-sensitive: upper-case digits find nothing.
        if (raw == QLatin1String(e.rawValue.data(), qsizetype(e.rawValue.size())))
            return e.color;
    }
    return std::nullopt;
}

bool HexColorInfo::isBright(HexColor color)
{
    return std::size_t(color) < kBrightCount;
}

QColor HexColorInfo::color(HexColor color)
{
    return ColorUtilities::fromHex(rawValue(color));
}

HexColor HexColorInfo::randomBright()
{
    return kAll[QRandomGenerator::global()->bounded(quint32(kBrightCount))].color;
}

HexColor HexColorInfo::randomDark()
{
    const auto darkCount = quint32(kAll.size() - kBrightCount);
    // bounded(12) gives 0…11, so the index lands in 15…26, the dark entries.
    return kAll[kBrightCount + QRandomGenerator::global()->bounded(darkCount)].color;
}

} // namespace kestrin
