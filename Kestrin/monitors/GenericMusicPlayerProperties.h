/*
 * Holds the playback properties either music player reports, each optional because a reply may
 * lack it. A table ties each state to the raw string the script returns and to a symbol name, and
 * two factories fill the fields from each player's reply.
 */
#pragma once

#include "Kestrin/monitors/ScriptDescriptor.h"

#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace kestrin {

// The player's state, read from either player's properties script.
struct GenericMusicPlayerProperties
{
    enum class PlayerState { unknown, playing, paused, stopped };
    struct PlayerStateInfo
    {
        PlayerState state;
        std::string_view rawValue;
        std::string_view systemImageName;
    };
    // Both lookups scan the whole table and take the first match, so a repeated state or raw value
    // would hide the entries after it.
    static constexpr std::array<PlayerStateInfo, 4> kPlayerStates {{
        {PlayerState::unknown, "", "questionmark.diamond.fill"},
        {PlayerState::playing, "playing", "play.fill"},
        {PlayerState::paused, "paused", "pause.fill"},
        {PlayerState::stopped, "stopped", "stop.fill"},
    }};

    // Seconds.
    std::optional<double> position;
    std::optional<QString> playerStateRawValue;
    std::optional<bool> isMuted;
    std::optional<bool> isShuffling;
    std::optional<bool> isRepeating;
    std::optional<bool> hasAirPlayEnabled;

    PlayerState playerState() const;
    static QString systemImageName(PlayerState state);

    static GenericMusicPlayerProperties fromAppleMusicReply(const ScriptDescriptor &reply);
    static GenericMusicPlayerProperties fromSpotifyReply(const ScriptDescriptor &reply);

    // The defaulted equality compares every field, the raw state string included, so any differing
    // property makes two values unequal.
    friend bool operator==(
        const GenericMusicPlayerProperties &, const GenericMusicPlayerProperties &)
        = default;
};

} // namespace kestrin
