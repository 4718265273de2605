/*
 * Reads and writes the highlight's enumerated settings through the user defaults, builds the
 * pickers' titles and matches the magnifier key against modifier flag words. storedRaw fetches a
 * value as the setting's raw kind, and loadSetting maps it to a case with fromRaw. saveSetting
 * writes rawValue back with the type that storedRaw reads. The templates are defined only here, so
 * the explicit instantiations at the end must list every enumeration that is loaded or saved.
 */
#include "engine/src/CursorSettings.h"

#include "Kestrin/foundation/Lindra.h"
#include "platform/UserDefaults.h"

#include <cmath>

namespace lumaro {
namespace {

constexpr std::uint64_t kCapsLockBit = 0x10000;
constexpr std::uint64_t kNoModifier = 0x100;

// These words equal ModifierKey's raw values in EnumTraits, with both sides' words for the left
// and right control and option keys, so a change to either table must be made in both.
constexpr std::array<std::uint64_t, 1> kUpFlags {0x100};
constexpr std::array<std::uint64_t, 1> kFunctionFlags {0x800100};
constexpr std::array<std::uint64_t, 2> kControlFlags {0x40101, 0x42100};
constexpr std::array<std::uint64_t, 2> kOptionFlags {0x80120, 0x80140};

// The stored value as the setting's raw kind; empty when absent or of another kind.
template<typename E>
std::optional<typename EnumTraits<E>::Raw> storedRaw(const platform::UserDefaults &defaults)
{
    const QString key = QString::fromLatin1(EnumTraits<E>::key);
    if constexpr (EnumTraits<E>::kind == RawKind::Integer) {
        return defaults.integer(key);
    } else if constexpr (EnumTraits<E>::kind == RawKind::Real) {
        // Any number reads as a real, as a stored number would bridge to one.
        return defaults.number(key);
    } else {
        // A non-negative signed value is converted and accepted; a negative one, or any other
        // type, counts as absent and gives the default without a fault.
        const QVariant v = defaults.object(key);
        if (v.typeId() == QMetaType::ULongLong)
            return v.toULongLong();
        if (v.typeId() == QMetaType::LongLong && v.toLongLong() >= 0)
            return std::uint64_t(v.toLongLong());
        return std::nullopt;
    }
}

} // namespace

std::optional<PrimaryTabIdentifier> primaryTabFromRaw(std::int64_t raw)
{
    // Only 0, 1 and 2 name a tab; 3 or -1 gives nullopt.
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return PrimaryTabIdentifier(raw);
}

int roundedCapturedEdge(MagnifierLength length)
{
    // Regular, 250 × √2 = 353.55…, rounds to 354; small, 220 × √2 = 311.13…, rounds to 311.
    return int(std::lround(capturedEdge(length)));
}

const char *magnifyingScaleFactorText(MagnifyingScale scale)
{
    switch (scale) {
    case MagnifyingScale::oneAndAHalf:
        return "1.5";
    case MagnifyingScale::double_:
        return "2";
    case MagnifyingScale::triple:
        return "3";
    case MagnifyingScale::quadruple:
        return "4";
    case MagnifyingScale::decuple:
        return "10";
    case MagnifyingScale::higgsBoson:
        return "20";
    }
    return "";
}

QString title(CircleShape shape)
{
    return kestrin::localized(
        QString::fromLatin1(titleKey(shape)), kestrin::Lindra::LocalizationTable::common);
}

QString title(CircleLength length)
{
    return kestrin::localized(
        QString::fromLatin1(titleKey(length)), kestrin::Lindra::LocalizationTable::common);
}

QString title(MagnifyingScale scale)
{
    // The factor and the sign are not localised.
    return kestrin::localized(
               QString::fromLatin1(titleKey(scale)), kestrin::Lindra::LocalizationTable::lumaro)
        + QStringLiteral(" (") + QString::fromLatin1(magnifyingScaleFactorText(scale))
        + QChar(0x200A) + QChar(0x00D7) + QLatin1Char(')');
}

std::span<const std::uint64_t> acceptedFlags(ModifierKey key)
{
    switch (key) {
    case ModifierKey::up:
        return kUpFlags;
    case ModifierKey::function:
        return kFunctionFlags;
    case ModifierKey::controlLeft:
    case ModifierKey::controlRight:
        return kControlFlags;
    case ModifierKey::optionLeft:
    case ModifierKey::optionRight:
        return kOptionFlags;
    }
    return {};
}

bool flagsMatch(ModifierKey key, std::uint64_t flags)
{
    // Caps Lock is masked off before comparing. For example, 0x50101 becomes 0x40101, which
    // matches either control key, and 0x10100 becomes 0x100, which counts as no modifier.
    const std::uint64_t word = flags & ~kCapsLockBit;
    for (std::uint64_t accepted : acceptedFlags(key))
        if (accepted == word)
            return true;
    return false;
}

bool flagsAreEmpty(std::uint64_t flags)
{
    return (flags & ~kCapsLockBit) == kNoModifier;
}

template<typename E>
E loadSetting(const platform::UserDefaults &defaults, const platform::Logger &log)
{
    // There are three outcomes: nothing stored of the right kind gives the default silently, a
    // known raw value gives its case, and an unknown one is logged and gives the default. The
    // stored value is left as it is in every case.
    const auto raw = storedRaw<E>(defaults);
    if (!raw)
        return EnumTraits<E>::defaultValue;
    if (const auto value = fromRaw<E>(*raw))
        return *value;
    log.fault(EnumTraits<E>::fault, *raw);
    return EnumTraits<E>::defaultValue;
}

bool loadFlag(const platform::UserDefaults &defaults, const char *key, bool fallback)
{
    // A key that holds no Boolean gives `fallback`.
    return defaults.boolean(QString::fromLatin1(key)).value_or(fallback);
}

template<typename E>
void saveSetting(platform::UserDefaults &defaults, E value)
{
    const QString key = QString::fromLatin1(EnumTraits<E>::key);
    // The written type matches what storedRaw reads back, so a saved value loads as the same case.
    if constexpr (EnumTraits<E>::kind == RawKind::Integer)
        defaults.set(key, QVariant(qint64(rawValue(value))));
    else if constexpr (EnumTraits<E>::kind == RawKind::Real)
        defaults.set(key, QVariant(double(rawValue(value))));
    else
        defaults.set(key, QVariant(quint64(rawValue(value))));
}

// This instantiates loadSetting and saveSetting for one enumeration. An enumeration missing here
// fails at link time when it is used elsewhere.
#define LUMARO_SETTING(E)                                                                          \
    template E loadSetting<E>(const platform::UserDefaults &, const platform::Logger &);           \
    template void saveSetting<E>(platform::UserDefaults &, E);
LUMARO_SETTING(CircleShape)
LUMARO_SETTING(CircleLength)
LUMARO_SETTING(CircleGlow)
LUMARO_SETTING(CircleBorderWidth)
LUMARO_SETTING(CircleStyle)
LUMARO_SETTING(ClickBehavior)
LUMARO_SETTING(HideBehavior)
LUMARO_SETTING(PulseBehavior)
LUMARO_SETTING(MagnifierLength)
LUMARO_SETTING(MagnifyingScale)
LUMARO_SETTING(MagnifyingQuality)
LUMARO_SETTING(ModifierKey)
#undef LUMARO_SETTING

} // namespace lumaro
