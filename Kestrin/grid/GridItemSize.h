#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace kestrin {

// The measures of a grid cell, in points: its column width range, height, spacing and the size
// of what it shows.
struct GridItemSize
{
    double minWidth;
    double maxWidth;
    double height;
    double spacing;
    double contentSize;

    bool operator==(const GridItemSize &) const = default;

    static const GridItemSize extraSmall;
    static const GridItemSize small;
    static const GridItemSize regular;
    static const GridItemSize large;
    static const GridItemSize extraLarge;
};

// The five sizes a grid's items come in; the raw value is the position less two.
enum class GridItemSizeClass { extraSmall, small, regular, large, extraLarge };

struct GridItemSizeClasses
{
    struct Entry
    {
        GridItemSizeClass sizeClass;
        int rawValue;
        std::string_view titleKey; // in the common table
        GridItemSize size;
    };
    static constexpr std::array<Entry, 5> kTable {{
        {GridItemSizeClass::extraSmall, -2, "extra_small", {64, 80, 96, 8, 32}},
        {GridItemSizeClass::small, -1, "small", {80, 96, 112, 10, 40}},
        {GridItemSizeClass::regular, 0, "regular", {96, 112, 128, 12, 48}},
        {GridItemSizeClass::large, 1, "large", {112, 128, 154, 14, 64}},
        {GridItemSizeClass::extraLarge, 2, "extra_large", {128, 144, 180, 16, 80}},
    }};

    static constexpr const Entry &entry(GridItemSizeClass c) { return kTable[std::size_t(c)]; }
    static constexpr int rawValue(GridItemSizeClass c) { return entry(c).rawValue; }
    static constexpr std::optional<GridItemSizeClass> fromRaw(long long rawValue)
    {
        for (const Entry &e : kTable)
            if (e.rawValue == rawValue)
                return e.sizeClass;
        return std::nullopt;
    }
    static constexpr GridItemSize gridItemSize(GridItemSizeClass c) { return entry(c).size; }
    // The localised name, from the common table.
    static QString title(GridItemSizeClass c);
};

inline constexpr GridItemSize GridItemSize::extraSmall = GridItemSizeClasses::kTable[0].size;
inline constexpr GridItemSize GridItemSize::small = GridItemSizeClasses::kTable[1].size;
inline constexpr GridItemSize GridItemSize::regular = GridItemSizeClasses::kTable[2].size;
inline constexpr GridItemSize GridItemSize::large = GridItemSizeClasses::kTable[3].size;
inline constexpr GridItemSize GridItemSize::extraLarge = GridItemSizeClasses::kTable[4].size;

} // namespace kestrin
