#pragma once

#include "platform/Logger.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace platform {
class UserDefaults;
}

// The highlight's settings: twelve enumerations with their raw values, their stored keys, their
// defaults and the fault text logged when a stored value names no case. Everything that needs a
// raw value, a title key or a default reads it from the tables here.
namespace lumaro {

enum class CircleShape { square, squircle, rhombus, circle };
enum class CircleLength { tiny, extraSmall, small, regular, medium, large, extraLarge };
enum class CircleGlow { none, decent, shiny, cyberpunk };
enum class CircleBorderWidth { thin, regular, medium, bold, heavy };
enum class CircleStyle { solid, dashed };
enum class ClickBehavior { displayAnimated, displayStatic, none };
enum class HideBehavior { whenResting, whenMoving, never };
enum class PulseBehavior { whenResting, never };
enum class MagnifierLength { small, regular, medium, large };
enum class MagnifyingScale { oneAndAHalf, double_, triple, quadruple, decuple, higgsBoson };
enum class MagnifyingQuality { crisp, smooth };
enum class ModifierKey { up, function, controlLeft, controlRight, optionLeft, optionRight };

// The settings window's tabs.
enum class PrimaryTabIdentifier { appearance = 0, magnifier = 1, behavior = 2 };
std::optional<PrimaryTabIdentifier> primaryTabFromRaw(std::int64_t raw);

// How a setting is stored: its raw values compare exactly, in declaration order.
enum class RawKind { Integer, Real, Unsigned };

template<typename E, typename Raw>
struct EnumCase
{
    E value;
    Raw raw;
    const char *titleKey; // localisation key, or null when the case has no title
};

template<typename E>
struct EnumTraits;

// clang-format off
template<> struct EnumTraits<CircleShape> {
    using Raw = std::int64_t;
    static constexpr RawKind kind = RawKind::Integer;
    static constexpr const char *key = "circleShape";
    static constexpr CircleShape defaultValue = CircleShape::circle;
    static constexpr platform::LogFormat fault{"CircleShape: Unable to determine circle shape for stored value '%ld'."};
    static constexpr std::array<EnumCase<CircleShape, Raw>, 4> cases{{
        {CircleShape::square, 3, "rectangle"}, {CircleShape::squircle, 1, "squircle"},
        {CircleShape::rhombus, 2, "rhombus"}, {CircleShape::circle, 0, "ellipse"}}};
};
template<> struct EnumTraits<CircleLength> {
    using Raw = double;
    static constexpr RawKind kind = RawKind::Real;
    static constexpr const char *key = "circleLength";
    static constexpr CircleLength defaultValue = CircleLength::regular;
    static constexpr platform::LogFormat fault{"CircleLength: Unable to determine circle length for stored value '%f'."};
    static constexpr std::array<EnumCase<CircleLength, Raw>, 7> cases{{
        {CircleLength::tiny, 50, "tiny"}, {CircleLength::extraSmall, 70, "extra_small"},
        {CircleLength::small, 90, "small"}, {CircleLength::regular, 120, "regular"},
        {CircleLength::medium, 150, "medium"}, {CircleLength::large, 180, "large"},
        {CircleLength::extraLarge, 210, "extra_large"}}};
};
template<> struct EnumTraits<CircleGlow> {
    using Raw = double;
    static constexpr RawKind kind = RawKind::Real;
    static constexpr const char *key = "circleGlow";
    static constexpr CircleGlow defaultValue = CircleGlow::none;
    static constexpr platform::LogFormat fault{"CircleGlow: Unable to determine circle glow for stored value '%f'."};
    static constexpr std::array<EnumCase<CircleGlow, Raw>, 4> cases{{
        {CircleGlow::none, 0, nullptr}, {CircleGlow::decent, 3, nullptr},
        {CircleGlow::shiny, 8, nullptr}, {CircleGlow::cyberpunk, 14, nullptr}}};
};
template<> struct EnumTraits<CircleBorderWidth> {
    using Raw = double;
    static constexpr RawKind kind = RawKind::Real;
    static constexpr const char *key = "circleBorderWidth";
    static constexpr CircleBorderWidth defaultValue = CircleBorderWidth::medium;
    static constexpr platform::LogFormat fault{"CircleBorderWidth: Unable to determine border width for stored value '%f'."};
    static constexpr std::array<EnumCase<CircleBorderWidth, Raw>, 5> cases{{
        {CircleBorderWidth::thin, 7, nullptr}, {CircleBorderWidth::regular, 10, nullptr},
        {CircleBorderWidth::medium, 12, nullptr}, {CircleBorderWidth::bold, 18, nullptr},
        {CircleBorderWidth::heavy, 22, nullptr}}};
};
template<> struct EnumTraits<CircleStyle> {
    using Raw = std::int64_t;
    static constexpr RawKind kind = RawKind::Integer;
    static constexpr const char *key = "circleStyle";
    static constexpr CircleStyle defaultValue = CircleStyle::solid;
    static constexpr platform::LogFormat fault{"CircleStyle: Unable to determine circle style for stored value '%ld'."};
    static constexpr std::array<EnumCase<CircleStyle, Raw>, 2> cases{{
        {CircleStyle::solid, 0, nullptr}, {CircleStyle::dashed, 1, nullptr}}};
};
template<> struct EnumTraits<ClickBehavior> {
    using Raw = std::int64_t;
    static constexpr RawKind kind = RawKind::Integer;
    static constexpr const char *key = "clickBehavior";
    static constexpr ClickBehavior defaultValue = ClickBehavior::displayAnimated;
    static constexpr platform::LogFormat fault{"ClickBehavior: Unable to determine behavior for stored value '%ld'."};
    static constexpr std::array<EnumCase<ClickBehavior, Raw>, 3> cases{{
        {ClickBehavior::displayAnimated, 0, nullptr}, {ClickBehavior::displayStatic, 1, nullptr},
        {ClickBehavior::none, 2, nullptr}}};
};
template<> struct EnumTraits<HideBehavior> {
    using Raw = std::int64_t;
    static constexpr RawKind kind = RawKind::Integer;
    static constexpr const char *key = "hideBehavior";
    static constexpr HideBehavior defaultValue = HideBehavior::whenResting;
    static constexpr platform::LogFormat fault{"HideBehavior: Unable to determine behavior for stored value '%ld'."};
    static constexpr std::array<EnumCase<HideBehavior, Raw>, 3> cases{{
        {HideBehavior::whenResting, 0, nullptr}, {HideBehavior::whenMoving, 1, nullptr},
        {HideBehavior::never, 2, nullptr}}};
};
template<> struct EnumTraits<PulseBehavior> {
    using Raw = std::int64_t;
    static constexpr RawKind kind = RawKind::Integer;
    static constexpr const char *key = "pulseBehavior";
    static constexpr PulseBehavior defaultValue = PulseBehavior::never;
    static constexpr platform::LogFormat fault{"PulseBehavior: Unable to determine behavior for stored value '%ld'."};
    static constexpr std::array<EnumCase<PulseBehavior, Raw>, 2> cases{{
        {PulseBehavior::whenResting, 0, nullptr}, {PulseBehavior::never, 1, nullptr}}};
};
template<> struct EnumTraits<MagnifierLength> {
    using Raw = double;
    static constexpr RawKind kind = RawKind::Real;
    static constexpr const char *key = "magnifierLength";
    static constexpr MagnifierLength defaultValue = MagnifierLength::regular;
    static constexpr platform::LogFormat fault{"MagnifierLength: Unable to determine length for stored value '%f'."};
    static constexpr std::array<EnumCase<MagnifierLength, Raw>, 4> cases{{
        {MagnifierLength::small, 220, nullptr}, {MagnifierLength::regular, 250, nullptr},
        {MagnifierLength::medium, 280, nullptr}, {MagnifierLength::large, 310, nullptr}}};
};
template<> struct EnumTraits<MagnifyingScale> {
    using Raw = double;
    static constexpr RawKind kind = RawKind::Real;
    static constexpr const char *key = "magnifierScale";
    static constexpr MagnifyingScale defaultValue = MagnifyingScale::double_;
    static constexpr platform::LogFormat fault{"MagnifyingScale: Unable to determine scale for stored value '%f'."};
    static constexpr std::array<EnumCase<MagnifyingScale, Raw>, 6> cases{{
        {MagnifyingScale::oneAndAHalf, 0.75, "one_and_a_half"}, {MagnifyingScale::double_, 0.5, "double"},
        {MagnifyingScale::triple, 0.33, "triple"}, {MagnifyingScale::quadruple, 0.25, "quadruple"},
        {MagnifyingScale::decuple, 0.1, "tenfold"}, {MagnifyingScale::higgsBoson, 0.05, "twentyfold"}}};
};
template<> struct EnumTraits<MagnifyingQuality> {
    using Raw = std::int64_t;
    static constexpr RawKind kind = RawKind::Integer;
    static constexpr const char *key = "magnifierQuality";
    static constexpr MagnifyingQuality defaultValue = MagnifyingQuality::crisp;
    static constexpr platform::LogFormat fault{"MagnifyingQuality: Unable to determine quality for stored value '%ld'."};
    static constexpr std::array<EnumCase<MagnifyingQuality, Raw>, 2> cases{{
        {MagnifyingQuality::crisp, 0, nullptr}, {MagnifyingQuality::smooth, 1, nullptr}}};
};
template<> struct EnumTraits<ModifierKey> {
    using Raw = std::uint64_t;
    static constexpr RawKind kind = RawKind::Unsigned;
    static constexpr const char *key = "magnifierKey";
    static constexpr ModifierKey defaultValue = ModifierKey::function;
    static constexpr platform::LogFormat fault{"MagnifierKey: Unable to determine key for stored value '%lu'."};
    static constexpr std::array<EnumCase<ModifierKey, Raw>, 6> cases{{
        {ModifierKey::up, 0x100, nullptr}, {ModifierKey::function, 0x800100, nullptr},
        {ModifierKey::controlLeft, 0x40101, nullptr}, {ModifierKey::controlRight, 0x42100, nullptr},
        {ModifierKey::optionLeft, 0x80120, nullptr}, {ModifierKey::optionRight, 0x80140, nullptr}}};
};
// clang-format on

template<typename E>
constexpr std::optional<E> fromRaw(typename EnumTraits<E>::Raw raw)
{
    for (const auto &c : EnumTraits<E>::cases)
        if (c.raw == raw)
            return c.value;
    return std::nullopt;
}

template<typename E>
constexpr typename EnumTraits<E>::Raw rawValue(E value)
{
    for (const auto &c : EnumTraits<E>::cases)
        if (c.value == value)
            return c.raw;
    return EnumTraits<E>::cases.front().raw;
}

template<typename E>
constexpr const char *titleKey(E value)
{
    for (const auto &c : EnumTraits<E>::cases)
        if (c.value == value)
            return c.titleKey;
    return nullptr;
}

// Cases in declaration order, as the pickers list them. ModifierKey has no list.
template<typename E>
requires(!std::is_same_v<E, ModifierKey>) constexpr auto allCases()
{
    std::array<E, EnumTraits<E>::cases.size()> out {};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = EnumTraits<E>::cases[i].value;
    return out;
}

// The edge of the square captured and drawn under the lens: the lens edge times √2.
constexpr double capturedEdge(MagnifierLength length)
{
    constexpr double sqrt2 = 1.4142135623730951;
    return rawValue(length) * sqrt2;
}
// What users of the captured edge size windows and images with.
int roundedCapturedEdge(MagnifierLength length);

// "1.5", "2", … : the magnification shown in the scale picker's titles.
const char *magnifyingScaleFactorText(MagnifyingScale scale);

// Localised titles of the pickers: shapes and lengths from the library's common table, scales
// from the application's table followed by " (", the factor,
// a hair space, "×" and ")".
QString title(CircleShape shape);
QString title(CircleLength length);
QString title(MagnifyingScale scale);

// The flags words that count as the magnifier key held alone. Left and right variants accept
// either physical key.
std::span<const std::uint64_t> acceptedFlags(ModifierKey key);
// Caps Lock's bit is ignored: with Caps Lock on the key must still turn the magnifier on and off.
bool flagsMatch(ModifierKey key, std::uint64_t flags);
// The word of no modifier held (Caps Lock ignored).
bool flagsAreEmpty(std::uint64_t flags);

// Persisted keys of the settings that are not enumerations.
namespace keys {
inline constexpr const char *kIsEnabled = "isEnabled";
inline constexpr const char *kAutostart = "autostart";
inline constexpr const char *kAppDisplayMode = "appDisplayMode";
inline constexpr const char *kClickUsesPerspective = "clickUsesPerspective";
inline constexpr const char *kPrimaryCursorColor = "primaryCursorNSColor";
inline constexpr const char *kLeftClickCursorColor = "leftClickCursorNSColor";
inline constexpr const char *kRightClickCursorColor = "rightClickCursorNSColor";
inline constexpr const char *kPrimaryCursorColorUsesAccent = "primaryCursorColorUsesAccent";
inline constexpr const char *kLeftClickCursorColorEnabled = "leftClickCursorColorEnabled";
inline constexpr const char *kRightClickCursorColorEnabled = "rightClickCursorColorEnabled";
inline constexpr const char *kMagnifierDisabled = "magnifierDisabled";
} // namespace keys

// Reading once at start-up. A missing value, or one of another kind, gives the default silently;
// a value that names no case logs the setting's fault text to `log` and gives the default.
// Nothing is ever written back by reading.
template<typename E>
E loadSetting(const platform::UserDefaults &defaults, const platform::Logger &log);

// Flags: the stored Boolean, else `fallback`.
bool loadFlag(const platform::UserDefaults &defaults, const char *key, bool fallback);

// Writes the raw value: integers as int64, reals as double, the modifier key as uint64.
template<typename E>
void saveSetting(platform::UserDefaults &defaults, E value);

} // namespace lumaro
