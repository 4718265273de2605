/*
 * Tests MprisScriptRunner, which answers AppleScriptHelper's library scripts from MPRIS players on
 * a private bus, and MusicMonitorModel, which runs its refreshes through that runner on a
 * VirtualTime scheduler. Each test starts python3-dbusmock players with chosen Player properties
 * through PlayersFixture. It then either compares the runner's replies as ScriptDescriptor values
 * or watches the model's track and properties change. A hung player is made by sending SIGSTOP to
 * its mock process and is resumed with SIGCONT at the end. The model only refreshes when virtual
 * time is advanced, so the waits move the clock forward themselves.
 */
#include "Kestrin/monitors/ArtworkFetcher.h"
#include "Kestrin/monitors/BusCalls.h"
#include "Kestrin/monitors/MprisScriptRunner.h"
#include "Kestrin/monitors/MusicMonitorModel.h"
#include "platform/testing/VirtualTime.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/XTestInput.h"

#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

using kestrin::AppleScriptHelper;
using kestrin::MprisScriptRunner;
using kestrin::ScriptDescriptor;
using testsupport::PrivateBus;
using testsupport::waitUntil;
using Library = AppleScriptHelper::Library;
using D = ScriptDescriptor;

namespace {

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kSpotify = QStringLiteral("org.mpris.MediaPlayer2.spotify");
const QString kVlc = QStringLiteral("org.mpris.MediaPlayer2.vlc");
// Sorts after vlc; it is used as a second player and as a pinned name.
const QString kZeta = QStringLiteral("org.mpris.MediaPlayer2.zeta");

// The temporary directory holds the artwork file, which a player points to through a file URL.
struct PlayersFixture
{
    PrivateBus bus;
    QTemporaryDir dir;

    // A mock process owns the given bus name and serves kPlayer at kPath, and the given properties
    // are then added to that interface. The result is 0 when either step fails, so one ASSERT_NE
    // covers both.
    qint64 startPlayer(const QString &name, const QVariantMap &properties)
    {
        const qint64 pid = bus.startMock({name, kPath, kPlayer}, name);
        if (pid == 0)
            return 0;
        const QDBusMessage reply
            = bus.mock(name, kPath, QStringLiteral("AddProperties"), {kPlayer, properties});
        return reply.type() == QDBusMessage::ReplyMessage ? pid : 0;
    }
    // Returns an empty optional or a descriptor, and that descriptor is compared directly against
    // D values.
    std::optional<D> run(MprisScriptRunner &runner, const QString &script)
    {
        return AppleScriptHelper::execute(runner, script);
    }
};

// Values are chosen so that each conversion can be traced in the replies below: positions and
// lengths in microseconds, a volume between 0 and 1, and artists as a list.
QVariantMap spotifyProperties()
{
    const QVariantMap metadata {
        {QStringLiteral("mpris:trackid"),
            QVariant::fromValue(QDBusObjectPath(QStringLiteral("/com/spotify/track/7")))},
        {QStringLiteral("xesam:title"), QStringLiteral("Tune")},
        {QStringLiteral("xesam:artist"), QStringList {QStringLiteral("C"), QStringLiteral("D")}},
        {QStringLiteral("xesam:albumArtist"), QStringList {QStringLiteral("C")}},
        {QStringLiteral("xesam:album"), QStringLiteral("LP")},
        {QStringLiteral("mpris:artUrl"), QStringLiteral("https://i.example/7.jpg")},
        {QStringLiteral("mpris:length"), qint64(215000000)},
        {QStringLiteral("xesam:useCount"), 4},
        {QStringLiteral("xesam:url"), QStringLiteral("https://open.example/track/7")},
    };
    return {{QStringLiteral("PlaybackStatus"), QStringLiteral("Playing")},
        {QStringLiteral("Position"), qint64(83500000)}, {QStringLiteral("Volume"), 0.555},
        {QStringLiteral("Shuffle"), true}, {QStringLiteral("LoopStatus"), QStringLiteral("Track")},
        {QStringLiteral("Metadata"), metadata}};
}

} // namespace

TEST(DBusMprisScriptRunner, RepliesFollowTheItemTables)
{
    PlayersFixture f;
    ASSERT_TRUE(f.bus.isValid());
    ASSERT_NE(f.startPlayer(kSpotify, spotifyProperties()), 0)
        << "python3-dbusmock could not start";

    // A real 3x3 PNG, so that the artwork reply can be compared byte for byte with the file that
    // mpris:artUrl names.
    QImage image(3, 3, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    const QString art = f.dir.filePath(QStringLiteral("cover.png"));
    ASSERT_TRUE(image.save(art));
    QFile file(art);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray artBytes = file.readAll();
    // The album artist is a plain string where a list is expected, and it reads as missing. The
    // length of 3725400000 µs gives 3725.4 s, and 3725 s is shown as "1:02:05". The rating 0.8
    // becomes 80, and the date gives the year 1999.
    const QVariantMap musicMetadata {
        {QStringLiteral("mpris:trackid"),
            QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/vlc/3")))},
        {QStringLiteral("xesam:title"), QStringLiteral("Song")},
        {QStringLiteral("xesam:artist"), QStringList {QStringLiteral("A"), QStringLiteral("B")}},
        {QStringLiteral("xesam:albumArtist"), QStringLiteral("not a list")},
        {QStringLiteral("mpris:length"), qint64(3725400000)},
        {QStringLiteral("xesam:contentCreated"), QStringLiteral("1999-05-01T00:00:00Z")},
        {QStringLiteral("xesam:userRating"), 0.8},
        {QStringLiteral("xesam:audioBPM"), 128},
        {QStringLiteral("mpris:artUrl"), QUrl::fromLocalFile(art).toString()},
    };
    // A volume of 0.0 reads as muted, a shuffle given as a string reads as missing, and a position
    // of 1000000 µs becomes 1.0 s.
    ASSERT_NE(
        f.startPlayer(kVlc,
            {{QStringLiteral("PlaybackStatus"), QStringLiteral("Paused")},
                {QStringLiteral("Position"), qint64(1000000)}, {QStringLiteral("Volume"), 0.0},
                {QStringLiteral("Shuffle"), QStringLiteral("no")},
                {QStringLiteral("Metadata"), musicMetadata}}),
        0);

    MprisScriptRunner runner(f.bus.connection());
    // With spotify and vlc both on the bus, vlc is taken as the music player and spotify is left
    // to the Spotify scripts.
    EXPECT_EQ(runner.musicPlayerName(), kVlc);
    EXPECT_EQ(f.run(runner, Library::spotifyIsRunningScript), D::boolean(true));
    EXPECT_EQ(f.run(runner, Library::appleMusicIsRunningScript), D::boolean(true));

    // A position of 83500000 µs is 83.5 s, and a volume of 0.555 becomes the integer 56.
    EXPECT_EQ(f.run(runner, Library::spotifyPlayerPropertiesScript),
        D::list({D::real(83.5), D::text(QStringLiteral("playing")), D::int32(56), D::boolean(true),
            D::boolean(true)}));
    // The artist list is joined with ", ", and the Spotify length of 215000000 is passed through
    // unscaled, unlike the music player's.
    EXPECT_EQ(f.run(runner, Library::spotifyCurrentTrackScript),
        D::list({D::text(QStringLiteral("/com/spotify/track/7")), D::text(QStringLiteral("Tune")),
            D::text(QStringLiteral("C, D")), D::text(QStringLiteral("C")),
            D::text(QStringLiteral("LP")), D::text(QStringLiteral("https://i.example/7.jpg")),
            D::real(215000000), D::int32(4),
            D::text(QStringLiteral("https://open.example/track/7"))}));

    // Music: muted at volume 0; a wrongly typed shuffle and album artist count as missing.
    EXPECT_EQ(f.run(runner, Library::appleMusicPlayerPropertiesScript),
        D::list({D::real(1.0), D::text(QStringLiteral("paused")), D::boolean(true),
            D::missingValue(), D::missingValue()}));
    // The two missing values after the artists are the album artist, which has the wrong type, and
    // an album that is not given at all.
    EXPECT_EQ(f.run(runner, Library::appleMusicCurrentTrackScript),
        D::list({D::text(QStringLiteral("/org/vlc/3")), D::text(QStringLiteral("Song")),
            D::text(QStringLiteral("A, B")), D::missingValue(), D::missingValue(),
            D::text(QStringLiteral("1:02:05")), D::real(3725.4), D::int32(1999), D::int32(80),
            D::missingValue(), D::int32(128)}));
    // The artwork reply is the bytes of the file the art URL points to.
    EXPECT_EQ(f.run(runner, Library::appleMusicArtworkScript), D::data(artBytes));
    EXPECT_EQ(
        f.run(runner, Library::appleMusicPlayerStateScript), D::text(QStringLiteral("paused")));
    EXPECT_EQ(f.run(runner, Library::appleMusicPlayerPositionScript), D::real(1.0));
    EXPECT_EQ(f.run(runner, Library::appleMusicMuteScript), D::boolean(true));
    EXPECT_EQ(f.run(runner, Library::appleMusicShuffleScript), D::missingValue());
    EXPECT_EQ(f.run(runner, Library::appleMusicAirPlayScript), D::missingValue());

    // A pinned name wins over the lowest-sorted one.
    ASSERT_NE(
        f.startPlayer(kZeta, {{QStringLiteral("PlaybackStatus"), QStringLiteral("Stopped")}}), 0);
    // A runner built with an explicit name asks that player even though vlc sorts first, and the
    // first runner's choice stays as it was.
    MprisScriptRunner pinned(f.bus.connection(), kZeta);
    EXPECT_EQ(
        f.run(pinned, Library::appleMusicPlayerStateScript), D::text(QStringLiteral("stopped")));
    EXPECT_EQ(runner.musicPlayerName(), kVlc);
}

namespace {

// A music player playing "One" and Spotify beside it; the music player's process id, 0 when
// either did not start.
qint64 startPlayingAndSpotify(PlayersFixture &f)
{
    const qint64 music = f.startPlayer(kVlc,
        {{QStringLiteral("PlaybackStatus"), QStringLiteral("Playing")},
            {QStringLiteral("Metadata"),
                QVariantMap {{QStringLiteral("xesam:title"), QStringLiteral("One")}}}});
    // Spotify is only started when the music player started, and the music player's process id is
    // returned only when both did.
    return music && f.startPlayer(kSpotify, spotifyProperties()) ? music : 0;
}

} // namespace

TEST(DBusMprisScriptRunner, PropertyChangesRefreshAndAStoppedPlayerIsNotRunning)
{
    PlayersFixture f;
    ASSERT_TRUE(f.bus.isValid());
    const qint64 music = startPlayingAndSpotify(f);
    ASSERT_NE(music, 0) << "python3-dbusmock could not start";

    MprisScriptRunner runner(f.bus.connection());
    platform::testing::VirtualTime time;
    kestrin::ArtworkFetcher fetcher;
    kestrin::MusicMonitorModel model(runner, time, fetcher, f.bus.connection());
    // Half a second of virtual time brings the model's first refresh due. Its answers come over
    // the bus, so the test waits for them.
    time.advance(0.5);
    ASSERT_TRUE(waitUntil([&] { return model.playerProperties().has_value(); }, 5000));
    EXPECT_EQ(model.playerProperties()->playerStateRawValue, QStringLiteral("playing"));
    EXPECT_EQ(model.currentTrack()->name, QStringLiteral("One"));

    // The player reports a change; the model asks again half a second later.
    f.bus.mock(kVlc, kPath, QStringLiteral("UpdateProperties"),
        {kPlayer, QVariantMap {{QStringLiteral("PlaybackStatus"), QStringLiteral("Paused")}}});
    EXPECT_TRUE(waitUntil(
        [&] {
            // The model asks again half a second after a change, so each look moves virtual time
            // on until that refresh has come due.
            time.advance(0.5);
            return model.playerProperties()
                && model.playerProperties()->playerStateRawValue == QStringLiteral("paused");
        },
        5000));

    // A player that hangs is not running once the call times out: Spotify is asked instead.
    ASSERT_EQ(::kill(pid_t(music), SIGSTOP), 0);
    // The stopped process never answers, so the call times out and the player counts as not
    // running. Its properties then come back as an empty reply.
    EXPECT_EQ(f.run(runner, Library::appleMusicIsRunningScript), D::boolean(false));
    EXPECT_TRUE(f.run(runner, Library::appleMusicPlayerPropertiesScript)->isEmptyReply());
    // A refresh forced after the music player hung falls back to Spotify: its track "Tune" and its
    // artwork URL are published.
    model.updatePlayers();
    ASSERT_TRUE(waitUntil([&] { return !model.isRefreshing(); }, 5000));
    ASSERT_TRUE(model.currentTrack());
    EXPECT_EQ(model.currentTrack()->name, QStringLiteral("Tune"));
    EXPECT_EQ(
        model.currentTrack()->spotifyArtworkURLString, QStringLiteral("https://i.example/7.jpg"));
    ::kill(pid_t(music), SIGCONT);
}

TEST(DBusMprisScriptRunner, AStoppedPlayerNeverHoldsUpTheMainThreadNorHidesAChattyOne)
{
    PlayersFixture f;
    ASSERT_TRUE(f.bus.isValid());
    const qint64 music = startPlayingAndSpotify(f);
    ASSERT_NE(music, 0) << "python3-dbusmock could not start";

    MprisScriptRunner runner(f.bus.connection());
    platform::testing::VirtualTime time;
    kestrin::ArtworkFetcher fetcher;
    kestrin::MusicMonitorModel model(runner, time, fetcher, f.bus.connection());
    // The player is stopped before the first refresh, so that refresh is the first to meet the
    // hang.
    ASSERT_EQ(::kill(pid_t(music), SIGSTOP), 0);

    // The refresh comes due and returns at once: its calls are out, the stopped player's among
    // them, while the event loop goes on.
    time.advance(0.5);
    // Advancing the clock only starts the refresh: it is still running when advance returns,
    // because its calls are answered asynchronously.
    EXPECT_TRUE(model.isRefreshing());
    // Measures the real time between two looks of the predicate. One call blocking for a bus
    // timeout would show up as a gap of at least kTimeoutMs.
    QElapsedTimer heartbeat;
    qint64 longestGap = 0;
    int beats = 0;
    heartbeat.start();

    // Spotify changes its track again and again meanwhile; every change is published in the
    // end, the stopped player is given up after one timeout.
    for (int i = 1; i <= 4; ++i) {
        // A distinct title in each round, so that each wait ends only on that round's change and
        // not on an earlier one.
        const QString title = QStringLiteral("Tune %1").arg(i);
        const QVariantMap metadata {{QStringLiteral("xesam:title"), title}};
        // The mock's UpdateProperties cannot carry a map; its Set announces the change too.
        const QDBusMessage changed = f.bus.call(kSpotify, kPath,
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
            {kPlayer, QStringLiteral("Metadata"), QVariant::fromValue(QDBusVariant(metadata))});
        ASSERT_EQ(changed.type(), QDBusMessage::ReplyMessage)
            << changed.errorMessage().toStdString();
        EXPECT_TRUE(waitUntil(
            [&] {
                longestGap = std::max(longestGap, heartbeat.restart());
                ++beats;
                // Each look moves virtual time by 0.1 s, so that the model's delayed refreshes
                // come due while the real loop keeps running.
                time.advance(0.1);
                return model.currentTrack() && model.currentTrack()->name == title;
            },
            5000))
            << title.toStdString();
    }
    // Between two looks the thread was never held for the length of a bus timeout.
    EXPECT_LT(longestGap, qint64(kestrin::BusCalls::kTimeoutMs)) << beats << " looks";

    // A player given up on is asked again once it sends again.
    ::kill(pid_t(music), SIGCONT);
    // After SIGCONT the player's own change signal is what makes the model ask it again, and vlc's
    // "One" replaces Spotify's track.
    f.bus.mock(kVlc, kPath, QStringLiteral("UpdateProperties"),
        {kPlayer, QVariantMap {{QStringLiteral("PlaybackStatus"), QStringLiteral("Paused")}}});
    EXPECT_TRUE(waitUntil(
        [&] {
            time.advance(0.1);
            return model.currentTrack() && model.currentTrack()->name == QStringLiteral("One");
        },
        5000));
}

TEST(DBusMprisScriptRunner, WhenTheFirstPlayerHangsTheNextOnesTrackChangeIsPublished)
{
    PlayersFixture f;
    ASSERT_TRUE(f.bus.isValid());
    // Builds a Player property set that is playing the given title.
    const auto playing = [](const QString &title) {
        return QVariantMap {{QStringLiteral("PlaybackStatus"), QStringLiteral("Playing")},
            {QStringLiteral("Metadata"), QVariantMap {{QStringLiteral("xesam:title"), title}}}};
    };
    const qint64 first = f.startPlayer(kVlc, playing(QStringLiteral("One")));
    ASSERT_NE(first, 0) << "python3-dbusmock could not start";
    ASSERT_NE(f.startPlayer(kZeta, playing(QStringLiteral("B0"))), 0);

    MprisScriptRunner runner(f.bus.connection());
    platform::testing::VirtualTime time;
    kestrin::ArtworkFetcher fetcher;
    kestrin::MusicMonitorModel model(runner, time, fetcher, f.bus.connection());
    // Counts artwork answers, so the test can wait until the artwork question has been answered
    // before the hang starts.
    int artworkAnswers = 0;
    QObject::connect(&model, &kestrin::MusicMonitorModel::currentArtworkChanged, &model,
        [&artworkAnswers] { ++artworkAnswers; });
    time.advance(0.5);
    ASSERT_TRUE(waitUntil(
        [&] { return model.currentTrack() && model.currentTrack()->name == QStringLiteral("One"); },
        5000));
    // Its artwork is asked for too, before the player hangs: the refresh below is the first to
    // meet the hang.
    time.advance(kestrin::MusicMonitorModel::kArtworkDelay);
    ASSERT_TRUE(waitUntil([&] { return artworkAnswers > 0 && !model.isRefreshing(); }, 5000));

    // The first-named player hangs, unnoticed until a call to it times out, and the next one
    // changes its track. The refresh of that change meets the timeout and asks again at once.
    ASSERT_EQ(::kill(pid_t(first), SIGSTOP), 0);
    // Records whether any published track was empty. Zeta plays throughout, so an empty track
    // would mean that vlc's timeout had hidden it.
    bool noneShown = false;
    QObject::connect(&model, &kestrin::MusicMonitorModel::currentTrackChanged, &model,
        [&](const std::optional<kestrin::GenericMusicTrackDescription> &track) {
            noneShown = noneShown || !track;
        });
    const QVariantMap b1 {{QStringLiteral("xesam:title"), QStringLiteral("B1")}};
    // Properties.Set both changes zeta's metadata and announces the change, which starts the
    // model's refresh.
    const QDBusMessage changed = f.bus.call(kZeta, kPath,
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
        {kPlayer, QStringLiteral("Metadata"), QVariant::fromValue(QDBusVariant(b1))});
    ASSERT_EQ(changed.type(), QDBusMessage::ReplyMessage) << changed.errorMessage().toStdString();
    // Waits both for the new title and for the refresh to end, so that the checks below see
    // settled state.
    EXPECT_TRUE(waitUntil(
        [&] {
            time.advance(0.1);
            return model.currentTrack() && model.currentTrack()->name == QStringLiteral("B1")
                && !model.isRefreshing();
        },
        5000));
    EXPECT_FALSE(noneShown) << "a player was playing all along";
    ASSERT_TRUE(model.playerProperties());
    // The properties shown are those of zeta, which is still playing.
    EXPECT_EQ(model.playerProperties()->playerStateRawValue, QStringLiteral("playing"));
    ::kill(pid_t(first), SIGCONT);
}
