#pragma once

#include "Kestrin/monitors/AppleScriptHelper.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace kestrin {

class DBusSignalRelay;

// Answers the library's player scripts from media players on the session bus (the desktops'
// player interface). Spotify is the player of that name; Music is a player the caller pins, or
// else the lowest-sorted other player that answers. Any other script text is refused without a
// bus call. A player whose call timed out counts as not running, without being asked, until it
// sends a signal again or its name passes to another connection.
class MprisScriptRunner final : public ScriptRunner
{
public:
    static constexpr const char *kSpotifyName = "org.mpris.MediaPlayer2.spotify";
    static constexpr const char *kNamePrefix = "org.mpris.MediaPlayer2.";
    static constexpr const char *kPath = "/org/mpris/MediaPlayer2";
    static constexpr const char *kPlayerInterface = "org.mpris.MediaPlayer2.Player";

    explicit MprisScriptRunner(const QDBusConnection &bus = QDBusConnection::sessionBus(),
        std::optional<QString> musicPlayerName = {});
    ~MprisScriptRunner() override;

    // Waits for the players (each call at most BusCalls::kTimeoutMs).
    Result run(const QString &source) override;
    // Never waits: the calls go out, and the reply comes from their answers.
    void runAsync(const QString &source, QObject *context, Completion completion) override;

    quint64 timeoutCount() const override { return m_timeoutCount; }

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
    enum class Player { none, music, spotify };
    // Whom a script asks, and whether it needs only the playback status (the running checks)
    // or all of the player's properties.
    struct Plan
    {
        Player player = Player::none;
        bool statusOnly = false;
    };
    static Plan planFor(const QString &source);
    // The script's reply from what the player answered (none: not there or not answering).
    static Result answer(const QString &source, const std::optional<QVariantMap> &player);
    static QString lowestPlayerName(const QStringList &names, const QStringList &skipped);

    using PropertiesCompletion = std::function<void(std::optional<QVariantMap>)>;
    std::optional<QVariantMap> playerProperties(const QString &name, bool statusOnly);
    void playerPropertiesAsync(
        const QString &name, bool statusOnly, QObject *context, PropertiesCompletion completion);
    void musicPlayerNameAsync(QObject *context, std::function<void(QString)> completion);
    // Records a connection that let a call time out.
    void noteFailure(const QString &name, const QString &owner, const QString &errorName);
    void handleSignal(const QDBusMessage &message);

    QDBusConnection m_bus;
    std::optional<QString> m_musicPlayerName;
    std::unique_ptr<DBusSignalRelay> m_signals;
    // Unique name of a connection that timed out -> the player name it was asked under.
    QHash<QString, QString> m_unresponsive;
    quint64 m_timeoutCount = 0;
};

} // namespace kestrin
