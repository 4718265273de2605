#include "Kestrin/monitors/MprisScriptRunner.h"

#include "Kestrin/monitors/ArtworkFetcher.h"
#include "Kestrin/monitors/BusCalls.h"
#include "Kestrin/monitors/SinglePowerSourceInfo.h"

#include <QDBusObjectPath>
#include <QDateTime>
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
    const auto us = integer(player, "Position");
    return orMissing(us, [](std::int64_t v) { return D::real(double(v) / 1e6); });
}

QVariantMap metadata(const QVariantMap &player)
{
    return BusCalls::toMap(player.value(QStringLiteral("Metadata"))).value_or(QVariantMap());
}

D trackId(const QVariantMap &m)
{
    const QVariant v = m.value(QStringLiteral("mpris:trackid"));
    if (v.canConvert<QDBusObjectPath>() && v.userType() == qMetaTypeId<QDBusObjectPath>())
        return D::text(v.value<QDBusObjectPath>().path());
    if (v.typeId() == QMetaType::QString)
        return D::text(v.toString());
    return D::missingValue();
}

D joined(const QVariantMap &m, const char *key)
{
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
}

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

ScriptDescriptor MprisScriptRunner::musicPlayerProperties(const QVariantMap &player)
{
    const auto volume = finiteReal(player, "Volume");
    return D::list({position(player), D::text(stateText(player)),
        orMissing(volume, [](double v) { return D::boolean(v == 0); }),
        orMissing(boolean(player, "Shuffle"), D::boolean), D::missingValue()});
}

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

QString MprisScriptRunner::musicPlayerName() const
{
    if (m_musicPlayerName)
        return *m_musicPlayerName;
    const auto reply = BusCalls::call(m_bus, QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("ListNames"));
    if (!reply || reply->isEmpty())
        return {};
    const auto names = BusCalls::toStringList(reply->first());
    if (!names)
        return {};
    QString lowest;
    for (const QString &name : *names) {
        if (!name.startsWith(s(kNamePrefix)) || name == s(kSpotifyName))
            continue;
        if (lowest.isEmpty() || name < lowest)
            lowest = name;
    }
    return lowest;
}

bool MprisScriptRunner::isRunning(const QString &name) const
{
    if (name.isEmpty() || !BusCalls::hasOwner(m_bus, name))
        return false;
    return BusCalls::property(
        m_bus, name, s(kPath), s(kPlayerInterface), QStringLiteral("PlaybackStatus"))
        .has_value();
}

std::optional<QVariantMap> MprisScriptRunner::playerProperties(const QString &name) const
{
    if (name.isEmpty() || !BusCalls::hasOwner(m_bus, name))
        return std::nullopt;
    return BusCalls::allProperties(m_bus, name, s(kPath), s(kPlayerInterface));
}

std::variant<ScriptDescriptor, ScriptError> MprisScriptRunner::musicArtwork()
{
    const auto player = playerProperties(musicPlayerName());
    if (!player)
        return ScriptError {QStringLiteral("The music player is not running.")};
    const auto art = text(metadata(*player), "mpris:artUrl");
    const QUrl url = art ? QUrl(*art) : QUrl();
    if (!url.isLocalFile())
        return ScriptError {QStringLiteral("The current track has no artwork file.")};
    QString reason;
    const auto bytes = ArtworkFetcher::readLocalFile(url.toLocalFile(), &reason);
    if (!bytes)
        return ScriptError {QStringLiteral("Unable to read the artwork file: ") + reason};
    return D::data(*bytes);
}

std::variant<ScriptDescriptor, ScriptError> MprisScriptRunner::single(const QString &source)
{
    const auto player = playerProperties(musicPlayerName());
    if (!player)
        return ScriptError {QStringLiteral("The music player is not running.")};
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

std::variant<ScriptDescriptor, ScriptError> MprisScriptRunner::run(const QString &source)
{
    if (source == Library::appleMusicIsRunningScript)
        return D::boolean(isRunning(musicPlayerName()));
    if (source == Library::spotifyIsRunningScript)
        return D::boolean(isRunning(s(kSpotifyName)));

    using Reply = ScriptDescriptor (*)(const QVariantMap &);
    struct LongScript
    {
        const QString &source;
        bool spotify;
        Reply reply;
    };
    const LongScript longScripts[] = {
        {Library::appleMusicPlayerPropertiesScript, false, &musicPlayerProperties},
        {Library::spotifyPlayerPropertiesScript, true, &spotifyPlayerProperties},
        {Library::appleMusicCurrentTrackScript, false, &musicCurrentTrack},
        {Library::spotifyCurrentTrackScript, true, &spotifyCurrentTrack},
    };
    for (const LongScript &script : longScripts) {
        if (source != script.source)
            continue;
        // A player that is not there, or does not answer in time, is not running: the
        // script's bare return, an empty reply.
        const auto player = playerProperties(script.spotify ? s(kSpotifyName) : musicPlayerName());
        return player ? script.reply(*player) : D();
    }

    if (source == Library::appleMusicArtworkScript)
        return musicArtwork();
    if (source == Library::appleMusicPlayerStateScript
        || source == Library::appleMusicPlayerPositionScript
        || source == Library::appleMusicMuteScript || source == Library::appleMusicShuffleScript
        || source == Library::appleMusicAirPlayScript)
        return single(source);
    return ScriptError {QStringLiteral("Refused a script that is not one of the player scripts.")};
}

} // namespace kestrin
