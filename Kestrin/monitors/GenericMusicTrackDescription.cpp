#include "Kestrin/monitors/GenericMusicTrackDescription.h"

namespace kestrin {

namespace {

std::optional<QString> text(const ScriptDescriptor &reply, int i)
{
    const auto item = reply.item(i);
    return item ? item->stringValue() : std::nullopt;
}

std::optional<double> real(const ScriptDescriptor &reply, int i)
{
    const auto item = reply.item(i);
    return item ? item->doubleValue() : std::nullopt;
}

std::optional<std::int32_t> int32(const ScriptDescriptor &reply, int i)
{
    const auto item = reply.item(i);
    return item ? item->int32Value() : std::nullopt;
}

std::optional<bool> boolean(const ScriptDescriptor &reply, int i)
{
    const auto item = reply.item(i);
    return item ? item->booleanValue() : std::nullopt;
}

} // namespace

GenericMusicTrackDescription GenericMusicTrackDescription::fromAppleMusicReply(
    const ScriptDescriptor &r)
{
    GenericMusicTrackDescription t;
    t.persistentId = text(r, 1);
    t.name = text(r, 2);
    t.artist = text(r, 3);
    t.albumArtist = text(r, 4);
    t.album = text(r, 5);
    t.time = text(r, 6);
    t.duration = real(r, 7);
    t.year = int32(r, 8);
    t.rating = int32(r, 9);
    t.loved = boolean(r, 10);
    t.bpm = int32(r, 11);
    return t;
}

GenericMusicTrackDescription GenericMusicTrackDescription::fromSpotifyReply(
    const ScriptDescriptor &r)
{
    GenericMusicTrackDescription t;
    t.persistentId = text(r, 1);
    t.name = text(r, 2);
    t.artist = text(r, 3);
    t.albumArtist = text(r, 4);
    t.album = text(r, 5);
    t.spotifyArtworkURLString = text(r, 6);
    t.duration = real(r, 7);
    return t;
}

} // namespace kestrin
