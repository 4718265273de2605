#pragma once

#include "Kestrin/monitors/AppleScriptHelper.h"

#include <QDBusConnection>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace kestrin {

// Answers the library's player scripts from media players on the session bus (the desktops'
// player interface). Spotify is the player of that name; Music is a player the caller pins, or
// else the lowest-sorted other player. Any other script text is refused without a bus call.
class MprisScriptRunner final : public ScriptRunner
{
public:
    static constexpr const char *kSpotifyName = "org.mpris.MediaPlayer2.spotify";
    static constexpr const char *kNamePrefix = "org.mpris.MediaPlayer2.";
    static constexpr const char *kPath = "/org/mpris/MediaPlayer2";
    static constexpr const char *kPlayerInterface = "org.mpris.MediaPlayer2.Player";

    explicit MprisScriptRunner(const QDBusConnection &bus = QDBusConnection::sessionBus(),
        std::optional<QString> musicPlayerName = {});

    std::variant<ScriptDescriptor, ScriptError> run(const QString &source) override;

    // The bus name the Music scripts ask now; empty when there is none.
    QString musicPlayerName() const;

    // The replies, as pure functions of a player's properties (what one GetAll of the player
    // interface gives). Wrongly typed values count as missing.
    static ScriptDescriptor musicPlayerProperties(const QVariantMap &player);
    static ScriptDescriptor spotifyPlayerProperties(const QVariantMap &player);
    static ScriptDescriptor musicCurrentTrack(const QVariantMap &player);
    static ScriptDescriptor spotifyCurrentTrack(const QVariantMap &player);
    // "m:ss", or "h:mm:ss" from an hour on.
    static QString timeText(std::int64_t seconds);

private:
    enum class Player { music, spotify };
    bool isRunning(const QString &name) const;
    // The player interface's properties; none when the player is not there or does not answer
    // in time.
    std::optional<QVariantMap> playerProperties(const QString &name) const;
    std::variant<ScriptDescriptor, ScriptError> musicArtwork();
    std::variant<ScriptDescriptor, ScriptError> single(const QString &source);

    QDBusConnection m_bus;
    std::optional<QString> m_musicPlayerName;
};

} // namespace kestrin
