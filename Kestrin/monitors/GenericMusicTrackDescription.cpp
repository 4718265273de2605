/*
 * Builds a track description from a track script's reply by fixed positions. Both players use
 * positions 1 to 5 and 7 for the same fields; position 6 is the time string for Music and the
 * artwork URL for Spotify, and only Music fills year, rating, loved and bpm.
 */
#include "Kestrin/monitors/GenericMusicTrackDescription.h"

namespace kestrin {

GenericMusicTrackDescription GenericMusicTrackDescription::fromAppleMusicReply(
    const ScriptDescriptor &r)
{
    GenericMusicTrackDescription t;
    t.persistentId = r.stringAt(1);
    t.name = r.stringAt(2);
    t.artist = r.stringAt(3);
    t.albumArtist = r.stringAt(4);
    t.album = r.stringAt(5);
    t.time = r.stringAt(6);
    t.duration = r.doubleAt(7);
    t.year = r.int32At(8);
    t.rating = r.int32At(9);
    t.loved = r.booleanAt(10);
    t.bpm = r.int32At(11);
    return t;
}

GenericMusicTrackDescription GenericMusicTrackDescription::fromSpotifyReply(
    const ScriptDescriptor &r)
{
    GenericMusicTrackDescription t;
    t.persistentId = r.stringAt(1);
    t.name = r.stringAt(2);
    t.artist = r.stringAt(3);
    t.albumArtist = r.stringAt(4);
    t.album = r.stringAt(5);
    t.spotifyArtworkURLString = r.stringAt(6);
    t.duration = r.doubleAt(7);
    return t;
}

} // namespace kestrin
