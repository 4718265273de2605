/*
 * Declares a fixed set of colours, each tied in one table to its six-digit hexadecimal text, with
 * helpers that convert between the enum, that text and a QColor, and that pick a random bright or
 * dark case. The table, the enum and the bright count must agree: lookups index the table by the
 * enum's integer value and split bright from dark at a fixed position.
 */
#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace kestrin {

// Fixed colours by hexadecimal value: 15 bright ones, then 12 dark ones.
enum class HexColor {
    brightPurple1,
    brightPurple2,
    brightNeon,
    brightBlue,
    brightRuby,
    brightOrange,
    brightCyan,
    brightTurquoise1,
    brightTurquoise2,
    brightTurquoise3,
    brightBronze,
    brightLime,
    brightGreen,
    brightYellow,
    brightRed,
    // First dark case, at index 15, which equals kBrightCount; moving cases across this point
    // changes isBright and the random pickers.
    darkPurple,
    darkBordeaux,
    darkBlue1,
    darkBlue2,
    darkCyan,
    darkTurquoise,
    darkBronze,
    darkLime,
    darkGreen1,
    darkGreen2,
    darkYellow,
    darkRed,
};

struct HexColorInfo
{
    struct Entry
    {
        HexColor color;
        // Six hex digits, without a leading '#'.
        std::string_view rawValue;
    };
    // Entries must stay in enum order, since rawValue reads entry number int(color) without
    // checking its case.
    static constexpr std::array<Entry, 27> kAll {{
        {HexColor::brightPurple1, "5763db"},
        {HexColor::brightPurple2, "db57db"},
        {HexColor::brightNeon, "3b54f7"},
        {HexColor::brightBlue, "2e46ff"},
        {HexColor::brightRuby, "ff7296"},
        {HexColor::brightOrange, "f27325"},
        {HexColor::brightCyan, "68f3ff"},
        {HexColor::brightTurquoise1, "7fffde"},
        {HexColor::brightTurquoise2, "59ffca"},
        {HexColor::brightTurquoise3, "37e6a9"},
        {HexColor::brightBronze, "db9357"},
        {HexColor::brightLime, "c0ff59"},
        {HexColor::brightGreen, "7cdb57"},
        {HexColor::brightYellow, "fcd338"},
        {HexColor::brightRed, "fc573b"},
        {HexColor::darkPurple, "8f398f"},
        {HexColor::darkBordeaux, "7a3748"},
        {HexColor::darkBlue1, "2f3575"},
        {HexColor::darkBlue2, "1e2ea8"},
        {HexColor::darkCyan, "307075"},
        {HexColor::darkTurquoise, "40b891"},
        {HexColor::darkBronze, "8f6039"},
        {HexColor::darkLime, "739935"},
        {HexColor::darkGreen1, "295247"},
        {HexColor::darkGreen2, "42752f"},
        {HexColor::darkYellow, "b09327"},
        {HexColor::darkRed, "a83a27"},
    }};
    static constexpr std::size_t kBrightCount = 15;

    static QString rawValue(HexColor color);
    // Exact match of the six digits, or nothing.
    static std::optional<HexColor> fromRaw(const QString &rawValue);
    static bool isBright(HexColor color);
    static QColor color(HexColor color);
    // Uniformly among the bright (or dark) cases.
    static HexColor randomBright();
    static HexColor randomDark();
};

} // namespace kestrin
