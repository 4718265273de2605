/*
 * Holds the fixed AppleScript sources that question Music and Spotify, and turns a runner's result
 * into an optional reply. Both `execute` and `executeAsync` pass the result through `replyOf`, so
 * a failed script becomes one logged error line and `std::nullopt`, and callers never see
 * `ScriptError`. The multi-property scripts reach the player only inside an "is running" test and
 * otherwise end at the bare `return`. Each returns a list whose item order callers depend on.
 */
#include "Kestrin/monitors/AppleScriptHelper.h"

#include "platform/Logger.h"

namespace kestrin {

using Library = AppleScriptHelper::Library;

// Unlike the property scripts, this one has no running test. The raw data of the current track's
// first artwork is the last value it sets.
const QString Library::appleMusicArtworkScript
    = QStringLiteral("tell application \"Music\" to tell artwork 1 of current track\n"
                     "set srcBytes to raw data\n"
                     "end tell");
const QString Library::appleMusicPlayerStateScript
    = QStringLiteral("tell application \"Music\" to get player state");
const QString Library::appleMusicPlayerPositionScript
    = QStringLiteral("tell application \"Music\" to get player position");
const QString Library::appleMusicMuteScript
    = QStringLiteral("tell application \"Music\" to get mute");
const QString Library::appleMusicShuffleScript
    = QStringLiteral("tell application \"Music\" to get shuffle enabled");
const QString Library::appleMusicAirPlayScript
    = QStringLiteral("tell application \"Music\" to get AirPlay enabled");
// Both running checks name the player by bundle identifier, not by its display name as the other
// scripts do.
const QString Library::appleMusicIsRunningScript
    = QStringLiteral("return running of application id \"com.apple.Music\"");
const QString Library::spotifyIsRunningScript
    = QStringLiteral("return running of application id \"com.spotify.client\"");

// Five items in fixed order: position, state text, mute, shuffle, AirPlay. The state is mapped to
// one of four plain strings, so the reply carries text, not the player's enumeration constant.
const QString Library::appleMusicPlayerPropertiesScript = QStringLiteral(
    "if application \"Music\" is running then\n"
    "    tell application \"Music\"\n"
    "        set playerPosition to player position\n"
    "        set playerState to player state\n"
    "        if playerState is playing then\n"
    "            set playerStateText to \"playing\"\n"
    "        else if playerState is paused then\n"
    "            set playerStateText to \"paused\"\n"
    "        else if playerState is stopped then\n"
    "            set playerStateText to \"stopped\"\n"
    "        else\n"
    "            set playerStateText to \"unknown\"\n"
    "        end if\n"
    "        set isMuted to mute\n"
    "        set isShuffling to shuffle enabled\n"
    "        set hasAirPlay to AirPlay enabled\n"
    "        return {playerPosition, playerStateText, isMuted, isShuffling, hasAirPlay}\n"
    "    end tell\n"
    "end if\n"
    "return");

// Same shape as Music's list, but item 3 is the sound volume and item 5 is repeating. Items at the
// same index therefore mean different things for the two players.
const QString Library::spotifyPlayerPropertiesScript = QStringLiteral(
    "if application \"Spotify\" is running then\n"
    "    tell application \"Spotify\"\n"
    "        set playerPosition to player position\n"
    "        set playerState to player state\n"
    "        if playerState is playing then\n"
    "            set playerStateText to \"playing\"\n"
    "        else if playerState is paused then\n"
    "            set playerStateText to \"paused\"\n"
    "        else if playerState is stopped then\n"
    "            set playerStateText to \"stopped\"\n"
    "        else\n"
    "            set playerStateText to \"unknown\"\n"
    "        end if\n"
    "        set soundVolume to sound volume\n"
    "        set isShuffling to shuffling\n"
    "        set isRepeating to repeating\n"
    "        return {playerPosition, playerStateText, soundVolume, isShuffling, isRepeating}\n"
    "    end tell\n"
    "end if\n"
    "return");

// Eleven items in this order. Both `time` and `duration` of the track are returned, so a reader of
// the list must keep their positions (6 and 7) apart.
const QString Library::appleMusicCurrentTrackScript = QStringLiteral(
    "if application \"Music\" is running then\n"
    "    tell application \"Music\"\n"
    "        set trackId to persistent ID of current track\n"
    "        set trackName to name of current track\n"
    "        set trackArtist to artist of current track\n"
    "        set trackAlbumArtist to album artist of current track\n"
    "        set trackAlbum to album of current track\n"
    "        set trackTime to time of current track\n"
    "        set trackDuration to duration of current track\n"
    "        set trackYear to year of current track\n"
    "        set trackRating to rating of current track\n"
    "        set trackLoved to loved of current track\n"
    "        set trackBpm to bpm of current track\n"
    "        return {trackId, trackName, trackArtist, trackAlbumArtist, trackAlbum, trackTime, "
    "trackDuration, trackYear, trackRating, trackLoved, trackBpm}\n"
    "    end tell\n"
    "end if\n"
    "return");

// Nine items. In place of Music's year, rating, loved and bpm, it returns the artwork URL, played
// count and the track's Spotify URL.
const QString Library::spotifyCurrentTrackScript = QStringLiteral(
    "if application \"Spotify\" is running then\n"
    "    tell application \"Spotify\"\n"
    "        set trackId to id of current track\n"
    "        set trackName to name of current track\n"
    "        set trackArtist to artist of current track\n"
    "        set trackAlbumArtist to album artist of current track\n"
    "        set trackAlbum to album of current track\n"
    "        set trackArtworkUrl to artwork url of current track\n"
    "        set trackDuration to duration of current track\n"
    "        set trackPlayedCount to played count of current track\n"
    "        set trackUrl to spotify url of current track\n"
    "        return {trackId, trackName, trackArtist, trackAlbumArtist, trackAlbum, "
    "trackArtworkUrl, trackDuration, trackPlayedCount, trackUrl}\n"
    "    end tell\n"
    "end if\n"
    "return");

namespace {

// Shared by both entry points. The logger is a function-local static, created on the first call.
std::optional<ScriptDescriptor> replyOf(ScriptRunner::Result result)
{
    static const platform::Logger log(QStringLiteral("AppleScriptHelper"));
    if (const auto *error = std::get_if<ScriptError>(&result)) {
        log.error("%@", error->message);
        return std::nullopt;
    }
    // The variant holds exactly one alternative, so once `get_if` found no error this `get` cannot
    // throw. It moves the descriptor out of the result.
    return std::get<ScriptDescriptor>(std::move(result));
}

} // namespace

std::optional<ScriptDescriptor> AppleScriptHelper::execute(
    ScriptRunner &runner, const QString &source)
{
    return replyOf(runner.run(source));
}

void AppleScriptHelper::executeAsync(ScriptRunner &runner, const QString &source, QObject *context,
    std::function<void(std::optional<ScriptDescriptor>)> completion)
{
    // The completion is moved into the runner's callback. When and on which thread it runs, and
    // whether it runs after `context` is gone, follow the runner's `runAsync`.
    runner.runAsync(
        source, context, [completion = std::move(completion)](ScriptRunner::Result result) {
            completion(replyOf(std::move(result)));
        });
}

} // namespace kestrin
