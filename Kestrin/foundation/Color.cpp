/*
 * Defines the accessors of Color and its nested structs. Each named accessor comes from a macro
 * that keeps a function-local static DynamicColor, built on the first call and returned by
 * reference after that. The X-macro lists drive both the accessors and assetNames, so the two
 * always agree. The trend, selection and control helpers return a new DynamicColor on each call
 * and choose between a fixed colour and a named one from their arguments.
 */
#include "Kestrin/foundation/Color.h"

#include "platform/desktop/DesktopSettingsProvider.h"

#include <QLocale>

namespace kestrin {

// A function-local static is initialised once, on the first call, and C++ makes that thread-safe;
// later calls return the same object, so callers may keep the reference.
#define KESTRIN_NAMED_STATIC(owner, member, name)                                                  \
    const DynamicColor &Color::owner::member()                                                     \
    {                                                                                              \
        static const DynamicColor color = DynamicColor::named(QStringLiteral(name));               \
        return color;                                                                              \
    }

// X-macro: each entry is a member name, applied to whatever macro is passed as X; a new entry here
// gets an accessor and a place in assetNames, but its declaration in Color.h is written by hand.
#define KESTRIN_DEPTH(X)                                                                           \
    X(depthMaterialShadow)                                                                         \
    X(depthMaterialUltraThin)                                                                      \
    X(depthMaterialThin)                                                                           \
    X(depthMaterialThick)                                                                          \
    X(depthMaterialUltraThick)

// Same scheme for the semantic asset colours.
#define KESTRIN_SEMANTIC_ASSETS(X)                                                                 \
    X(lightGray)                                                                                   \
    X(captionTextPrimary)                                                                          \
    X(readingTextPrimary)                                                                          \
    X(readingTextSecondary)                                                                        \
    X(readingTextTertiary)                                                                         \
    X(readingTextQuaternary)                                                                       \
    X(titleTextPrimary)                                                                            \
    X(turquoise)                                                                                   \
    X(labelTextPrimary)                                                                            \
    X(labelTextSecondary)                                                                          \
    X(controlBackground)                                                                           \
    X(controlBorder)                                                                               \
    X(controlInnerActionSurface)                                                                   \
    X(controlShadow)                                                                               \
    X(sliderNeutralTint)                                                                           \
    X(strokePrimary)                                                                               \
    X(strokeSecondary)                                                                             \
    X(backgroundContainerStroke)                                                                   \
    X(buttonSurface)                                                                               \
    X(buttonSurfacePressed)                                                                        \
    X(buttonShadow)                                                                                \
    X(buttonStroke)                                                                                \
    X(macSettingsListBackgroundColor)                                                              \
    X(keyFaceColor)

// #member turns the member name into a string literal, so depthMaterialThin() resolves the asset
// "depthMaterialThin".
#define KESTRIN_DEPTH_DEF(member) KESTRIN_NAMED_STATIC(Depth, member, #member)
#define KESTRIN_SEMANTIC_DEF(member) KESTRIN_NAMED_STATIC(Semantic, member, #member)
// Each entry becomes `<< QStringLiteral("name")`, so the whole list turns into one chain of
// appends after QStringList().
#define KESTRIN_LIST(member) << QStringLiteral(#member)

KESTRIN_DEPTH(KESTRIN_DEPTH_DEF)
KESTRIN_SEMANTIC_ASSETS(KESTRIN_SEMANTIC_DEF)

QStringList Color::Depth::assetNames()
{
    // The names come out in the same order as the macro's entries.
    return QStringList() KESTRIN_DEPTH(KESTRIN_LIST);
}

QStringList Color::Semantic::assetNames()
{
    return QStringList() KESTRIN_SEMANTIC_ASSETS(KESTRIN_LIST);
}

// Unlike KESTRIN_NAMED_STATIC, this takes the member name and the asset name separately, so
// several accessors can share one asset and differ only in the SystemEffect applied.
#define KESTRIN_SYSTEM_STATIC(member, name, effect)                                                \
    const DynamicColor &Color::Semantic::member()                                                  \
    {                                                                                              \
        static const DynamicColor color = DynamicColor::named(QStringLiteral(name), effect);       \
        return color;                                                                              \
    }

// In each entry the accessor comes first and the asset it resolves second; the pressed and
// deepPressed variants reuse selectedContentBackgroundColor.
KESTRIN_SYSTEM_STATIC(
    alternatingContentBackgroundColor0, "alternatingContentBackgroundColor0", SystemEffect::none)
KESTRIN_SYSTEM_STATIC(
    alternatingContentBackgroundColor1, "alternatingContentBackgroundColor1", SystemEffect::none)
KESTRIN_SYSTEM_STATIC(
    keyboardFocusIndicatorColor, "keyboardFocusIndicatorColor", SystemEffect::none)
KESTRIN_SYSTEM_STATIC(unemphasizedSelectedContentBackgroundColor,
    "unemphasizedSelectedContentBackgroundColor", SystemEffect::none)
KESTRIN_SYSTEM_STATIC(unemphasizedSelectedContentBackgroundColorSecondary,
    "unemphasizedSelectedContentBackgroundColor", SystemEffect::none)
KESTRIN_SYSTEM_STATIC(
    selectedContentBackgroundColor, "selectedContentBackgroundColor", SystemEffect::none)
KESTRIN_SYSTEM_STATIC(
    selectedContentBackgroundColorPressed, "selectedContentBackgroundColor", SystemEffect::pressed)
KESTRIN_SYSTEM_STATIC(selectedContentBackgroundColorDeepPressed, "selectedContentBackgroundColor",
    SystemEffect::deepPressed)

const DynamicColor &Color::Semantic::controlAccentColor()
{
    // Built by controlAccent rather than by name, so it follows the desktop accent choice
    // described at Color::controlAccent.
    static const DynamicColor color = DynamicColor::controlAccent();
    return color;
}
const DynamicColor &Color::Semantic::controlAccentColorPressed()
{
    static const DynamicColor color = DynamicColor::controlAccent(SystemEffect::pressed);
    return color;
}
const DynamicColor &Color::Semantic::controlAccentColorDeepPressed()
{
    static const DynamicColor color = DynamicColor::controlAccent(SystemEffect::deepPressed);
    return color;
}

// This list is written out by hand, not taken from a macro. It also holds names that other code
// here resolves, such as systemRedColor for the trends and dynamicControlColor, so it has to be
// kept in step with them.
QStringList Color::Semantic::systemColorNames()
{
    return {QStringLiteral("alternatingContentBackgroundColor0"),
        QStringLiteral("alternatingContentBackgroundColor1"),
        QStringLiteral("keyboardFocusIndicatorColor"),
        QStringLiteral("unemphasizedSelectedContentBackgroundColor"),
        QStringLiteral("selectedContentBackgroundColor"), QStringLiteral("systemBlueColor"),
        QStringLiteral("AccentColor"), QStringLiteral("dynamicControlColor"),
        QStringLiteral("systemGrayColor"), QStringLiteral("systemRedColor"),
        QStringLiteral("systemYellowColor"), QStringLiteral("systemGreenColor"),
        QStringLiteral("systemIndigoColor"), QStringLiteral("systemPinkColor")};
}

// Returns a new value on each call; unlike controlAccentColor() it is not cached, and any effect
// can be passed.
DynamicColor Color::controlAccent(SystemEffect effect)
{
    return DynamicColor::controlAccent(effect);
}

QColor Color::controlAccentColorFor(const ColorAppearance &appearance, SystemEffect effect)
{
    // Resolves at once for the given appearance, so the result is a plain QColor that does not
    // follow later changes.
    return DynamicColor::controlAccent(effect).resolve(appearance);
}

std::optional<QString> Color::currentRegionCode()
{
    // A default-constructed QLocale is the application's default locale at the time of this call.
    const QLocale locale;
    // No territory gives nullopt, which the trend helpers treat like any region other than "CN".
    if (locale.territory() == QLocale::AnyTerritory)
        return std::nullopt;
    // territoryToCode gives the two-letter code, such as "CN" or "US".
    return QLocale::territoryToCode(locale.territory());
}

DynamicColor Color::risingTrend(const std::optional<QString> &regionCode)
{
    // A region that is passed always wins, even an empty string; only nullopt falls back to the
    // locale. Example: nullopt with a locale that has no territory leaves region empty, the
    // comparison below is false, and the result is turquoise.
    const auto region = regionCode ? regionCode : currentRegionCode();
    if (region == QStringLiteral("CN"))
        return DynamicColor::named(QStringLiteral("systemRedColor"));
    return Semantic::turquoise();
}

DynamicColor Color::fallingTrend(const std::optional<QString> &regionCode)
{
    const auto region = regionCode ? regionCode : currentRegionCode();
    // Mirrors risingTrend: the same region decides, with the two colours swapped.
    if (region == QStringLiteral("CN"))
        return Semantic::turquoise();
    return DynamicColor::named(QStringLiteral("systemRedColor"));
}

DynamicColor Color::dynamicControl(bool a, bool b)
{
    // White only when both a and b are true; every other combination gets the named
    // dynamicControlColor.
    if (a && b)
        return DynamicColor::fixed(Qt::white);
    return DynamicColor::named(QStringLiteral("dynamicControlColor"));
}

DynamicColor Color::selectionText(bool isSelected, ControlActiveState state)
{
    // Key and active windows both count; an inactive window falls back to the primary reading
    // text, as does an unselected row.
    if (isSelected && state != ControlActiveState::inactive)
        return DynamicColor::fixed(Qt::white);
    return Semantic::readingTextPrimary();
}

DynamicColor Color::selectionBackground(bool isSelected, ControlActiveState state)
{
    // An unselected row paints nothing, whatever the state.
    if (!isSelected)
        return DynamicColor::fixed(Qt::transparent);
    // A selection in an inactive window gets a fixed QColor given directly rather than a named
    // asset.
    if (state == ControlActiveState::inactive)
        return DynamicColor::fixed(QColor(0x8e, 0x8e, 0x93));
    // Key and active selections use the system selection colour.
    return Semantic::selectedContentBackgroundColor();
}

} // namespace kestrin
