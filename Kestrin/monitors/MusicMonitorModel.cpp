#include "Kestrin/monitors/MusicMonitorModel.h"

#include "Kestrin/foundation/ImageExtension.h"
#include "Kestrin/monitors/ArtworkFetcher.h"
#include "Kestrin/monitors/BusCalls.h"
#include "Kestrin/monitors/MprisScriptRunner.h"
#include "platform/Animation.h"

#include <QUrl>

namespace kestrin {

using Library = AppleScriptHelper::Library;

MusicMonitorModel::MusicMonitorModel(ScriptRunner &runner, platform::Scheduler &scheduler,
    ArtworkFetcher &fetcher, const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_runner(runner), m_scheduler(scheduler), m_fetcher(fetcher), m_bus(bus)
{
    if (m_bus.isConnected()) {
        m_signals = new DBusSignalRelay(
            m_bus, [this](const QDBusMessage &m) { handleSignal(m); }, this);
        m_signals->subscribe({}, QString::fromLatin1(MprisScriptRunner::kPath),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
        m_signals->subscribe(QStringLiteral("org.freedesktop.DBus"),
            QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
            QStringLiteral("NameOwnerChanged"));
    }
    performUpdate();
}

MusicMonitorModel::~MusicMonitorModel() = default;

void MusicMonitorModel::setPlayerProperties(
    const std::optional<GenericMusicPlayerProperties> &value)
{
    emit objectWillChange();
    m_playerProperties = value;
    emit playerPropertiesChanged(m_playerProperties);
}

void MusicMonitorModel::setCurrentTrack(const std::optional<GenericMusicTrackDescription> &value)
{
    emit objectWillChange();
    m_currentTrack = value;
    emit currentTrackChanged(m_currentTrack);
}

void MusicMonitorModel::setCurrentArtwork(
    const std::optional<QImage> &value, const QByteArray &bytes)
{
    emit objectWillChange();
    m_currentArtwork = value;
    m_currentArtworkBytes = value ? bytes : QByteArray();
    emit currentArtworkChanged(m_currentArtwork);
}

void MusicMonitorModel::appleMusicPlayerHasChanged()
{
    m_log.debug("appleMusicPlayerHasChanged");
    performUpdate();
}

void MusicMonitorModel::spotifyPlayerHasChanged()
{
    m_log.debug("spotifyPlayerHasChanged");
    performUpdate();
}

void MusicMonitorModel::performUpdate()
{
    m_log.debug("performUpdate");
    m_scheduler.after(kUpdateDelay, this, [this] { updatePlayers(); });
}

void MusicMonitorModel::updatePlayers()
{
    if (updateAppleMusic())
        return;
    if (updateSpotify())
        return;
    setPlayerProperties(std::nullopt);
    setCurrentArtwork(std::nullopt);
    setCurrentTrack(std::nullopt);
}

bool MusicMonitorModel::updateAppleMusic()
{
    const auto reply = AppleScriptHelper::execute(m_runner, Library::appleMusicIsRunningScript);
    if (!reply)
        return false;
    const bool running = reply->booleanValue().value_or(false);
    m_log.debug("appleMusicAppIsRunning '%{bool}d'", running);
    if (running) {
        getCurrentAppleMusicTrack();
        getCurrentPlayerProperties("getCurrentAppleMusicPlayerProperties",
            Library::appleMusicPlayerPropertiesScript, false);
    }
    return running;
}

bool MusicMonitorModel::updateSpotify()
{
    const auto reply = AppleScriptHelper::execute(m_runner, Library::spotifyIsRunningScript);
    if (!reply)
        return false;
    const bool running = reply->booleanValue().value_or(false);
    m_log.debug("spotifyAppIsRunning '%{bool}d'", running);
    if (running) {
        getCurrentSpotifyTrack();
        getCurrentPlayerProperties(
            "getCurrentSpotifyPlayerProperties", Library::spotifyPlayerPropertiesScript, true);
    }
    return running;
}

void MusicMonitorModel::getCurrentPlayerProperties(
    const char *label, const QString &script, bool spotify)
{
    m_log.debug("%s", label);
    const auto reply = AppleScriptHelper::execute(m_runner, script);
    if (!reply) {
        setPlayerProperties(std::nullopt);
        return;
    }
    setPlayerProperties(spotify ? GenericMusicPlayerProperties::fromSpotifyReply(*reply)
                                : GenericMusicPlayerProperties::fromAppleMusicReply(*reply));
}

void MusicMonitorModel::getCurrentAppleMusicTrack()
{
    m_log.debug("getCurrentAppleMusicTrack");
    const auto reply = AppleScriptHelper::execute(m_runner, Library::appleMusicCurrentTrackScript);
    if (!reply) {
        setCurrentTrack(std::nullopt);
        setCurrentArtwork(std::nullopt);
        return;
    }
    setCurrentTrack(GenericMusicTrackDescription::fromAppleMusicReply(*reply));
    m_scheduler.after(kArtworkDelay, this, [this] { loadAppleMusicArtwork(); });
}

void MusicMonitorModel::getCurrentSpotifyTrack()
{
    m_log.debug("getCurrentSpotifyTrack");
    const auto reply = AppleScriptHelper::execute(m_runner, Library::spotifyCurrentTrackScript);
    if (!reply) {
        setCurrentTrack(std::nullopt);
        setCurrentArtwork(std::nullopt);
        return;
    }
    const GenericMusicTrackDescription track
        = GenericMusicTrackDescription::fromSpotifyReply(*reply);
    setCurrentTrack(track);
    m_scheduler.after(kArtworkDelay, this, [this, track] { loadSpotifyArtwork(track); });
}

void MusicMonitorModel::loadAppleMusicArtwork()
{
    const auto reply = AppleScriptHelper::execute(m_runner, Library::appleMusicArtworkScript);
    if (!reply) {
        setCurrentArtwork(std::nullopt);
        return;
    }
    applyArtwork(reply->dataValue());
}

void MusicMonitorModel::loadSpotifyArtwork(const GenericMusicTrackDescription &track)
{
    const QUrl url = track.spotifyArtworkURLString
        ? QUrl(*track.spotifyArtworkURLString, QUrl::StrictMode)
        : QUrl();
    if (!url.isValid() || url.scheme().isEmpty()) {
        setCurrentArtwork(std::nullopt);
        return;
    }
    m_fetcher.fetch(url, this, [this, track](std::optional<QByteArray> bytes) {
        // A slow download must not replace the artwork of a newer track.
        if (m_currentTrack != track)
            return;
        applyArtwork(bytes);
    });
}

void MusicMonitorModel::applyArtwork(const std::optional<QByteArray> &bytes)
{
    std::optional<QImage> image;
    if (bytes) {
        QImage decoded = ImageExtension::decoded(*bytes).value_or(QImage());
        if (!decoded.isNull())
            image = std::move(decoded);
    }
    const QByteArray imageBytes = image ? *bytes : QByteArray();
    if (!m_currentArtwork) {
        platform::withAnimation(platform::Animation::easeOut(kArtworkAnimationDuration),
            [&] { setCurrentArtwork(image, imageBytes); });
        return;
    }
    if (image && imageBytes == m_currentArtworkBytes)
        return;
    setCurrentArtwork(image, imageBytes);
}

bool MusicMonitorModel::isSpotifySender(const QString &sender) const
{
    const auto owner = BusCalls::call(m_bus, QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("GetNameOwner"), {QString::fromLatin1(MprisScriptRunner::kSpotifyName)});
    return owner && !owner->isEmpty() && owner->first().toString() == sender;
}

void MusicMonitorModel::handleSignal(const QDBusMessage &message)
{
    const QVariantList args = message.arguments();
    const QString spotify = QString::fromLatin1(MprisScriptRunner::kSpotifyName);
    if (message.member() == QLatin1String("NameOwnerChanged")) {
        if (args.isEmpty() || args[0].typeId() != QMetaType::QString)
            return;
        const QString name = args[0].toString();
        if (name == spotify)
            spotifyPlayerHasChanged();
        else if (name.startsWith(QLatin1String(MprisScriptRunner::kNamePrefix)))
            appleMusicPlayerHasChanged();
        return;
    }
    // Properties of a player object: only players answer on that path.
    if (isSpotifySender(message.service()))
        spotifyPlayerHasChanged();
    else
        appleMusicPlayerHasChanged();
}

} // namespace kestrin
