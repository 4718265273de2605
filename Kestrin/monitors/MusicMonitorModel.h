#pragma once

#include "Kestrin/monitors/AppleScriptHelper.h"
#include "Kestrin/monitors/GenericMusicPlayerProperties.h"
#include "Kestrin/monitors/GenericMusicTrackDescription.h"
#include "platform/Logger.h"
#include "platform/Scheduler.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QImage>
#include <QObject>

#include <optional>

namespace kestrin {

class ArtworkFetcher;
class DBusSignalRelay;

// What the Music player or Spotify is playing: the player's state, the current track and its
// artwork. Half a second after a player reports a change (and after creation) it questions the
// players through the player scripts, Music first and Spotify only when Music is not running.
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
    // The refresh itself.
    void updatePlayers();

signals:
    void objectWillChange();
    void playerPropertiesChanged(const std::optional<GenericMusicPlayerProperties> &value);
    void currentTrackChanged(const std::optional<GenericMusicTrackDescription> &value);
    void currentArtworkChanged(const std::optional<QImage> &value);

private:
    bool updateAppleMusic();
    bool updateSpotify();
    void getCurrentPlayerProperties(const char *label, const QString &script, bool spotify);
    void getCurrentAppleMusicTrack();
    void getCurrentSpotifyTrack();
    void loadAppleMusicArtwork();
    void loadSpotifyArtwork(const GenericMusicTrackDescription &track);
    void applyArtwork(const std::optional<QByteArray> &bytes);
    void handleSignal(const QDBusMessage &message);
    bool isSpotifySender(const QString &sender) const;

    ScriptRunner &m_runner;
    platform::Scheduler &m_scheduler;
    ArtworkFetcher &m_fetcher;
    QDBusConnection m_bus;
    DBusSignalRelay *m_signals = nullptr;
    std::optional<GenericMusicPlayerProperties> m_playerProperties;
    std::optional<GenericMusicTrackDescription> m_currentTrack;
    std::optional<QImage> m_currentArtwork;
    QByteArray m_currentArtworkBytes;
    platform::Logger m_log {QStringLiteral("MusicMonitorModel")};
};

} // namespace kestrin
