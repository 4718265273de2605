#pragma once

#include "Kestrin/monitors/ScriptDescriptor.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace kestrin {

// The current track of either player, read from its track script's reply.
struct GenericMusicTrackDescription
{
    std::optional<QString> persistentId;
    std::optional<QString> name;
    std::optional<QString> artist;
    std::optional<QString> albumArtist;
    std::optional<QString> album;
    // Seconds for Music; the player's own figure for Spotify.
    std::optional<double> duration;
    std::optional<QString> spotifyArtworkURLString;
    std::optional<QString> time;
    std::optional<std::int32_t> year;
    std::optional<std::int32_t> rating;
    std::optional<bool> loved;
    std::optional<std::int32_t> bpm;

    static GenericMusicTrackDescription fromAppleMusicReply(const ScriptDescriptor &reply);
    static GenericMusicTrackDescription fromSpotifyReply(const ScriptDescriptor &reply);

    friend bool operator==(
        const GenericMusicTrackDescription &, const GenericMusicTrackDescription &)
        = default;
};

} // namespace kestrin
