#include "Kestrin/monitors/GenericMusicPlayerProperties.h"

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

GenericMusicPlayerProperties::PlayerState GenericMusicPlayerProperties::playerState() const
{
    if (playerStateRawValue) {
        for (const PlayerStateInfo &info : kPlayerStates) {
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
    p.position = real(r, 1);
    p.playerStateRawValue = text(r, 2);
    p.isMuted = boolean(r, 3);
    p.isShuffling = boolean(r, 4);
    p.hasAirPlayEnabled = boolean(r, 5);
    return p;
}

GenericMusicPlayerProperties GenericMusicPlayerProperties::fromSpotifyReply(
    const ScriptDescriptor &r)
{
    GenericMusicPlayerProperties p;
    p.position = real(r, 1);
    p.playerStateRawValue = text(r, 2);
    const auto volume = int32(r, 3);
    p.isMuted = volume && *volume == 0;
    p.isShuffling = boolean(r, 4);
    p.isRepeating = boolean(r, 5);
    return p;
}

} // namespace kestrin
