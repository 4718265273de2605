/*
 * Turns a player's script reply into a properties value by reading fields at fixed positions, and
 * maps the raw state string to a state, and a state to a symbol name, through the kPlayerStates
 * table.
 */
#include "Kestrin/monitors/GenericMusicPlayerProperties.h"

namespace kestrin {

GenericMusicPlayerProperties::PlayerState GenericMusicPlayerProperties::playerState() const
{
    if (playerStateRawValue) {
        for (const PlayerStateInfo &info : kPlayerStates) {
            // The table entry with an empty raw value is never matched, so both an absent reply
            // string and an unlisted one fall through to unknown.
            if (!info.rawValue.empty()
                && *playerStateRawValue
                    == QLatin1String(info.rawValue.data(), qsizetype(info.rawValue.size())))
                return info.state;
        }
    }
    return PlayerState::unknown;
}

QString GenericMusicPlayerProperties::systemImageName(PlayerState state)
{
    // Each of the four states has one entry, so the empty string is returned only for a value
    // outside the enum.
    for (const PlayerStateInfo &info : kPlayerStates) {
        if (info.state == state)
            return QString::fromLatin1(
                info.systemImageName.data(), qsizetype(info.systemImageName.size()));
    }
    return {};
}

GenericMusicPlayerProperties GenericMusicPlayerProperties::fromAppleMusicReply(
    const ScriptDescriptor &r)
{
    GenericMusicPlayerProperties p;
    p.position = r.doubleAt(1);
    p.playerStateRawValue = r.stringAt(2);
    p.isMuted = r.booleanAt(3);
    p.isShuffling = r.booleanAt(4);
    p.hasAirPlayEnabled = r.booleanAt(5);
    return p;
}

GenericMusicPlayerProperties GenericMusicPlayerProperties::fromSpotifyReply(
    const ScriptDescriptor &r)
{
    GenericMusicPlayerProperties p;
    p.position = r.doubleAt(1);
    p.playerStateRawValue = r.stringAt(2);
    const auto volume = r.int32At(3);
    // An absent volume gives false here, not an absent value; only a reported volume of exactly 0
    // gives true.
    p.isMuted = volume && *volume == 0;
    p.isShuffling = r.booleanAt(4);
    p.isRepeating = r.booleanAt(5);
    return p;
}

} // namespace kestrin
