#pragma once

#include "Kestrin/monitors/AppleScriptHelper.h"
#include "Kestrin/monitors/GenericMusicPlayerProperties.h"
#include "Kestrin/monitors/GenericMusicTrackDescription.h"
#include "platform/Logger.h"
#include "platform/Scheduler.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

namespace kestrin {

class ArtworkFetcher;
class DBusSignalRelay;

// What the Music player or Spotify is playing: the player's state, the current track and its
// artwork. Half a second after a player reports a change (and after creation) it questions the
// players through the player scripts, Music first and Spotify only when Music is not running.
// The scripts answer asynchronously: one refresh is out at a time, and one that comes due
// meanwhile starts when it ends, so the published values keep the scripts' order. A player that
// lets a call time out counts as not running; the refresh is then made again at once, the runner
// skipping that player, so the others' news is not lost.
class MusicMonitorModel : public QObject
{
    Q_OBJECT

public:
    static constexpr double kUpdateDelay = 0.5;
    static constexpr double kArtworkDelay = 0.5;
    static constexpr double kArtworkAnimationDuration = 0.24;

    // Player changes are followed on `bus` (the session bus; a closed connection follows none).
    MusicMonitorModel(ScriptRunner &runner, platform::Scheduler &scheduler, ArtworkFetcher &fetcher,
        const QDBusConnection &bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    ~MusicMonitorModel() override;

    const std::optional<GenericMusicPlayerProperties> &playerProperties() const
    {
        return m_playerProperties;
    }
    void setPlayerProperties(const std::optional<GenericMusicPlayerProperties> &value);
    const std::optional<GenericMusicTrackDescription> &currentTrack() const
    {
        return m_currentTrack;
    }
    void setCurrentTrack(const std::optional<GenericMusicTrackDescription> &value);
    const std::optional<QImage> &currentArtwork() const { return m_currentArtwork; }
    // `bytes` are what the image was made from: an equal image is one of the same bytes.
    void setCurrentArtwork(const std::optional<QImage> &value, const QByteArray &bytes = {});

    void appleMusicPlayerHasChanged();
    void spotifyPlayerHasChanged();
    // One refresh, half a second from now; earlier ones stay scheduled.
    void performUpdate();
    // The refresh itself (after the one still out, if any).
    void updatePlayers();
    // Whether a refresh's scripts are still out.
    bool isRefreshing() const { return m_refreshing; }

signals:
    void objectWillChange();
    void playerPropertiesChanged(const std::optional<GenericMusicPlayerProperties> &value);
    void currentTrackChanged(const std::optional<GenericMusicTrackDescription> &value);
    void currentArtworkChanged(const std::optional<QImage> &value);

private:
    using Done = std::function<void()>;
    using RunningDone = std::function<void(bool)>;
    void startRefresh();
    void finishRefresh();
    bool timedOutDuringRefresh() const;
    void updateAppleMusic(RunningDone done);
    void updateSpotify(RunningDone done);
    void updatePlayer(bool spotify, RunningDone done);
    void getCurrentPlayerProperties(
        const char *label, const QString &script, bool spotify, Done done);
    void getCurrentAppleMusicTrack(Done done);
    void getCurrentSpotifyTrack(Done done);
    void loadAppleMusicArtwork(quint64 generation);
    void loadSpotifyArtwork(const GenericMusicTrackDescription &track);
    void applyArtwork(const std::optional<QByteArray> &bytes);
    void handleSignal(const QDBusMessage &message);

    ScriptRunner &m_runner;
    platform::Scheduler &m_scheduler;
    ArtworkFetcher &m_fetcher;
    QDBusConnection m_bus;
    DBusSignalRelay *m_signals = nullptr;
    std::optional<GenericMusicPlayerProperties> m_playerProperties;
    std::optional<GenericMusicTrackDescription> m_currentTrack;
    std::optional<QImage> m_currentArtwork;
    QByteArray m_currentArtworkBytes;
    bool m_refreshing = false;
    bool m_refreshWaiting = false;
    // The runner's timeouts when the refresh out started.
    quint64 m_timeoutsAtStart = 0;
    // Counts refreshes; the artwork on show came from the one in m_artworkGeneration.
    quint64 m_generation = 0;
    quint64 m_artworkGeneration = 0;
    // The last downloaded artwork and its address: a track's refreshes download it once.
    QUrl m_artworkUrl;
    QByteArray m_artworkUrlBytes;
    // Downloads still out, each with the latest track waiting for it.
    QHash<QString, GenericMusicTrackDescription> m_fetching;
    // The bytes last decoded and what they made (none: not an image).
    std::optional<QByteArray> m_decodedBytes;
    std::optional<QImage> m_decodedImage;
    // Who owns Spotify's bus name, followed from the bus's announcements.
    QString m_spotifyOwner;
    platform::Logger m_log {QStringLiteral("MusicMonitorModel")};
};

} // namespace kestrin
