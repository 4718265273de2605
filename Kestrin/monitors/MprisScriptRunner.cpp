/*
 * Answers a fixed set of music-player scripts by asking MPRIS players on D-Bus instead of running
 * the scripts. A script's source text is matched to a plan: which player to ask, and whether only
 * the playback status is needed. `run` then makes blocking calls and `runAsync` chains
 * asynchronous ones; both end in `answer`, which turns the player's property map into
 * ScriptDescriptor values or a ScriptError. The generic player is the lowest-sorting bus name with
 * the MPRIS prefix other than the Spotify name, unless a name was given at construction.
 * Connections whose property call timed out are kept in m_unresponsive, keyed by unique name, and
 * skipped until a signal clears them.
 */
#include "Kestrin/monitors/MprisScriptRunner.h"

#include "Kestrin/monitors/ArtworkFetcher.h"
#include "Kestrin/monitors/BusCalls.h"
#include "Kestrin/monitors/SinglePowerSourceInfo.h"

#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDateTime>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrin {

namespace {

using Library = AppleScriptHelper::Library;
using D = ScriptDescriptor;

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

constexpr const char *kBusService = "org.freedesktop.DBus";
constexpr const char *kBusPath = "/org/freedesktop/DBus";

// Only a value of exactly QString type counts; a value of another type is treated as absent.
// `boolean` and `finiteReal` below follow the same rule, and `finiteReal` also rejects NaN and
// infinities.
std::optional<QString> text(const QVariantMap &map, const char *key)
{
    const QVariant v = map.value(s(key));
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return std::nullopt;
}

std::optional<bool> boolean(const QVariantMap &map, const char *key)
{
    const QVariant v = map.value(s(key));
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return std::nullopt;
}

std::optional<double> finiteReal(const QVariantMap &map, const char *key)
{
    const QVariant v = map.value(s(key));
    if (v.typeId() != QMetaType::Double || !std::isfinite(v.toDouble()))
        return std::nullopt;
    return v.toDouble();
}

std::optional<std::int64_t> integer(const QVariantMap &map, const char *key)
{
    return SinglePowerSourceInfo::integerValue(map.value(s(key)));
}

// A value outside the int32 range gives none rather than a truncated number.
std::optional<std::int32_t> int32(const QVariantMap &map, const char *key)
{
    const auto v = integer(map, key);
    if (!v || *v < std::numeric_limits<std::int32_t>::min()
        || *v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return std::int32_t(*v);
}

template<typename T, typename F>
D orMissing(const std::optional<T> &value, F make)
{
    return value ? make(*value) : D::missingValue();
}

D textOrMissing(const std::optional<QString> &v)
{
    return orMissing(v, D::text);
}

// Maps the three MPRIS statuses to lowercase words; an absent or unrecognised status reads
// "unknown".
QString stateText(const QVariantMap &player)
{
    const QString status = text(player, "PlaybackStatus").value_or(QString());
    if (status == QLatin1String("Playing"))
        return QStringLiteral("playing");
    if (status == QLatin1String("Paused"))
        return QStringLiteral("paused");
    if (status == QLatin1String("Stopped"))
        return QStringLiteral("stopped");
    return QStringLiteral("unknown");
}

// Microseconds on the bus, seconds in the replies.
D position(const QVariantMap &player)
{
    // For example, 90,500,000 µs becomes the real 90.5.
    const auto us = integer(player, "Position");
    return orMissing(us, [](std::int64_t v) { return D::real(double(v) / 1e6); });
}

QVariantMap metadata(const QVariantMap &player)
{
    return BusCalls::toMap(player.value(QStringLiteral("Metadata"))).value_or(QVariantMap());
}

D trackId(const QVariantMap &m)
{
    // An object path is checked first; a plain string id is accepted as well.
    const QVariant v = m.value(QStringLiteral("mpris:trackid"));
    if (v.canConvert<QDBusObjectPath>() && v.userType() == qMetaTypeId<QDBusObjectPath>())
        return D::text(v.value<QDBusObjectPath>().path());
    if (v.typeId() == QMetaType::QString)
        return D::text(v.toString());
    return D::missingValue();
}

D joined(const QVariantMap &m, const char *key)
{
    // A string list is joined with ", ", so ["A", "B"] gives "A, B"; an absent key or a non-list
    // gives a missing value.
    const auto list = BusCalls::toStringList(m.value(s(key)));
    return orMissing(
        list, [](const QStringList &l) { return D::text(l.join(QStringLiteral(", "))); });
}

// The track's length in microseconds; a negative length is impossible.
std::optional<std::int64_t> lengthMicroseconds(const QVariantMap &m)
{
    const auto us = integer(m, "mpris:length");
    if (!us || *us < 0)
        return std::nullopt;
    return us;
}

// Tries a full ISO date-time, then the first ten characters as a date, then the first four
// characters as a number. "1999 remaster" fails both date parses and yields 1999. A text shorter
// than four characters, such as "99", gives a missing value.
D year(const QVariantMap &m)
{
    const auto created = text(m, "xesam:contentCreated");
    if (!created)
        return D::missingValue();
    QDateTime date = QDateTime::fromString(*created, Qt::ISODate);
    if (date.isValid())
        return D::int32(date.date().year());
    const QDate day = QDate::fromString(created->left(10), Qt::ISODate);
    if (day.isValid())
        return D::int32(day.year());
    bool ok = false;
    const int y = created->left(4).toInt(&ok);
    return ok && created->size() >= 4 ? D::int32(y) : D::missingValue();
}

D rating(const QVariantMap &m)
{
    // Ratings outside 0 to 1 are dropped; the rest are scaled to whole percent, so 0.73 gives 73.
    const auto r = finiteReal(m, "xesam:userRating");
    if (!r || *r < 0 || *r > 1)
        return D::missingValue();
    return D::int32(std::int32_t(std::lround(*r * 100)));
}

} // namespace

MprisScriptRunner::MprisScriptRunner(
    const QDBusConnection &bus, std::optional<QString> musicPlayerName)
    : m_bus(bus), m_musicPlayerName(std::move(musicPlayerName))
{
    // Also the context of the calls in flight: they end with the runner.
    m_signals = std::make_unique<DBusSignalRelay>(
        m_bus, [this](const QDBusMessage &m) { handleSignal(m); });
    // NameOwnerChanged comes from the bus daemon. PropertiesChanged and Seeked are taken from any
    // sender on the player path. All of them reach handleSignal, which only uses them to clear
    // m_unresponsive.
    m_signals->subscribe(
        s(kBusService), s(kBusPath), s(kBusService), QStringLiteral("NameOwnerChanged"));
    m_signals->subscribe({}, s(kPath), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    m_signals->subscribe({}, s(kPath), s(kPlayerInterface), QStringLiteral("Seeked"));
}

MprisScriptRunner::~MprisScriptRunner() = default;

// A negative count is clamped to 0. Minutes are zero-padded only when hours are shown: 125 gives
// "2:05" and 3725 gives "1:02:05".
QString MprisScriptRunner::timeText(std::int64_t seconds)
{
    seconds = std::max<std::int64_t>(0, seconds);
    const std::int64_t h = seconds / 3600;
    const std::int64_t m = seconds / 60 % 60;
    const std::int64_t sec = seconds % 60;
    const QString ss = QStringLiteral("%1").arg(sec, 2, 10, QLatin1Char('0'));
    if (h == 0)
        return QStringLiteral("%1:%2").arg(m).arg(ss);
    return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(ss);
}

// Five entries: position in seconds, state word, muted (volume exactly 0), shuffle, and a fifth
// that is always missing. An absent volume makes the muted entry missing rather than false.
ScriptDescriptor MprisScriptRunner::musicPlayerProperties(const QVariantMap &player)
{
    const auto volume = finiteReal(player, "Volume");
    return D::list({position(player), D::text(stateText(player)),
        orMissing(volume, [](double v) { return D::boolean(v == 0); }),
        orMissing(boolean(player, "Shuffle"), D::boolean), D::missingValue()});
}

// Volume is given as whole percent, so 0.42 gives 42; a negative or int32-overflowing volume is
// missing. Loop is true for any LoopStatus other than "None".
ScriptDescriptor MprisScriptRunner::spotifyPlayerProperties(const QVariantMap &player)
{
    const auto volume = finiteReal(player, "Volume");
    D soundVolume = D::missingValue();
    if (volume && *volume >= 0 && *volume * 100 <= double(std::numeric_limits<std::int32_t>::max()))
        soundVolume = D::int32(std::int32_t(std::lround(*volume * 100)));
    const auto loop = text(player, "LoopStatus");
    return D::list({position(player), D::text(stateText(player)), soundVolume,
        orMissing(boolean(player, "Shuffle"), D::boolean),
        orMissing(loop, [](const QString &l) { return D::boolean(l != QLatin1String("None")); })});
}

ScriptDescriptor MprisScriptRunner::musicCurrentTrack(const QVariantMap &player)
{
    const QVariantMap m = metadata(player);
    const auto length = lengthMicroseconds(m);
    // The length appears twice, as "m:ss" text of whole seconds and as real seconds: 215,400,000
    // µs gives "3:35" and 215.4. The tenth entry is always missing.
    return D::list({trackId(m), textOrMissing(text(m, "xesam:title")), joined(m, "xesam:artist"),
        joined(m, "xesam:albumArtist"), textOrMissing(text(m, "xesam:album")),
        orMissing(length, [](std::int64_t us) { return D::text(timeText(us / 1000000)); }),
        orMissing(length, [](std::int64_t us) { return D::real(double(us) / 1e6); }), year(m),
        rating(m), D::missingValue(), orMissing(int32(m, "xesam:audioBPM"), D::int32)});
}

ScriptDescriptor MprisScriptRunner::spotifyCurrentTrack(const QVariantMap &player)
{
    const QVariantMap m = metadata(player);
    // The player's own unit (microseconds), unconverted.
    const auto length = lengthMicroseconds(m);
    return D::list({trackId(m), textOrMissing(text(m, "xesam:title")), joined(m, "xesam:artist"),
        joined(m, "xesam:albumArtist"), textOrMissing(text(m, "xesam:album")),
        textOrMissing(text(m, "mpris:artUrl")),
        orMissing(length, [](std::int64_t us) { return D::real(double(us)); }),
        orMissing(int32(m, "xesam:useCount"), D::int32), textOrMissing(text(m, "xesam:url"))});
}

// Spotify is excluded because it has its own plans. `skipped` holds names whose owners timed out.
// Comparison is plain QString ordering, and the result is empty when no name qualifies.
QString MprisScriptRunner::lowestPlayerName(const QStringList &names, const QStringList &skipped)
{
    QString lowest;
    for (const QString &name : names) {
        if (!name.startsWith(s(kNamePrefix)) || name == s(kSpotifyName) || skipped.contains(name))
            continue;
        if (lowest.isEmpty() || name < lowest)
            lowest = name;
    }
    return lowest;
}

QString MprisScriptRunner::musicPlayerName() const
{
    if (m_musicPlayerName)
        return *m_musicPlayerName;
    // This is a blocking ListNames call. A fixed name from the constructor skips both the listing
    // and the unresponsive filter.
    const auto reply = BusCalls::call(
        m_bus, s(kBusService), s(kBusPath), s(kBusService), QStringLiteral("ListNames"));
    if (!reply || reply->isEmpty())
        return {};
    const auto names = BusCalls::toStringList(reply->first());
    return names ? lowestPlayerName(*names, m_unresponsive.values()) : QString();
}

void MprisScriptRunner::musicPlayerNameAsync(
    QObject *context, std::function<void(QString)> completion)
{
    // With a fixed name the completion runs at once, before this method returns.
    if (m_musicPlayerName) {
        completion(*m_musicPlayerName);
        return;
    }
    BusCalls::callAsync(m_bus, s(kBusService), s(kBusPath), s(kBusService),
        QStringLiteral("ListNames"), {}, context,
        [this, completion = std::move(completion)](
            std::optional<QVariantList> reply, const QString &) {
            const auto names = reply && !reply->isEmpty() ? BusCalls::toStringList(reply->first())
                                                          : std::nullopt;
            completion(names ? lowestPlayerName(*names, m_unresponsive.values()) : QString());
        });
}

namespace {

// What a player answered, as a map of its properties; the running check asks only the status.
std::optional<QVariantMap> propertiesFrom(const QVariantList &reply, bool statusOnly)
{
    // A Get reply holds one QDBusVariant. It is unwrapped into a one-entry map under
    // "PlaybackStatus", so `answer` reads it the same way as a GetAll map.
    if (reply.isEmpty())
        return std::nullopt;
    if (!statusOnly)
        return BusCalls::toMap(reply.first());
    if (!reply.first().canConvert<QDBusVariant>())
        return std::nullopt;
    return QVariantMap {
        {QStringLiteral("PlaybackStatus"), reply.first().value<QDBusVariant>().variant()}};
}

QVariantList propertiesArguments(bool statusOnly)
{
    if (statusOnly)
        return {s(MprisScriptRunner::kPlayerInterface), QStringLiteral("PlaybackStatus")};
    return {s(MprisScriptRunner::kPlayerInterface)};
}

} // namespace

std::optional<QVariantMap> MprisScriptRunner::playerProperties(const QString &name, bool statusOnly)
{
    if (name.isEmpty())
        return std::nullopt;
    // The well-known name is first resolved to its unique owner, because m_unresponsive is keyed
    // by owner. This lets a name whose owner has changed be asked again.
    const auto owner = BusCalls::call(
        m_bus, s(kBusService), s(kBusPath), s(kBusService), QStringLiteral("GetNameOwner"), {name});
    if (!owner || owner->isEmpty() || owner->first().typeId() != QMetaType::QString)
        return std::nullopt;
    const QString unique = owner->first().toString();
    if (m_unresponsive.contains(unique))
        return std::nullopt;
    QString error;
    const auto reply
        = BusCalls::call(m_bus, unique, s(kPath), QStringLiteral("org.freedesktop.DBus.Properties"),
            statusOnly ? QStringLiteral("Get") : QStringLiteral("GetAll"),
            propertiesArguments(statusOnly), &error);
    if (!reply) {
        // Only the error text before the first colon is passed on; the asynchronous path passes
        // its error text unchanged.
        noteFailure(name, unique, error.section(QLatin1Char(':'), 0, 0));
        return std::nullopt;
    }
    return propertiesFrom(*reply, statusOnly);
}

// Follows the same steps as playerProperties, as two chained calls that share `context`. The
// completion runs exactly once on every path that reaches a callback.
void MprisScriptRunner::playerPropertiesAsync(
    const QString &name, bool statusOnly, QObject *context, PropertiesCompletion completion)
{
    if (name.isEmpty()) {
        completion(std::nullopt);
        return;
    }
    BusCalls::callAsync(m_bus, s(kBusService), s(kBusPath), s(kBusService),
        QStringLiteral("GetNameOwner"), {name}, context,
        [this, name, statusOnly, context, completion = std::move(completion)](
            std::optional<QVariantList> owner, const QString &) mutable {
            if (!owner || owner->isEmpty() || owner->first().typeId() != QMetaType::QString) {
                completion(std::nullopt);
                return;
            }
            const QString unique = owner->first().toString();
            if (m_unresponsive.contains(unique)) {
                completion(std::nullopt);
                return;
            }
            BusCalls::callAsync(m_bus, unique, s(kPath),
                QStringLiteral("org.freedesktop.DBus.Properties"),
                statusOnly ? QStringLiteral("Get") : QStringLiteral("GetAll"),
                propertiesArguments(statusOnly), context,
                [this, name, unique, statusOnly, completion = std::move(completion)](
                    std::optional<QVariantList> reply, const QString &error) {
                    if (!reply) {
                        noteFailure(name, unique, error);
                        completion(std::nullopt);
                        return;
                    }
                    completion(propertiesFrom(*reply, statusOnly));
                });
        });
}

void MprisScriptRunner::noteFailure(
    const QString &name, const QString &owner, const QString &errorName)
{
    // Only timeouts mark an owner as unresponsive; other errors leave it to be asked again next
    // time. m_timeoutCount counts every timeout recorded.
    if (!BusCalls::isTimeout(errorName))
        return;
    m_unresponsive.insert(owner, name);
    ++m_timeoutCount;
}

void MprisScriptRunner::handleSignal(const QDBusMessage &message)
{
    if (message.member() == QLatin1String("NameOwnerChanged")) {
        const QVariantList args = message.arguments();
        if (args.isEmpty() || args[0].typeId() != QMetaType::QString)
            return;
        // The first argument is taken both as a unique key and as a well-known value, so entries
        // under that connection and entries for that player name are all dropped.
        const QString name = args[0].toString();
        // The connection is gone, or its player name passed to another one.
        m_unresponsive.remove(name);
        for (auto it = m_unresponsive.begin(); it != m_unresponsive.end();) {
            if (it.value() == name)
                it = m_unresponsive.erase(it);
            else
                ++it;
        }
        return;
    }
    // A player that sends again answers again.
    m_unresponsive.remove(message.service());
}

// Only the exact texts of the library scripts are recognised. Any other source gets a
// default-built plan.
MprisScriptRunner::Plan MprisScriptRunner::planFor(const QString &source)
{
    if (source == Library::appleMusicIsRunningScript)
        return {Player::music, true};
    if (source == Library::spotifyIsRunningScript)
        return {Player::spotify, true};
    if (source == Library::spotifyPlayerPropertiesScript
        || source == Library::spotifyCurrentTrackScript)
        return {Player::spotify, false};
    if (source == Library::appleMusicPlayerPropertiesScript
        || source == Library::appleMusicCurrentTrackScript
        || source == Library::appleMusicArtworkScript
        || source == Library::appleMusicPlayerStateScript
        || source == Library::appleMusicPlayerPositionScript
        || source == Library::appleMusicMuteScript || source == Library::appleMusicShuffleScript
        || source == Library::appleMusicAirPlayScript)
        return {Player::music, false};
    return {};
}

ScriptRunner::Result MprisScriptRunner::answer(
    const QString &source, const std::optional<QVariantMap> &player)
{
    // These are true whenever properties came back, which for a status-only plan means the Get
    // succeeded, whatever the status says.
    if (source == Library::appleMusicIsRunningScript || source == Library::spotifyIsRunningScript)
        return D::boolean(player.has_value());

    using Reply = ScriptDescriptor (*)(const QVariantMap &);
    struct LongScript
    {
        const QString &source;
        Reply reply;
    };
    const LongScript longScripts[] = {
        {Library::appleMusicPlayerPropertiesScript, &musicPlayerProperties},
        {Library::spotifyPlayerPropertiesScript, &spotifyPlayerProperties},
        {Library::appleMusicCurrentTrackScript, &musicCurrentTrack},
        {Library::spotifyCurrentTrackScript, &spotifyCurrentTrack},
    };
    for (const LongScript &script : longScripts) {
        // A player that is not there, or does not answer in time, is not running: the
        // script's bare return, an empty reply.
        if (source == script.source)
            return player ? script.reply(*player) : D();
    }

    // Unlike the long scripts above, the short ones report a missing player as an error.
    if (!player)
        return ScriptError {QStringLiteral("The music player is not running.")};
    if (source == Library::appleMusicArtworkScript) {
        const auto art = text(metadata(*player), "mpris:artUrl");
        const QUrl url = art ? QUrl(*art) : QUrl();
        // Only a file URL is read; any other artwork URL, or none at all, is an error.
        if (!url.isLocalFile())
            return ScriptError {QStringLiteral("The current track has no artwork file.")};
        QString reason;
        const auto bytes = ArtworkFetcher::readLocalFile(url.toLocalFile(), &reason);
        if (!bytes)
            return ScriptError {QStringLiteral("Unable to read the artwork file: ") + reason};
        return D::data(*bytes);
    }
    if (source == Library::appleMusicPlayerStateScript)
        return D::text(stateText(*player));
    if (source == Library::appleMusicPlayerPositionScript)
        return position(*player);
    if (source == Library::appleMusicMuteScript)
        return orMissing(
            finiteReal(*player, "Volume"), [](double v) { return D::boolean(v == 0); });
    if (source == Library::appleMusicShuffleScript)
        return orMissing(boolean(*player, "Shuffle"), D::boolean);
    return D::missingValue(); // AirPlay: no counterpart here
}

namespace {

const ScriptError kRefused {
    QStringLiteral("Refused a script that is not one of the player scripts.")};

} // namespace

ScriptRunner::Result MprisScriptRunner::run(const QString &source)
{
    const Plan plan = planFor(source);
    if (plan.player == Player::none)
        return kRefused;
    // This may block on ListNames, and playerProperties then blocks on two more calls.
    const QString name = plan.player == Player::spotify ? s(kSpotifyName) : musicPlayerName();
    return answer(source, playerProperties(name, plan.statusOnly));
}

void MprisScriptRunner::runAsync(const QString &source, QObject *context, Completion completion)
{
    const Plan plan = planFor(source);
    if (plan.player == Player::none) {
        completion(kRefused);
        return;
    }
    // Calls in flight belong to the runner's relay as well as to the caller: the answer comes
    // only while both are there.
    QPointer<QObject> guard(context);
    // `source` is copied because the answer is built after this method has returned.
    auto finish
        = [source, guard, completion = std::move(completion)](std::optional<QVariantMap> player) {
              if (guard)
                  completion(answer(source, player));
          };
    // The relay is passed as the context of every call in flight, so their callbacks end with the
    // runner; `guard` covers the caller's context separately.
    QObject *owner = m_signals.get();
    if (plan.player == Player::spotify) {
        playerPropertiesAsync(s(kSpotifyName), plan.statusOnly, owner, std::move(finish));
        return;
    }
    // The generic player needs its name before its properties, so the second call is started from
    // the name's callback.
    musicPlayerNameAsync(owner,
        [this, owner, statusOnly = plan.statusOnly, finish = std::move(finish)](
            const QString &name) mutable {
            playerPropertiesAsync(name, statusOnly, owner, std::move(finish));
        });
}

} // namespace kestrin
