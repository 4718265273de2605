/*
 * Names each interface sound and pairs it with its stored file name in one constexpr table. Both
 * directions of lookup are then derived from that table by linear search. Because rawValue and
 * fromRaw scan kSoundEffects rather than switch on the enum, a new sound needs both an enumerator
 * and a table row.
 */
#pragma once

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace sonvel {

// The catalogue of interface sounds. A case's raw value is the full file name of its sound in
// the module's resource bundle; equality and hashing follow the raw value.
enum class SoundEffect {
    accept,
    appOpen,
    cutePopUp,
    dice,
    fastSpring,
    gameClick,
    bubbles,
    button,
    changeScreen,
    crack,
    idea,
    interfaceButton,
    mouseClick,
    notification,
    plop,
    pop,
    pops,
    star,
    swoosh,
    tittleWhoosh,
    keyPull,
    keyPush,
    pop1,
    pop2,
    pop3,
    pop4,
    pop5,
    pop6,
    pop7,
    pop8,
    pop9,
    whoo1,
    whoo2,
    whoo3,
    whoo4,
    whoo5,
};

// One row of the catalogue: a case and the file name it is stored under in the bundle.
struct SoundEffectEntry
{
    SoundEffect effect;
    std::string_view rawValue;
};

// In declaration order: a case's index is its position.
inline constexpr std::array<SoundEffectEntry, 36> kSoundEffects {{
    {SoundEffect::accept, "2022-accept.wav"},
    {SoundEffect::appOpen, "2022-app-open.wav"},
    {SoundEffect::cutePopUp, "2022-cute-pop-up.wav"},
    {SoundEffect::dice, "2022-dice.wav"},
    {SoundEffect::fastSpring, "2022-fast-spring.wav"},
    {SoundEffect::gameClick, "2022-game-click.wav"},
    {SoundEffect::bubbles, "2022-bubbles.wav"},
    {SoundEffect::button, "2022-button.wav"},
    {SoundEffect::changeScreen, "2022-change-screen.wav"},
    {SoundEffect::crack, "2022-crack.wav"},
    {SoundEffect::idea, "2022-idea.wav"},
    {SoundEffect::interfaceButton, "2022-interface-button.wav"},
    {SoundEffect::mouseClick, "2022-mouse-click.wav"},
    {SoundEffect::notification, "2022-notification.wav"},
    {SoundEffect::plop, "2022-plop.wav"},
    {SoundEffect::pop, "2022-pop.wav"},
    {SoundEffect::pops, "2022-pops.wav"},
    {SoundEffect::star, "2022-star.wav"},
    {SoundEffect::swoosh, "2022-swoosh.wav"},
    {SoundEffect::tittleWhoosh, "2022-tittle-whoosh.wav"},
    {SoundEffect::keyPull, "keyPull.m4a"},
    {SoundEffect::keyPush, "keyPush.m4a"},
    {SoundEffect::pop1, "pop1.wav"},
    {SoundEffect::pop2, "pop2.wav"},
    {SoundEffect::pop3, "pop3.wav"},
    {SoundEffect::pop4, "pop4.wav"},
    {SoundEffect::pop5, "pop5.wav"},
    {SoundEffect::pop6, "pop6.wav"},
    {SoundEffect::pop7, "pop7.wav"},
    {SoundEffect::pop8, "pop8.wav"},
    {SoundEffect::pop9, "pop9.wav"},
    {SoundEffect::whoo1, "whoo1.wav"},
    {SoundEffect::whoo2, "whoo2.wav"},
    {SoundEffect::whoo3, "whoo3.wav"},
    {SoundEffect::whoo4, "whoo4.wav"},
    {SoundEffect::whoo5, "whoo5.wav"},
}};

// Returns the name from the first row holding the case, by scanning the rows in order. For
// example, rawValue(SoundEffect::keyPull) checks 21 rows and gives "keyPull.m4a". Being constexpr,
// it resolves a constant case at compile time.
constexpr std::string_view rawValue(SoundEffect effect)
{
    for (const auto &entry : kSoundEffects) {
        if (entry.effect == effect)
            return entry.rawValue;
    }
    // Reached only by a case that has no row in the table.
    return {};
}

// Exact, case-sensitive match against the raw values, in table order.
constexpr std::optional<SoundEffect> fromRaw(std::string_view raw)
{
    // A name that differs only in letter case, such as "KeyPull.m4a", matches no row. So does a
    // name that carries a directory part, and both give nullopt.
    for (const auto &entry : kSoundEffects) {
        if (entry.rawValue == raw)
            return entry.effect;
    }
    return std::nullopt;
}

// Qt-string forms of the two lookups above, defined in the source file.
std::optional<SoundEffect> fromRaw(const QString &raw);
QString rawValueString(SoundEffect effect);

// Lets SoundEffect serve as a QHash or QSet key. Two effects with the same raw value hash alike
// for the same seed.
size_t qHash(SoundEffect effect, size_t seed = 0) noexcept;

} // namespace sonvel
