/*
 * Maps background levels to asset names by linear search and wraps each name as a dynamic colour.
 */
#include "Kestrin/foundation/BackgroundLevelColor.h"

namespace kestrin {

QString BackgroundLevelColorInfo::assetName(BackgroundLevelColor level)
{
    for (const auto &e : kEntries) {
        if (e.level == level)
            return QString::fromLatin1(e.assetName);
    }
    // A level outside the table yields an empty name.
    return {};
}

DynamicColor BackgroundLevelColorInfo::color(BackgroundLevelColor level)
{
    return DynamicColor::named(assetName(level));
}

} // namespace kestrin
