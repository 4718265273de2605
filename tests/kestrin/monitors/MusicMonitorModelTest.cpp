/*
 * Drives MusicMonitorModel with a virtual clock, a scripted runner and a fetcher that holds
 * downloads, and checks what the model asks the players and what it publishes. Each refresh asks
 * whether Music runs, and only if not whether Spotify runs, then asks the running player for its
 * track and properties. Artwork follows later, by script for Music and by download from the
 * track's URL for Spotify. FakeScriptRunner answers at once from a table, while HeldScriptRunner
 * keeps each question until the test answers it, which shows how refreshes queue and how late
 * answers are dropped. The last tests check the script texts, the MPRIS runner without a bus, and
 * ScriptDescriptor's item reads.
 */
#include "Kestrin/monitors/MusicMonitorModel.h"
#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/monitors/ArtworkFetcher.h"
#include "Kestrin/monitors/MprisScriptRunner.h"
#include "platform/Animation.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/VirtualTime.h"
#include "tests/kestrin/foundation/ContactSheet.h"
#include "tests/kestrin/foundation/SvgNamingLocalFile.h"

#include <QBuffer>
#include <QMap>
#include <QPainter>

#include <cmath>

#include <gtest/gtest.h>

using kestrin::AppleScriptHelper;
using kestrin::ArtworkFetcher;
using kestrin::GenericMusicPlayerProperties;
using kestrin::GenericMusicTrackDescription;
using kestrin::MusicMonitorModel;
using kestrin::ScriptDescriptor;
using kestrin::ScriptError;
using Library = AppleScriptHelper::Library;
using D = ScriptDescriptor;

namespace {

// Answers scripts from a table (an unknown script fails) and records what it was asked, with
// the time of asking.
class FakeScriptRunner final : public kestrin::ScriptRunner
{
public:
    // The clock is held by reference. MusicFixture declares time before runner, so the clock is
    // built first and destroyed last.
    explicit FakeScriptRunner(const platform::Clock &clock) : m_clock(clock) { }

    // Keyed by the exact script text. A missing key makes run return a ScriptError, which is how a
    // test makes a script fail.
    QMap<QString, std::variant<D, ScriptError>> replies;
    // Each entry pairs the monotonic time of the call with the script, so tests can check when
    // refreshes happened.
    QList<std::pair<double, QString>> asked;

    std::variant<D, ScriptError> run(const QString &source) override
    {
        asked.append(std::pair {m_clock.monotonic(), source});
        return replies.value(source, ScriptError {QStringLiteral("no such script")});
    }
    QStringList askedScripts() const
    {
        QStringList out;
        for (const auto &a : asked)
            out << a.second;
        return out;
    }

private:
    const platform::Clock &m_clock;
};

// Holds every fetch until the test completes it.
class FakeArtworkFetcher final : public ArtworkFetcher
{
public:
    struct Pending
    {
        QUrl url;
        Completion completion;
    };
    QList<Pending> pending;
    // The completion is kept instead of called, so the test decides when each download finishes,
    // with what bytes, and in what order.
    void fetch(const QUrl &url, QObject *, Completion completion) override
    {
        pending.append({url, std::move(completion)});
    }
};

// A 4x4 PNG of one colour. Tests read pixel (0, 0) back to tell which image the model shows.
QByteArray png(QColor colour)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Eleven items. The missing value in tenth place is the only one, and loved is the field that
// comes out empty.
D musicTrack(const QString &id)
{
    return D::list({D::text(id), D::text(QStringLiteral("Song")), D::text(QStringLiteral("A, B")),
        D::text(QStringLiteral("A")), D::text(QStringLiteral("Album")),
        D::text(QStringLiteral("3:05")), D::real(185.2), D::int32(1999), D::int32(80),
        D::missingValue(), D::int32(120)});
}

// The sixth item is the artwork URL and the seventh the duration, 2e8, which the model keeps as
// given.
D spotifyTrack(const QString &id, const QString &art)
{
    return D::list({D::text(id), D::text(QStringLiteral("Tune")), D::text(QStringLiteral("C")),
        D::text(QStringLiteral("C")), D::text(QStringLiteral("LP")), D::text(art), D::real(2e8),
        D::int32(3), D::text(QStringLiteral("spotify:track:1"))});
}

struct MusicFixture
{
    platform::testing::VirtualTime time;
    FakeScriptRunner runner {time};
    FakeArtworkFetcher fetcher;
    // A named connection that was never opened, so the model gets a bus that is not connected.
    QDBusConnection noBus {QStringLiteral("lumaro-test-no-bus")};

    // Sets the running check's reply. Tests flip it between refreshes to switch players.
    void musicRunning(bool running)
    {
        runner.replies[Library::appleMusicIsRunningScript] = D::boolean(running);
    }
    void spotifyRunning(bool running)
    {
        runner.replies[Library::spotifyIsRunningScript] = D::boolean(running);
    }
};

} // namespace

TEST(MusicMonitorModel, WithBothPlayersRunningOnlyMusicIsAsked)
{
    MusicFixture f;
    f.musicRunning(true);
    f.spotifyRunning(true);
    f.runner.replies[Library::appleMusicCurrentTrackScript] = musicTrack(QStringLiteral("ID1"));
    f.runner.replies[Library::appleMusicPlayerPropertiesScript]
        = D::list({D::real(12.5), D::text(QStringLiteral("playing")), D::boolean(false),
            D::boolean(true), D::missingValue()});
    MusicMonitorModel model(f.runner, f.time, f.fetcher, f.noBus);
    // Nothing is asked at construction; the first refresh comes half a second later.
    EXPECT_TRUE(f.runner.asked.isEmpty());
    f.time.advance(0.5);
    // Music answers true, so Spotify's running check is never sent, even though it would also
    // answer true.
    EXPECT_EQ(f.runner.askedScripts(),
        (QStringList {Library::appleMusicIsRunningScript, Library::appleMusicCurrentTrackScript,
            Library::appleMusicPlayerPropertiesScript}));

    ASSERT_TRUE(model.currentTrack());
    const GenericMusicTrackDescription &t = *model.currentTrack();
    EXPECT_EQ(t.persistentId, QStringLiteral("ID1"));
    EXPECT_EQ(t.artist, QStringLiteral("A, B"));
    EXPECT_EQ(t.time, QStringLiteral("3:05"));
    EXPECT_DOUBLE_EQ(*t.duration, 185.2);
    EXPECT_EQ(t.year, 1999);
    EXPECT_EQ(t.rating, 80);
    EXPECT_EQ(t.loved, std::nullopt);
    EXPECT_EQ(t.bpm, 120);
    EXPECT_EQ(t.spotifyArtworkURLString, std::nullopt);
    ASSERT_TRUE(model.playerProperties());
    EXPECT_EQ(model.playerProperties()->playerState(),
        GenericMusicPlayerProperties::PlayerState::playing);
    EXPECT_EQ(model.playerProperties()->isMuted, false);
    EXPECT_EQ(model.playerProperties()->isShuffling, true);
    // The reply's last item is a missing value, and neither AirPlay nor repeat gets a value.
    EXPECT_EQ(model.playerProperties()->hasAirPlayEnabled, std::nullopt);
    EXPECT_EQ(model.playerProperties()->isRepeating, std::nullopt);
}

TEST(MusicMonitorModel, WithNeitherRunningAllThreeBecomeNoneInOrder)
{
    MusicFixture f;
    f.musicRunning(false);
    f.spotifyRunning(false);
    MusicMonitorModel model(f.runner, f.time, f.fetcher, f.noBus);
    // All three are filled first, so clearing them has something to change and each signal fires.
    model.setCurrentTrack(GenericMusicTrackDescription {});
    model.setPlayerProperties(GenericMusicPlayerProperties {});
    model.setCurrentArtwork(QImage(2, 2, QImage::Format_ARGB32));
    QStringList order;
    QObject::connect(&model, &MusicMonitorModel::playerPropertiesChanged,
        [&] { order << QStringLiteral("properties"); });
    QObject::connect(&model, &MusicMonitorModel::currentArtworkChanged,
        [&] { order << QStringLiteral("artwork"); });
    QObject::connect(
        &model, &MusicMonitorModel::currentTrackChanged, [&] { order << QStringLiteral("track"); });
    f.time.advance(0.5);
    // Clearing runs properties first, then artwork, then the track.
    EXPECT_EQ(order,
        (QStringList {
            QStringLiteral("properties"), QStringLiteral("artwork"), QStringLiteral("track")}));
    EXPECT_FALSE(model.playerProperties());
    EXPECT_FALSE(model.currentTrack());
    EXPECT_FALSE(model.currentArtwork());
    // No track, properties or artwork script is sent when neither player runs.
    EXPECT_EQ(f.runner.askedScripts(),
        (QStringList {Library::appleMusicIsRunningScript, Library::spotifyIsRunningScript}));
}

TEST(MusicMonitorModel, EveryNotificationLeadsToItsOwnRefreshHalfASecondLater)
{
    MusicFixture f;
    f.musicRunning(false);
    f.spotifyRunning(false);
    platform::testing::LogCapture log;
    MusicMonitorModel model(f.runner, f.time, f.fetcher, f.noBus);
    f.time.advance(0.5);
    // The start-up refresh is forgotten, so only the refreshes the notifications cause are
    // counted.
    f.runner.asked.clear();
    model.appleMusicPlayerHasChanged();
    f.time.advance(0.1);
    model.spotifyPlayerHasChanged();
    f.time.advance(0.1);
    model.appleMusicPlayerHasChanged();
    f.time.advance(1.0);
    QList<double> refreshes;
    for (const auto &[at, script] : f.runner.asked) {
        if (script == Library::appleMusicIsRunningScript)
            refreshes << at;
    }
    // Notifications at 0.5, 0.6 and 0.7 each get their own refresh 0.5 s later, at 1.0, 1.1 and
    // 1.2. With this runner every refresh ends before the next is due, so none of them wait or
    // merge.
    ASSERT_EQ(refreshes.size(), 3);
    EXPECT_NEAR(refreshes[0], 1.0, 1e-9);
    EXPECT_NEAR(refreshes[1], 1.1, 1e-9);
    EXPECT_NEAR(refreshes[2], 1.2, 1e-9);
    const QStringList lines
        = log.messages(QStringLiteral("MusicMonitorModel"), platform::LogLevel::Debug);
    EXPECT_TRUE(lines.contains(QStringLiteral("spotifyPlayerHasChanged")));
    EXPECT_TRUE(lines.contains(QStringLiteral("appleMusicAppIsRunning 'false'")));
    // Four updates: the one at start-up plus the three above.
    EXPECT_EQ(lines.count(QStringLiteral("performUpdate")), 4);
}

TEST(MusicMonitorModel, SpotifyVolumeZeroIsMutedAndMissingIsNot)
{
    struct Case
    {
        D volume;
        bool muted;
    };
    // A zero volume means muted whether it is an integer or a real. A missing volume means not
    // muted rather than unknown.
    const Case cases[] = {{D::int32(0), true}, {D::int32(55), false}, {D::missingValue(), false},
        {D::real(0.0), true}};
    for (const Case &c : cases) {
        const auto p = GenericMusicPlayerProperties::fromSpotifyReply(D::list({D::real(1),
            D::text(QStringLiteral("paused")), c.volume, D::boolean(false), D::boolean(true)}));
        EXPECT_EQ(p.isMuted, c.muted);
        // The fifth item, the only true one, is the repeat flag.
        EXPECT_EQ(p.isRepeating, true);
        EXPECT_EQ(p.playerState(), GenericMusicPlayerProperties::PlayerState::paused);
    }
    // An empty reply: every field missing, Spotify's mute false.
    const auto empty = GenericMusicPlayerProperties::fromSpotifyReply(D());
    EXPECT_EQ(empty.isMuted, false);
    EXPECT_EQ(empty.position, std::nullopt);
    EXPECT_EQ(empty.playerState(), GenericMusicPlayerProperties::PlayerState::unknown);
    // The two players differ on an empty reply: Spotify's mute is false and Music's is empty.
    EXPECT_EQ(GenericMusicPlayerProperties::fromAppleMusicReply(D()).isMuted, std::nullopt);
}

TEST(MusicMonitorModel, PlayerStatesNameSymbolsOfTheBundle)
{
    using S = GenericMusicPlayerProperties::PlayerState;
    // Matching is exact and case-sensitive, so "Playing" is unknown.
    const std::pair<const char *, S> states[] = {{"playing", S::playing}, {"paused", S::paused},
        {"stopped", S::stopped}, {"Playing", S::unknown}, {"", S::unknown}};
    for (const auto &[raw, state] : states) {
        GenericMusicPlayerProperties p;
        p.playerStateRawValue = QString::fromLatin1(raw);
        EXPECT_EQ(p.playerState(), state) << raw;
    }
    // The sheet has room for four 80-pixel cells, and each symbol is drawn at 64 pixels with an
    // 8-pixel margin.
    QImage sheet(4 * 80, 80, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int x = 0;
    for (const auto &info : GenericMusicPlayerProperties::kPlayerStates) {
        const auto symbol = kestrin::Image::systemSymbol(
            GenericMusicPlayerProperties::systemImageName(info.state));
        // Each entry of kPlayerStates must name a symbol that loads and renders.
        ASSERT_FALSE(symbol.isNull()) << info.systemImageName;
        const QImage image = symbol.pixmap(QSizeF(64, 64), 1.0).toImage();
        ASSERT_FALSE(image.isNull()) << info.systemImageName;
        painter.drawImage(x + 8, 8, image);
        x += 80;
    }
    painter.end();
    kestrintest::saveContactSheet(sheet, QStringLiteral("player-state-symbols.png"));
}

TEST(MusicMonitorModel, FirstArtworkEasesInAndTheSameBytesChangeNothing)
{
    MusicFixture f;
    f.musicRunning(true);
    f.runner.replies[Library::appleMusicCurrentTrackScript] = musicTrack(QStringLiteral("ID1"));
    // D() is an empty reply.
    f.runner.replies[Library::appleMusicPlayerPropertiesScript] = D();
    const QByteArray red = png(Qt::red);
    f.runner.replies[Library::appleMusicArtworkScript] = D::data(red);
    MusicMonitorModel model(f.runner, f.time, f.fetcher, f.noBus);
    QList<std::optional<platform::Animation>> animations;
    QObject::connect(&model, &MusicMonitorModel::currentArtworkChanged,
        [&] { animations << platform::currentAnimation(); });
    f.time.advance(0.5);
    // At 0.5 s the track and properties are in, but the artwork has not been asked for yet. It
    // arrives on the next half second.
    EXPECT_FALSE(model.currentArtwork());
    // An empty reply is a reply: a record with nothing in it.
    ASSERT_TRUE(model.playerProperties());
    EXPECT_EQ(model.playerProperties()->position, std::nullopt);
    f.time.advance(0.5);
    ASSERT_TRUE(model.currentArtwork());
    EXPECT_EQ(model.currentArtwork()->pixelColor(0, 0), QColor(Qt::red));
    ASSERT_EQ(animations.size(), 1);
    // Only the first artwork eases in, over 0.24 seconds.
    EXPECT_EQ(animations[0], platform::Animation::easeOut(0.24));

    // The same bytes again: no change.
    model.appleMusicPlayerHasChanged();
    f.time.advance(1.0);
    // No signal fired, so the model kept the image it had for the identical bytes.
    EXPECT_EQ(animations.size(), 1);

    // Other bytes: assigned without animation. No artwork: none.
    f.runner.replies[Library::appleMusicArtworkScript] = D::data(png(Qt::blue));
    model.appleMusicPlayerHasChanged();
    f.time.advance(1.0);
    ASSERT_EQ(animations.size(), 2);
    EXPECT_EQ(animations[1], std::nullopt);
    EXPECT_EQ(model.currentArtwork()->pixelColor(0, 0), QColor(Qt::blue));
    // Without a reply the artwork script fails, and the model clears the artwork.
    f.runner.replies.remove(Library::appleMusicArtworkScript);
    model.appleMusicPlayerHasChanged();
    f.time.advance(1.0);
    EXPECT_FALSE(model.currentArtwork());
}

TEST(MusicMonitorModel, ArtworkThatNamesALocalFileShowsNothing)
{
    // svg.svg is an SVG whose content refers to a local file. The model shows nothing from it,
    // whether it comes as script bytes or as a download.
    const kestrintest::SvgNamingLocalFile svg;
    MusicFixture f;
    f.musicRunning(true);
    f.runner.replies[Library::appleMusicCurrentTrackScript] = musicTrack(QStringLiteral("ID1"));
    f.runner.replies[Library::appleMusicPlayerPropertiesScript] = D();
    f.runner.replies[Library::appleMusicArtworkScript] = D::data(svg.svg);
    MusicMonitorModel model(f.runner, f.time, f.fetcher, f.noBus);
    f.time.advance(1.0);
    ASSERT_TRUE(model.currentTrack());
    EXPECT_FALSE(model.currentArtwork());

    // The same through a player's download.
    f.musicRunning(false);
    f.spotifyRunning(true);
    f.runner.replies[Library::spotifyCurrentTrackScript]
        = spotifyTrack(QStringLiteral("A"), QStringLiteral("https://images.example/a.svg"));
    f.runner.replies[Library::spotifyPlayerPropertiesScript] = D();
    model.spotifyPlayerHasChanged();
    f.time.advance(1.0);
    ASSERT_EQ(f.fetcher.pending.size(), 1);
    // The download completes with those same bytes.
    f.fetcher.pending[0].completion(svg.svg);
    EXPECT_FALSE(model.currentArtwork());
}

TEST(MusicMonitorModel, ASlowSpotifyDownloadNeverReplacesNewerArtwork)
{
    MusicFixture f;
    f.musicRunning(false);
    f.spotifyRunning(true);
    f.runner.replies[Library::spotifyCurrentTrackScript]
        = spotifyTrack(QStringLiteral("A"), QStringLiteral("https://images.example/a.png"));
    f.runner.replies[Library::spotifyPlayerPropertiesScript] = D::list({D::real(3),
        D::text(QStringLiteral("playing")), D::int32(0), D::boolean(false), D::boolean(false)});
    MusicMonitorModel model(f.runner, f.time, f.fetcher, f.noBus);
    f.time.advance(1.0);
    ASSERT_TRUE(model.currentTrack());
    EXPECT_DOUBLE_EQ(*model.currentTrack()->duration, 2e8); // the player's unit, unconverted
    EXPECT_EQ(model.playerProperties()->isMuted, true);
    ASSERT_EQ(f.fetcher.pending.size(), 1);
    EXPECT_EQ(f.fetcher.pending[0].url, QUrl(QStringLiteral("https://images.example/a.png")));

    // The track changes before A's artwork arrives.
    f.runner.replies[Library::spotifyCurrentTrackScript]
        = spotifyTrack(QStringLiteral("B"), QStringLiteral("https://images.example/b.png"));
    model.spotifyPlayerHasChanged();
    f.time.advance(1.0);
    ASSERT_EQ(f.fetcher.pending.size(), 2);
    // A's download finishes after B's was requested, and its red image is not shown.
    f.fetcher.pending[0].completion(png(Qt::red));
    EXPECT_FALSE(model.currentArtwork());
    f.fetcher.pending[1].completion(png(Qt::green));
    ASSERT_TRUE(model.currentArtwork());
    EXPECT_EQ(model.currentArtwork()->pixelColor(0, 0), QColor(Qt::green));

    // A track without a usable URL has no artwork.
    f.runner.replies[Library::spotifyCurrentTrackScript]
        = spotifyTrack(QStringLiteral("C"), QStringLiteral("not a url"));
    // Text that is not a URL starts no fetch, and the previous artwork is cleared.
    model.spotifyPlayerHasChanged();
    f.time.advance(1.0);
    EXPECT_FALSE(model.currentArtwork());
    EXPECT_EQ(f.fetcher.pending.size(), 2);
}

namespace {

// Holds every script until the test answers it, as a runner that asks other processes does.
class HeldScriptRunner final : public kestrin::ScriptRunner
{
public:
    struct Held
    {
        QString source;
        Completion completion;
    };
    QList<Held> held;

    // A synchronous run always fails here, so every question the tests answer came through
    // runAsync.
    Result run(const QString &) override { return ScriptError {QStringLiteral("asked to wait")}; }
    void runAsync(const QString &source, QObject *, Completion completion) override
    {
        held.append({source, std::move(completion)});
    }
    QStringList heldScripts() const
    {
        QStringList out;
        for (const Held &h : held)
            out << h.source;
        return out;
    }
    // Answers the oldest held `source`.
    void answer(const QString &source, Result result)
    {
        // Searching from the front answers the earliest matching question. The entry is removed
        // before its completion runs, so a question asked from inside the completion lands in
        // held, and the loop returns straight after.
        for (qsizetype i = 0; i < held.size(); ++i) {
            if (held[i].source != source)
                continue;
            Held h = held.takeAt(i);
            h.completion(std::move(result));
            return;
        }
        // Answering a script that was never asked fails the test instead of passing silently.
        ADD_FAILURE() << "not asked: " << source.toStdString();
    }
};

// A Music properties reply: position 2, playing, and three false flags.
const D kMusicProperties = D::list({D::real(2), D::text(QStringLiteral("playing")),
    D::boolean(false), D::boolean(false), D::boolean(false)});

} // namespace

TEST(MusicMonitorModel, ARefreshDueWhileOneIsOutWaitsForItAndTheScriptsKeepTheirOrder)
{
    MusicFixture f;
    HeldScriptRunner runner;
    MusicMonitorModel model(runner, f.time, f.fetcher, f.noBus);
    QStringList order;
    QObject::connect(&model, &MusicMonitorModel::playerPropertiesChanged,
        [&] { order << QStringLiteral("properties"); });
    QObject::connect(
        &model, &MusicMonitorModel::currentTrackChanged, [&] { order << QStringLiteral("track"); });
    QObject::connect(&model, &MusicMonitorModel::currentArtworkChanged,
        [&] { order << QStringLiteral("artwork"); });

    f.time.advance(0.5);
    // The first refresh is out, with its running check held.
    EXPECT_TRUE(model.isRefreshing());
    // Three more come due while the first one's question is out: they wait, together.
    for (int i = 0; i < 3; ++i) {
        model.appleMusicPlayerHasChanged();
        f.time.advance(0.5);
    }
    // Only one question is out at a time; the refreshes due meanwhile have sent nothing.
    EXPECT_EQ(runner.heldScripts(), QStringList {Library::appleMusicIsRunningScript});

    runner.answer(Library::appleMusicIsRunningScript, D::boolean(true));
    runner.answer(Library::appleMusicCurrentTrackScript, musicTrack(QStringLiteral("ID1")));
    // The track is published as soon as its answer arrives, before properties are asked.
    EXPECT_EQ(model.currentTrack()->persistentId, QStringLiteral("ID1"));
    EXPECT_FALSE(model.playerProperties());
    runner.answer(Library::appleMusicPlayerPropertiesScript, kMusicProperties);
    // Here the track signal comes before properties, the reverse of the clearing order.
    EXPECT_EQ(order, (QStringList {QStringLiteral("track"), QStringLiteral("properties")}));

    // The waiting refresh starts as the first ends; now neither player runs.
    order.clear();
    // The refreshes that waited run as one: a single running check is asked as soon as the first
    // refresh ends.
    EXPECT_EQ(runner.heldScripts(), QStringList {Library::appleMusicIsRunningScript});
    runner.answer(Library::appleMusicIsRunningScript, D::boolean(false));
    runner.answer(Library::spotifyIsRunningScript, D::boolean(false));
    EXPECT_EQ(order,
        (QStringList {
            QStringLiteral("properties"), QStringLiteral("artwork"), QStringLiteral("track")}));
    // Nothing is left queued.
    EXPECT_FALSE(model.isRefreshing());
    EXPECT_TRUE(runner.held.isEmpty());
}

TEST(MusicMonitorModel, AnArtworkAnswerOlderThanTheOneShownIsDropped)
{
    MusicFixture f;
    HeldScriptRunner runner;
    MusicMonitorModel model(runner, f.time, f.fetcher, f.noBus);
    // One full refresh with Music playing ID1, ending with its artwork question held.
    auto refresh = [&] {
        runner.answer(Library::appleMusicIsRunningScript, D::boolean(true));
        runner.answer(Library::appleMusicCurrentTrackScript, musicTrack(QStringLiteral("ID1")));
        runner.answer(Library::appleMusicPlayerPropertiesScript, kMusicProperties);
        f.time.advance(0.5); // the artwork is asked for
    };
    f.time.advance(0.5);
    refresh();
    model.appleMusicPlayerHasChanged();
    f.time.advance(0.5);
    refresh();
    // Both refreshes' artwork questions are out at once.
    ASSERT_EQ(runner.heldScripts(),
        (QStringList {Library::appleMusicArtworkScript, Library::appleMusicArtworkScript}));

    // The second refresh's answer comes first; the first's, late, changes nothing.
    HeldScriptRunner::Held second = runner.held.takeLast();
    second.completion(D::data(png(Qt::blue)));
    ASSERT_TRUE(model.currentArtwork());
    runner.answer(Library::appleMusicArtworkScript, D::data(png(Qt::red)));
    EXPECT_EQ(model.currentArtwork()->pixelColor(0, 0), QColor(Qt::blue));
}

TEST(MusicMonitorModel, ATracksArtworkIsDownloadedOnceAndDecodedOnce)
{
    MusicFixture f;
    f.musicRunning(false);
    f.spotifyRunning(true);
    const D track
        = spotifyTrack(QStringLiteral("A"), QStringLiteral("https://images.example/a.png"));
    f.runner.replies[Library::spotifyCurrentTrackScript] = track;
    f.runner.replies[Library::spotifyPlayerPropertiesScript] = D();
    MusicMonitorModel model(f.runner, f.time, f.fetcher, f.noBus);
    int artworkChanges = 0;
    QObject::connect(&model, &MusicMonitorModel::currentArtworkChanged, [&] { ++artworkChanges; });

    // A second refresh while the download is still out waits for that same download.
    f.time.advance(1.0);
    model.spotifyPlayerHasChanged();
    f.time.advance(1.0);
    ASSERT_EQ(f.fetcher.pending.size(), 1);
    f.fetcher.pending[0].completion(png(Qt::red));
    ASSERT_TRUE(model.currentArtwork());
    // cacheKey identifies the decoded QImage, so an equal key later means the bytes were not
    // decoded again.
    const qint64 decoded = model.currentArtwork()->cacheKey();

    for (int i = 0; i < 5; ++i) {
        model.spotifyPlayerHasChanged();
        f.time.advance(1.0);
    }
    EXPECT_EQ(f.fetcher.pending.size(), 1);
    // Five more refreshes of the same track start no download and fire no artwork signal.
    EXPECT_EQ(artworkChanges, 1);

    // The track goes away for a moment and comes back: the artwork returns, neither downloaded
    // nor decoded again.
    f.runner.replies.remove(Library::spotifyCurrentTrackScript);
    model.spotifyPlayerHasChanged();
    f.time.advance(1.0);
    // With the track script failing there is no track, and the artwork goes with it.
    EXPECT_FALSE(model.currentArtwork());
    f.runner.replies[Library::spotifyCurrentTrackScript] = track;
    model.spotifyPlayerHasChanged();
    f.time.advance(1.0);
    ASSERT_TRUE(model.currentArtwork());
    // The same cacheKey and still one download: the image came back from what the model kept.
    EXPECT_EQ(model.currentArtwork()->cacheKey(), decoded);
    EXPECT_EQ(f.fetcher.pending.size(), 1);
}

TEST(AppleScriptHelper, RepliesErrorsAndRefusedText)
{
    platform::testing::LogCapture log;
    // A bus that is not there: a refused text must not even try it.
    kestrin::MprisScriptRunner runner(QDBusConnection(QStringLiteral("lumaro-test-no-bus")));
    const QString foreign = QStringLiteral("do shell script \"touch /tmp/x\"");
    EXPECT_FALSE(AppleScriptHelper::execute(runner, foreign));
    const QStringList errors
        = log.messages(QStringLiteral("AppleScriptHelper"), platform::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1);
    // The error line leaves out the refused script's text.
    EXPECT_FALSE(errors[0].contains(QStringLiteral("touch")));

    // Not running: the running checks answer false, the long scripts an empty reply.
    log.clear();
    // With no player on the bus, the running checks come back false.
    EXPECT_EQ(
        AppleScriptHelper::execute(runner, Library::spotifyIsRunningScript), D::boolean(false));
    EXPECT_EQ(
        AppleScriptHelper::execute(runner, Library::appleMusicIsRunningScript), D::boolean(false));
    for (const QString *script :
        {&Library::appleMusicPlayerPropertiesScript, &Library::spotifyPlayerPropertiesScript,
            &Library::appleMusicCurrentTrackScript, &Library::spotifyCurrentTrackScript}) {
        const auto reply = AppleScriptHelper::execute(runner, *script);
        ASSERT_TRUE(reply);
        // An empty reply has no first item.
        EXPECT_TRUE(reply->isEmptyReply());
        EXPECT_FALSE(reply->item(1));
    }
    EXPECT_TRUE(
        log.messages(QStringLiteral("AppleScriptHelper"), platform::LogLevel::Error).isEmpty());
    // Scripts that need the player fail with one line each.
    EXPECT_FALSE(AppleScriptHelper::execute(runner, Library::appleMusicArtworkScript));
    EXPECT_EQ(
        log.messages(QStringLiteral("AppleScriptHelper"), platform::LogLevel::Error).size(), 1);
}

TEST(AppleScriptHelper, LongScriptsHaveTheirShape)
{
    for (const auto &[script, app] :
        {std::pair {&Library::appleMusicPlayerPropertiesScript, "Music"},
            std::pair {&Library::appleMusicCurrentTrackScript, "Music"},
            std::pair {&Library::spotifyPlayerPropertiesScript, "Spotify"},
            std::pair {&Library::spotifyCurrentTrackScript, "Spotify"}}) {
        // Each long script wraps its tell block in a running check and ends with a bare return
        // outside it. A player that is not running therefore yields a reply with nothing in it.
        const QStringList lines = script->split(QLatin1Char('\n'));
        EXPECT_EQ(lines.first(),
            QStringLiteral("if application \"%1\" is running then").arg(QLatin1String(app)));
        EXPECT_EQ(lines[1], QStringLiteral("    tell application \"%1\"").arg(QLatin1String(app)));
        // The fourth-last line returns the list the model reads.
        EXPECT_TRUE(lines[lines.size() - 4].startsWith(QStringLiteral("        return {")));
        EXPECT_EQ(lines.mid(lines.size() - 3),
            (QStringList {QStringLiteral("    end tell"), QStringLiteral("end if"),
                QStringLiteral("return")}));
        // Lines are separated by \n alone.
        EXPECT_FALSE(script->contains(QLatin1Char('\r')));
    }
    EXPECT_EQ(Library::appleMusicArtworkScript,
        QStringLiteral("tell application \"Music\" to tell artwork 1 of current track\nset "
                       "srcBytes to raw data\nend tell"));
}

TEST(ScriptDescriptor, ItemsAreOneBasedAndTypedReadsRefuseOtherKinds)
{
    const D list
        = D::list({D::int32(7), D::real(2.6), D::text(QStringLiteral("x")), D::missingValue()});
    EXPECT_EQ(list.numberOfItems(), 4);
    // Items count from 1, so item(0) and item(numberOfItems() + 1) are both empty.
    EXPECT_FALSE(list.item(0));
    EXPECT_FALSE(list.item(5));
    // An integer item reads as a double.
    EXPECT_EQ(list.item(1)->doubleValue(), 7.0);
    // A real reads as an int32 by rounding, so 2.6 gives 3.
    EXPECT_EQ(list.item(2)->int32Value(), 3);
    // A text has no int32 value, and a missing value has no string.
    EXPECT_EQ(list.item(3)->int32Value(), std::nullopt);
    EXPECT_EQ(list.item(4)->stringValue(), std::nullopt);
    // A real outside the int32 range, or NaN, has no int32 value.
    EXPECT_EQ(D::real(1e300).int32Value(), std::nullopt);
    EXPECT_EQ(D::real(std::nan("")).int32Value(), std::nullopt);
    // item on anything but a list is empty.
    EXPECT_FALSE(D::text(QStringLiteral("a")).item(1));
}
