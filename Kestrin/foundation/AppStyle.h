#pragma once

#include "Kestrin/foundation/NamedColor.h"

#include <QFont>

#include <array>
#include <optional>

class QWidget;

namespace kestrin {

// The library's text formats: a font and a foreground colour per format.
struct AppStyle
{
    enum class TextFormat {
        captionSmallCaps,
        primaryTitleBold,
        primaryTitleRegular,
        primarySettingsLabel,
        primarySettingsDescription,
        primarySettingsValue,
        secondarySettingsLabel,
        primaryControlLabel,
    };

    enum class BaseFont { body, caption, caption2, title28, title3 };

    struct FormatEntry
    {
        TextFormat format;
        BaseFont base;
        QFont::Weight weight;
        bool smallCaps;
        bool monospacedDigits;
        const char *colorName;
    };
    static constexpr std::array<FormatEntry, 8> kFormats {{
        {TextFormat::captionSmallCaps, BaseFont::body, QFont::DemiBold, true, false,
            "captionTextPrimary"},
        {TextFormat::primaryTitleBold, BaseFont::title28, QFont::Bold, false, false,
            "titleTextPrimary"},
        {TextFormat::primaryTitleRegular, BaseFont::title28, QFont::Normal, false, false,
            "titleTextPrimary"},
        {TextFormat::primarySettingsLabel, BaseFont::body, QFont::Medium, false, false,
            "labelTextPrimary"},
        {TextFormat::primarySettingsDescription, BaseFont::caption2, QFont::Normal, false, true,
            "labelTextSecondary"},
        {TextFormat::primarySettingsValue, BaseFont::body, QFont::Normal, false, true,
            "labelTextPrimary"},
        {TextFormat::secondarySettingsLabel, BaseFont::caption, QFont::Medium, false, true,
            "labelTextSecondary"},
        {TextFormat::primaryControlLabel, BaseFont::caption, QFont::Medium, false, true,
            "readingTextSecondary"},
    }};

    struct TextStyle
    {
        QFont font;
        DynamicColor color;
        bool monospacedDigits = false;
    };

    static const FormatEntry &entry(TextFormat format);
    // A given weight replaces the format's own; base font, small capitals and colour stay.
    static TextStyle textStyle(
        TextFormat format, const std::optional<QFont::Weight> &weight = std::nullopt);
    // The base fonts, derived from the application font (body).
    static QFont baseFont(BaseFont base);
    // Sets the widget's font and its text colour for the current appearance, and again whenever
    // the desktop switches its appearance.
    static void applyTextFormat(QWidget &widget, TextFormat format,
        const std::optional<QFont::Weight> &weight = std::nullopt);
};

} // namespace kestrin
