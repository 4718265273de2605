// The property maps the monitors read from the power daemon, media players and the Bluetooth
// daemon, built from the fuzzer's bytes as the bus would hand them over (the QDBusArgument step
// and its signature checks are left to the private-bus tests). Every decoder gives well-formed
// values: only the documented kinds, finite numbers in their ranges, texts of the known shapes.
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/PowerSourceInfoChecks.h"

#include "Kestrin/monitors/BluetoothDeviceMonitor.h"
#include "Kestrin/monitors/GenericMusicPlayerProperties.h"
#include "Kestrin/monitors/GenericMusicTrackDescription.h"
#include "Kestrin/monitors/MprisScriptRunner.h"
#include "Kestrin/monitors/PowerSourceInfoProvider.h"
#include "Kestrin/monitors/SinglePowerSourceInfo.h"

#include <QDBusObjectPath>
#include <QRegularExpression>

#include <cmath>
#include <cstring>

namespace {

using kestrin::BluetoothDeviceMonitor;
using kestrin::GenericMusicPlayerProperties;
using kestrin::GenericMusicTrackDescription;
using kestrin::MprisScriptRunner;
using kestrin::PowerSourceInfoProvider;
using kestrin::SinglePowerSourceInfo;

// The keys the decoders look for; a byte past the table reads a key of the input's own.
const char *const kKeys[] = {"Type", "PowerSupply", "Model", "NativePath", "Serial", "IsPresent",
    "State", "TimeToEmpty", "TimeToFull", "Voltage", "Percentage", "PlaybackStatus", "Position",
    "Volume", "Shuffle", "LoopStatus", "Metadata", "mpris:trackid", "xesam:title", "xesam:artist",
    "xesam:albumArtist", "xesam:album", "mpris:length", "xesam:contentCreated", "xesam:userRating",
    "xesam:audioBPM", "mpris:artUrl", "xesam:useCount", "xesam:url", "Paired", "Address", "Alias",
    "Connected"};
// 33 keys, so key() turns selector bytes 0 to 32 into a table key and any higher byte into a text
// key read from the input.
constexpr int kKeyCount = int(sizeof kKeys / sizeof *kKeys);

// Hands out typed values from the input in order. Once the bytes run out, every read gives zero or
// an empty value, so even an empty input builds a finite map. It keeps a reference to the bytes,
// so they must outlive it.
class Bytes
{
public:
    explicit Bytes(const QByteArray &data) : m_data(data) { }

    // Past the end this returns 0 without moving the position, so count and selector bytes read
    // there pick the zero case.
    quint8 u8() { return m_pos < m_data.size() ? quint8(m_data[m_pos++]) : 0; }
    template<typename T>
    T raw()
    {
        // The next sizeof(T) bytes, or what is left of them, are copied into a zeroed buffer, so a
        // cut-off value keeps its missing bytes zero. Copying rather than casting the pointer
        // avoids an unaligned read.
        char buffer[sizeof(T)] = {};
        const qsizetype n = std::min<qsizetype>(qsizetype(sizeof(T)), m_data.size() - m_pos);
        if (n > 0)
            std::memcpy(buffer, m_data.constData() + m_pos, std::size_t(n));
        m_pos += std::max<qsizetype>(n, 0);
        T value;
        std::memcpy(&value, buffer, sizeof(T));
        return value;
    }
    QByteArray bytes()
    {
        // The length is one byte mod 48, capped by what remains. A length byte of 100 with 10
        // bytes left gives 100 % 48 = 4 bytes.
        const qsizetype n
            = std::min<qsizetype>(u8() % 48, std::max<qsizetype>(0, m_data.size() - m_pos));
        const QByteArray out = m_data.mid(m_pos, n);
        m_pos += n;
        return out;
    }
    QString text() { return QString::fromUtf8(bytes()); }
    QString key()
    {
        // A text key may be empty or may repeat a table key.
        const quint8 k = u8();
        return k < kKeyCount ? QString::fromLatin1(kKeys[k]) : text();
    }

    QVariant value(int depth)
    {
        // The selector is one byte mod 16, and cases 6 and 7 both give text. Maps (14) and lists
        // (15) only nest while depth > 0, so map(2) nests at most three levels.
        switch (u8() % 16) {
        case 0:
            return bool(u8() & 1);
        case 1:
            return raw<qint32>();
        case 2:
            return raw<quint32>();
        case 3:
            return qint64(raw<qint64>());
        case 4:
            return quint64(raw<quint64>());
        case 5:
            return raw<double>();
        case 6:
        case 7:
            return text();
        case 8: {
            // An invalid path would only be refused (with a warning) by the constructor.
            static const QRegularExpression valid(
                QStringLiteral("^/([A-Za-z0-9_]+(/[A-Za-z0-9_]+)*)?$"));
            // A text that is not a well-formed object path becomes "/", so this case still carries
            // an object path.
            const QString path = text();
            return QVariant::fromValue(
                QDBusObjectPath(valid.match(path).hasMatch() ? path : QStringLiteral("/")));
        }
        case 9: {
            QStringList list;
            for (int n = u8() % 4; n > 0; --n)
                list << text();
            return list;
        }
        case 10:
            return bytes();
        case 11:
            // Wrapped as uchar, not int, so a decoder that checks typeId sees the bus byte type.
            // The same goes for the 16-bit cases below.
            return QVariant::fromValue(uchar(u8()));
        case 12:
            return QVariant::fromValue(raw<qint16>());
        case 13:
            return QVariant::fromValue(raw<quint16>());
        case 14:
            // At depth 0 this is an invalid QVariant, which is neither a number nor a text.
            return depth > 0 ? QVariant(map(depth - 1)) : QVariant();
        default: {
            QVariantList list;
            // At depth 0 the count byte is still read, but the list stays empty.
            for (int n = u8() % 4; n > 0 && depth > 0; --n)
                list << value(depth - 1);
            return list;
        }
        }
    }

    QVariantMap map(int depth)
    {
        QVariantMap m;
        // Up to 23 entries. A repeated key overwrites the earlier value, so the map can end up
        // smaller.
        for (int n = u8() % 24; n > 0; --n) {
            const QString k = key();
            m.insert(k, value(depth));
        }
        return m;
    }

private:
    const QByteArray &m_data;
    qsizetype m_pos = 0;
};

bool isTrue(const QVariant &v)
{
    // Only a real bool true counts; an int 1 or the text "true" does not. This is the reference
    // the decoders are held to for Paired and PowerSupply.
    return v.typeId() == QMetaType::Bool && v.toBool();
}

bool finiteIn(double v, double low, double high)
{
    // An inclusive range test that also turns away NaN and infinities.
    return std::isfinite(v) && v >= low && v <= high;
}

void checkPower(const QVariantMap &p)
{
    const auto d = PowerSourceInfoProvider::describeDevice(p);
    if (!d)
        return;
    // Whenever the decoder accepts a device, its map must have had Type as an unsigned int and
    // PowerSupply as bool true.
    FUZZ_CHECK(p.value(QStringLiteral("Type")).typeId() == QMetaType::UInt);
    FUZZ_CHECK(isTrue(p.value(QStringLiteral("PowerSupply"))));
    lumaro::fuzz::checkPowerSourceInfo(SinglePowerSourceInfo(*d));
}

void checkPlayerState(const GenericMusicPlayerProperties &p)
{
    if (p.position)
        FUZZ_CHECK(std::isfinite(*p.position));
    static const QStringList states {QStringLiteral("playing"), QStringLiteral("paused"),
        QStringLiteral("stopped"), QStringLiteral("unknown")};
    // Each reply must yield a raw state that is one of these four words, whatever the map held.
    FUZZ_CHECK(p.playerStateRawValue && states.contains(*p.playerStateRawValue));
    FUZZ_CHECK(!GenericMusicPlayerProperties::systemImageName(p.playerState()).isEmpty());
}

void checkMpris(const QVariantMap &p)
{
    // Each query builds a reply of fixed length from any map: 5 items for player state, 11 for a
    // Music track, 9 for a Spotify track.
    const auto musicState = MprisScriptRunner::musicPlayerProperties(p);
    FUZZ_CHECK(musicState.numberOfItems() == 5);
    checkPlayerState(GenericMusicPlayerProperties::fromAppleMusicReply(musicState));
    const auto spotifyState = MprisScriptRunner::spotifyPlayerProperties(p);
    FUZZ_CHECK(spotifyState.numberOfItems() == 5);
    // Index 3 of the Spotify reply is the volume. When it is present, it is never negative.
    if (const auto volume = spotifyState.int32At(3))
        FUZZ_CHECK(*volume >= 0);
    checkPlayerState(GenericMusicPlayerProperties::fromSpotifyReply(spotifyState));

    const auto musicTrack = MprisScriptRunner::musicCurrentTrack(p);
    FUZZ_CHECK(musicTrack.numberOfItems() == 11);
    const auto music = GenericMusicTrackDescription::fromAppleMusicReply(musicTrack);
    // Time and duration are present together or not at all.
    FUZZ_CHECK(music.time.has_value() == music.duration.has_value());
    if (music.duration)
        FUZZ_CHECK(finiteIn(*music.duration, 0, 1e13));
    if (music.time) {
        // The track time reads as "3:07" or "1:02:03": any number of leading digits, then
        // two-digit fields.
        static const QRegularExpression shape(QStringLiteral("^\\d+:\\d\\d(:\\d\\d)?$"));
        FUZZ_CHECK_MSG(shape.match(*music.time).hasMatch(), *music.time);
    }
    if (music.rating)
        FUZZ_CHECK(*music.rating >= 0 && *music.rating <= 100);

    const auto spotifyTrack = MprisScriptRunner::spotifyCurrentTrack(p);
    FUZZ_CHECK(spotifyTrack.numberOfItems() == 9);
    const auto spotify = GenericMusicTrackDescription::fromSpotifyReply(spotifyTrack);
    if (spotify.duration)
        FUZZ_CHECK(std::isfinite(*spotify.duration) && *spotify.duration >= 0);
}

// Reads the object tree from the bytes left after the property map. It has up to 5 objects with up
// to 2 interfaces each. Selector 0 picks the device interface, 1 the battery interface, and any
// other byte a text name. Each interface gets a flat map (depth 0).
void checkBluetooth(Bytes &bytes)
{
    static const char *const kInterfaces[]
        = {BluetoothDeviceMonitor::kDeviceInterface, BluetoothDeviceMonitor::kBatteryInterface};
    BluetoothDeviceMonitor::ObjectTree tree;
    for (int n = bytes.u8() % 6; n > 0; --n) {
        const QString path = bytes.text();
        QMap<QString, QVariantMap> interfaces;
        for (int i = bytes.u8() % 3; i > 0; --i) {
            const quint8 which = bytes.u8();
            interfaces.insert(
                which < 2 ? QString::fromLatin1(kInterfaces[which]) : bytes.text(), bytes.map(0));
        }
        // A repeated path replaces the earlier object.
        tree.objects.insert(path, interfaces);
    }

    // The expected count: objects that have the device interface with Paired as bool true.
    qsizetype paired = 0;
    for (const auto &interfaces : tree.objects) {
        const QVariantMap device = interfaces.value(QString::fromLatin1(kInterfaces[0]));
        paired += interfaces.contains(QString::fromLatin1(kInterfaces[0]))
            && isTrue(device.value(QStringLiteral("Paired")));
    }
    const auto devices = BluetoothDeviceMonitor::pairedDevices(tree);
    FUZZ_CHECK(qsizetype(devices.size()) == paired);
    for (const auto &device : devices) {
        FUZZ_CHECK(tree.objects.contains(device.objectPath));
        const QVariantMap properties
            = tree.objects.value(device.objectPath).value(QString::fromLatin1(kInterfaces[0]));
        const QVariant address = properties.value(QStringLiteral("Address"));
        // The address is the Address property when it is a string; otherwise it is empty.
        FUZZ_CHECK(device.addressString
            == (address.typeId() == QMetaType::QString ? address.toString() : QString()));
    }

    const auto levels = BluetoothDeviceMonitor::levels(tree);
    // At most one level per object, each with a finite percentage and some text.
    FUZZ_CHECK(qsizetype(levels.size()) <= tree.objects.size());
    for (const auto &level : levels) {
        FUZZ_CHECK(std::isfinite(level.batteryPercentage()));
        FUZZ_CHECK(!level.batteryPercentageText().isEmpty());
    }
}

} // namespace

LUMARO_FUZZ_TARGET(monitor_replies)
{
    Bytes bytes(input);
    // One map, nesting up to depth 2, is fed to both the power and the MPRIS decoders. The
    // Bluetooth tree then takes whatever bytes remain.
    const QVariantMap properties = bytes.map(2);
    checkPower(properties);
    checkMpris(properties);
    checkBluetooth(bytes);
}
