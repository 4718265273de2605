#pragma once

#include "Kestrin/foundation/NamedColor.h"

#include <array>

namespace kestrin {

// Five stacked background levels; the content box paints its background with its level's colour.
enum class BackgroundLevelColor { primary, secondary, tertiary, quaternary, quinternary };

struct BackgroundLevelColorInfo
{
    struct Entry
    {
        BackgroundLevelColor level;
        const char *assetName;
    };
    static constexpr std::array<Entry, 5> kEntries {{
        {BackgroundLevelColor::primary, "backgroundLevelPrimary"},
        {BackgroundLevelColor::secondary, "backgroundLevelSecondary"},
        {BackgroundLevelColor::tertiary, "backgroundLevelTertiary"},
        {BackgroundLevelColor::quaternary, "backgroundLevelQuaternary"},
        {BackgroundLevelColor::quinternary, "backgroundLevelQuinternary"},
    }};

    static QString assetName(BackgroundLevelColor level);
    // Not cached: looked up in the library bundle on every call.
    static DynamicColor color(BackgroundLevelColor level);
};

} // namespace kestrin
