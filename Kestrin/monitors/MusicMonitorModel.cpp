/*
 * Publishes what the Music player or Spotify is doing by running the library's player scripts
 * through the ScriptRunner and storing the asynchronous replies as properties, track and artwork.
 * Bus signals and the constructor go through performUpdate, which schedules updatePlayers; that
 * lets one refresh run at a time, and startRefresh asks Music first and Spotify only when Music is
 * not running. For each running player the track is asked first, then the properties. Artwork
 * follows after kArtworkDelay: Music's comes from a script and Spotify's from fetching the track's
 * address. Both pass through applyArtwork, which decodes only bytes that differ from the last ones
 * decoded. A rise in the runner's timeoutCount during a refresh starts another at once.
 */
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
    // Without a connection no signals are followed, so refreshes come only from performUpdate
    // calls, the constructor's own included.
    if (m_bus.isConnected()) {
        // The relay is given this as parent, so it is destroyed with the model.
        m_signals = new DBusSignalRelay(
            m_bus, [this](const QDBusMessage &m) { handleSignal(m); }, this);
        // The empty sender subscribes to property changes from every connection on the player
        // path.
        m_signals->subscribe({}, QString::fromLatin1(MprisScriptRunner::kPath),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
        m_signals->subscribe(QStringLiteral("org.freedesktop.DBus"),
            QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
            QStringLiteral("NameOwnerChanged"));
        // Spotify's owner is followed from here on through the announcements above.
        BusCalls::callAsync(m_bus, QStringLiteral("org.freedesktop.DBus"),
            QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
            QStringLiteral("GetNameOwner"), {QString::fromLatin1(MprisScriptRunner::kSpotifyName)},
            this, [this](std::optional<QVariantList> reply, const QString &) {
                // A NameOwnerChanged handled before this reply is newer, so it is not overwritten.
                // An error or empty reply leaves the owner empty.
                if (m_spotifyOwner.isEmpty() && reply && !reply->isEmpty())
                    m_spotifyOwner = reply->first().toString();
            });
    }
    // The first refresh runs kUpdateDelay after creation, not inside the constructor.
    performUpdate();
}

MusicMonitorModel::~MusicMonitorModel() = default;

void MusicMonitorModel::setPlayerProperties(
    const std::optional<GenericMusicPlayerProperties> &value)
{
    // Every setter emits objectWillChange before the value changes and its own signal after, even
    // when the new value equals the old one.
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
    // Bytes are kept only with an image, so clearing the artwork also clears the bytes
    // applyArtwork compares against.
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
    // Each call schedules its own refresh. Calls close together are not merged here, but
    // updatePlayers folds those that come due while one is out.
    m_scheduler.after(kUpdateDelay, this, [this] { updatePlayers(); });
}

void MusicMonitorModel::updatePlayers()
{
    // Refreshes that come due together while one is out would ask the same, at the same
    // moment: one waits for them all, so a slow player cannot build up a backlog.
    if (m_refreshing) {
        // A flag, not a counter: any number of refreshes that came due meanwhile become one.
        m_refreshWaiting = true;
        return;
    }
    startRefresh();
}

void MusicMonitorModel::startRefresh()
{
    m_refreshing = true;
    // Artwork requested during this refresh carries this number, so older answers can be dropped.
    ++m_generation;
    // Baseline for timedOutDuringRefresh.
    m_timeoutsAtStart = m_runner.timeoutCount();
    updateAppleMusic([this](bool musicRuns) {
        // A Music player that hung is not running, but another may be: asked again, before
        // anything is published for Spotify or for nothing playing.
        if (musicRuns || timedOutDuringRefresh()) {
            finishRefresh();
            return;
        }
        updateSpotify([this](bool spotifyRuns) {
            if (!spotifyRuns) {
                // All three are cleared only when neither player runs; a missing reply counts as
                // not running.
                setPlayerProperties(std::nullopt);
                setCurrentArtwork(std::nullopt);
                setCurrentTrack(std::nullopt);
            }
            finishRefresh();
        });
    });
}

void MusicMonitorModel::finishRefresh()
{
    m_refreshing = false;
    // What a player that timed out was asked for came back as nothing: ask again at once, now
    // that the runner skips it. Each round needs a new timeout, so this ends.
    if (m_refreshWaiting || timedOutDuringRefresh()) {
        m_refreshWaiting = false;
        startRefresh();
    }
}

bool MusicMonitorModel::timedOutDuringRefresh() const
{
    return m_runner.timeoutCount() != m_timeoutsAtStart;
}

void MusicMonitorModel::updateAppleMusic(RunningDone done)
{
    updatePlayer(false, std::move(done));
}

void MusicMonitorModel::updateSpotify(RunningDone done)
{
    updatePlayer(true, std::move(done));
}

void MusicMonitorModel::updatePlayer(bool spotify, RunningDone done)
{
    const QString &script
        = spotify ? Library::spotifyIsRunningScript : Library::appleMusicIsRunningScript;
    AppleScriptHelper::executeAsync(m_runner, script, this,
        [this, spotify, done = std::move(done)](std::optional<ScriptDescriptor> reply) {
            if (!reply) {
                done(false);
                return;
            }
            // A reply that is not a boolean counts as not running.
            const bool running = reply->booleanValue().value_or(false);
            if (spotify)
                m_log.debug("spotifyAppIsRunning '%{bool}d'", running);
            else
                m_log.debug("appleMusicAppIsRunning '%{bool}d'", running);
            if (!running) {
                done(false);
                return;
            }
            // Runs after the track's reply, so the order is track, then properties, then
            // done(true).
            auto properties = [this, spotify, done] {
                if (spotify)
                    getCurrentPlayerProperties("getCurrentSpotifyPlayerProperties",
                        Library::spotifyPlayerPropertiesScript, true, [done] { done(true); });
                else
                    getCurrentPlayerProperties("getCurrentAppleMusicPlayerProperties",
                        Library::appleMusicPlayerPropertiesScript, false, [done] { done(true); });
            };
            if (spotify)
                getCurrentSpotifyTrack(properties);
            else
                getCurrentAppleMusicTrack(properties);
        });
}

void MusicMonitorModel::getCurrentPlayerProperties(
    const char *label, const QString &script, bool spotify, Done done)
{
    m_log.debug("%s", label);
    AppleScriptHelper::executeAsync(m_runner, script, this,
        [this, spotify, done = std::move(done)](std::optional<ScriptDescriptor> reply) {
            // A missing reply clears the properties, but the chain still continues to done.
            if (!reply)
                setPlayerProperties(std::nullopt);
            else
                setPlayerProperties(spotify
                        ? GenericMusicPlayerProperties::fromSpotifyReply(*reply)
                        : GenericMusicPlayerProperties::fromAppleMusicReply(*reply));
            done();
        });
}

void MusicMonitorModel::getCurrentAppleMusicTrack(Done done)
{
    m_log.debug("getCurrentAppleMusicTrack");
    AppleScriptHelper::executeAsync(m_runner, Library::appleMusicCurrentTrackScript, this,
        [this, done = std::move(done)](std::optional<ScriptDescriptor> reply) {
            if (!reply) {
                setCurrentTrack(std::nullopt);
                setCurrentArtwork(std::nullopt);
            } else {
                // Artwork is asked kArtworkDelay later, tagged with this refresh's generation. A
                // missing reply clears both track and artwork at once.
                setCurrentTrack(GenericMusicTrackDescription::fromAppleMusicReply(*reply));
                m_scheduler.after(kArtworkDelay, this,
                    [this, generation = m_generation] { loadAppleMusicArtwork(generation); });
            }
            done();
        });
}

void MusicMonitorModel::getCurrentSpotifyTrack(Done done)
{
    m_log.debug("getCurrentSpotifyTrack");
    AppleScriptHelper::executeAsync(m_runner, Library::spotifyCurrentTrackScript, this,
        [this, done = std::move(done)](std::optional<ScriptDescriptor> reply) {
            if (!reply) {
                setCurrentTrack(std::nullopt);
                setCurrentArtwork(std::nullopt);
            } else {
                const GenericMusicTrackDescription track
                    = GenericMusicTrackDescription::fromSpotifyReply(*reply);
                setCurrentTrack(track);
                // The track is copied into the timer, so the address used is the one published
                // now.
                m_scheduler.after(
                    kArtworkDelay, this, [this, track] { loadSpotifyArtwork(track); });
            }
            done();
        });
}

void MusicMonitorModel::loadAppleMusicArtwork(quint64 generation)
{
    // Snapshot of the track when the script is sent; the reply is dropped if another track has
    // been published since.
    const std::optional<GenericMusicTrackDescription> track = m_currentTrack;
    AppleScriptHelper::executeAsync(m_runner, Library::appleMusicArtworkScript, this,
        [this, generation, track](std::optional<ScriptDescriptor> reply) {
            // An answer that comes after a newer one, or after another track was published,
            // is of the past.
            if (generation < m_artworkGeneration || m_currentTrack != track)
                return;
            // For example, answers from generations 3 and 2 arrive in that order: 3 is stored, and
            // 2 is then below it and dropped.
            m_artworkGeneration = generation;
            if (!reply) {
                setCurrentArtwork(std::nullopt);
                return;
            }
            applyArtwork(reply->dataValue());
        });
}

void MusicMonitorModel::loadSpotifyArtwork(const GenericMusicTrackDescription &track)
{
    // A missing address gives an empty QUrl, and a malformed one fails in StrictMode; both are
    // invalid and clear the artwork.
    const QUrl url = track.spotifyArtworkURLString
        ? QUrl(*track.spotifyArtworkURLString, QUrl::StrictMode)
        : QUrl();
    // Relative addresses without a scheme are refused as well.
    if (!url.isValid() || url.scheme().isEmpty()) {
        setCurrentArtwork(std::nullopt);
        return;
    }
    // A local file may be rewritten for the next track under the same name: it is read again
    // (its bytes are still compared before decoding). A download is kept for its address.
    if (!url.isLocalFile() && url == m_artworkUrl) {
        applyArtwork(m_artworkUrlBytes);
        return;
    }
    const QString key = url.toString();
    // At most one fetch per address is out; a repeat request only replaces the track that waits
    // for it, so the latest track wins.
    const bool inFlight = m_fetching.contains(key);
    m_fetching.insert(key, track);
    if (inFlight)
        return;
    m_fetcher.fetch(url, this, [this, url, key](std::optional<QByteArray> bytes) {
        const std::optional<GenericMusicTrackDescription> latest
            = m_fetching.contains(key) ? std::optional(m_fetching.take(key)) : std::nullopt;
        // Only a successful non-local fetch is cached; a failure keeps the earlier cache.
        if (bytes && !url.isLocalFile()) {
            m_artworkUrl = url;
            m_artworkUrlBytes = *bytes;
        }
        // A slow download must not replace the artwork of a newer track.
        if (!latest || m_currentTrack != *latest)
            return;
        // A failed fetch arrives as none and clears the artwork.
        applyArtwork(bytes);
    });
}

void MusicMonitorModel::applyArtwork(const std::optional<QByteArray> &bytes)
{
    std::optional<QImage> image;
    if (bytes) {
        // A chatty player repeats its cover with every refresh: the same bytes make the same
        // image, so they are compared before decoding.
        if (m_decodedBytes != bytes) {
            // Bytes that do not decode give no image, but they are still remembered, so the same
            // bad bytes are not decoded again.
            QImage decoded = ImageExtension::decoded(*bytes).value_or(QImage());
            m_decodedImage = decoded.isNull() ? std::nullopt : std::optional(std::move(decoded));
            m_decodedBytes = bytes;
        }
        image = m_decodedImage;
    }
    // The bytes go with the image only when decoding produced one.
    const QByteArray imageBytes = image ? *bytes : QByteArray();
    // Artwork appearing where none was shown is animated; this path also runs when none replaces
    // none.
    if (!m_currentArtwork) {
        platform::withAnimation(platform::Animation::easeOut(kArtworkAnimationDuration),
            [&] { setCurrentArtwork(image, imageBytes); });
        return;
    }
    // The same bytes as those on show emit nothing. A missing image over shown artwork falls
    // through and clears it.
    if (image && imageBytes == m_currentArtworkBytes)
        return;
    setCurrentArtwork(image, imageBytes);
}

void MusicMonitorModel::handleSignal(const QDBusMessage &message)
{
    const QVariantList args = message.arguments();
    const QString spotify = QString::fromLatin1(MprisScriptRunner::kSpotifyName);
    // Every other message is a PropertiesChanged. Both branches end in performUpdate, so telling
    // Spotify from Music affects only the log.
    if (message.member() == QLatin1String("NameOwnerChanged")) {
        // A malformed NameOwnerChanged is ignored.
        if (args.size() < 3 || args[0].typeId() != QMetaType::QString)
            return;
        const QString name = args[0].toString();
        if (name == spotify) {
            // The third argument is the new owner; it is empty when the name is released, so later
            // changes are no longer taken as Spotify's.
            m_spotifyOwner = args[2].toString();
            spotifyPlayerHasChanged();
        } else if (name.startsWith(QLatin1String(MprisScriptRunner::kNamePrefix))) {
            appleMusicPlayerHasChanged();
        }
        return;
    }
    // Properties of a player object: only players answer on that path.
    if (!m_spotifyOwner.isEmpty() && message.service() == m_spotifyOwner)
        spotifyPlayerHasChanged();
    else
        appleMusicPlayerHasChanged();
}

} // namespace kestrin
