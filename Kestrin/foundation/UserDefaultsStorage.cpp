/*
 * Stores colours, points, sizes and rectangles in a defaults store as data values and reads them
 * back. Colours go through archiveColor into a fixed binary record. They come back through
 * unarchiveColor, which checks each field in turn and reports the first failure as text; color and
 * setColor only log that text. Geometry is written as UTF-8 text by the Geometry helpers, and
 * nothing is written when a coordinate is not finite.
 */
#include "Kestrin/foundation/UserDefaultsStorage.h"

#include "Kestrin/foundation/Geometry.h"
#include "platform/Logger.h"
#include "platform/UserDefaults.h"

#include <QtEndian>

#include <array>
#include <bit>
#include <cmath>

namespace kestrin {

namespace {

// One logger, built on first use, is shared by every read and write here.
const platform::Logger &logger()
{
    static const platform::Logger log(QStringLiteral("UserDefaults"));
    return log;
}

// The first four bytes of every archive. Data without them is rejected before anything else is
// read.
constexpr char kMagic[4] = {'L', 'C', 'O', 'L'};

// Raw values of the colour spaces in the archive; never renumber.
enum class ArchivedSpace : quint8 { rgb = 1, hsv = 2, cmyk = 3, hsl = 4, extendedRgb = 5 };

struct SpaceInfo
{
    ArchivedSpace space;
    QColor::Spec spec;
    int components;
};

// The component count fixes the archive length at 6 header bytes plus 8 per double. RGB is 6 + 8 ×
// 4 = 38 bytes and CMYK is 6 + 8 × 5 = 46.
constexpr std::array<SpaceInfo, 5> kSpaces {{
    {ArchivedSpace::rgb, QColor::Rgb, 3},
    {ArchivedSpace::hsv, QColor::Hsv, 3},
    {ArchivedSpace::cmyk, QColor::Cmyk, 4},
    {ArchivedSpace::hsl, QColor::Hsl, 3},
    {ArchivedSpace::extendedRgb, QColor::ExtendedRgb, 3},
}};

// Returns null for any spec not in the table, including the spec of an invalid colour, which
// archiveColor treats as failure.
const SpaceInfo *infoForSpec(QColor::Spec spec)
{
    for (const auto &info : kSpaces)
        if (info.spec == spec)
            return &info;
    return nullptr;
}

const SpaceInfo *infoForRaw(quint8 raw)
{
    for (const auto &info : kSpaces)
        if (quint8(info.space) == raw)
            return &info;
    return nullptr;
}

// Magic (4 bytes), version (1) and space (1).
constexpr int kHeaderBytes = 6;

bool unitRange(double v)
{
    return v >= 0.0 && v <= 1.0;
}

// Hue is −1 for achromatic colours, otherwise within 0…1.
bool hueRange(double v)
{
    return v == -1.0 || unitRange(v);
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

std::optional<QByteArray> storedData(const platform::UserDefaults &defaults, const QString &key)
{
    return defaults.data(key);
}

} // namespace

QByteArray UserDefaultsStorage::archiveColor(const QColor &color, QString *error)
{
    const SpaceInfo *info = color.isValid() ? infoForSpec(color.spec()) : nullptr;
    if (!info) {
        setError(
            error, QStringLiteral("The colour could not be archived because it is not valid."));
        return {};
    }
    // Sized for CMYK. The three-component spaces leave the fourth slot unused, and it is never
    // written.
    float c[4] = {0, 0, 0, 0};
    float alpha = 0;
    // Each branch reads the components in the colour's own spec, so an HSV colour is archived as
    // HSV. Extended RGB shares the RGB getter, and its values may lie outside 0…1.
    switch (info->spec) {
    case QColor::Rgb:
    case QColor::ExtendedRgb:
        color.getRgbF(&c[0], &c[1], &c[2], &alpha);
        break;
    case QColor::Hsv:
        color.getHsvF(&c[0], &c[1], &c[2], &alpha);
        break;
    case QColor::Hsl:
        color.getHslF(&c[0], &c[1], &c[2], &alpha);
        break;
    case QColor::Cmyk:
        color.getCmykF(&c[0], &c[1], &c[2], &c[3], &alpha);
        break;
    default:
        break;
    }
    QByteArray out;
    out.reserve(kHeaderBytes + 8 * (1 + info->components));
    out.append(kMagic, 4);
    out.append(char(kColorArchiveVersion));
    out.append(char(info->space));
    // Writes the double's bit pattern big-endian, so the bytes are the same on any host. The
    // floats read above widen to double exactly.
    auto put = [&out](double v) {
        char bytes[8];
        qToBigEndian(std::bit_cast<quint64>(v), bytes);
        out.append(bytes, 8);
    };
    put(alpha);
    for (int i = 0; i < info->components; ++i)
        put(c[i]);
    return out;
}

std::optional<QColor> UserDefaultsStorage::unarchiveColor(const QByteArray &data, QString *error)
{
    // Sets the message from a reason and returns the empty result, so each failed check below ends
    // in one line.
    const auto unreadable = [error](const char *why) -> std::optional<QColor> {
        setError(error,
            QStringLiteral("The colour could not be read because ") + QString::fromLatin1(why)
                + QLatin1Char('.'));
        return std::nullopt;
    };
    // The checks run in a fixed order, so the message names the first problem: shape and magic,
    // then version, space, exact length, finiteness and range.
    if (data.size() < kHeaderBytes || !data.startsWith(QByteArray(kMagic, 4)))
        return unreadable("the data is not a colour archive");
    if (quint8(data[4]) != kColorArchiveVersion)
        return unreadable("the archive version is unknown");
    const SpaceInfo *info = infoForRaw(quint8(data[5]));
    if (!info)
        return unreadable("the colour space is unknown");
    // The length must match exactly, so trailing bytes are as unreadable as missing ones.
    if (data.size() != kHeaderBytes + 8 * (1 + info->components))
        return unreadable("the archive has the wrong length");
    double v[5];
    for (int i = 0; i <= info->components; ++i) {
        v[i] = std::bit_cast<double>(
            qFromBigEndian<quint64>(data.constData() + kHeaderBytes + 8 * i));
        // Rejects NaN and infinities before any range check.
        if (!std::isfinite(v[i]))
            return unreadable("a component is not a finite number");
    }
    const double alpha = v[0];
    const double *c = v + 1;
    if (!unitRange(alpha))
        return unreadable("a component is out of range");
    QColor color;
    switch (info->spec) {
    case QColor::Rgb:
        if (!unitRange(c[0]) || !unitRange(c[1]) || !unitRange(c[2]))
            return unreadable("a component is out of range");
        color.setRgbF(c[0], c[1], c[2], alpha);
        break;
    case QColor::ExtendedRgb: {
        // Extended RGB may hold negative and above-one values, and only magnitudes beyond the
        // half-float range are refused. For example, 1.5 passes and 70000 fails.
        constexpr double kHalfMax = 65504.0; // largest finite half-precision value
        for (int i = 0; i < 3; ++i)
            if (std::fabs(c[i]) > kHalfMax)
                return unreadable("a component is out of range");
        // Straight into the half floats: fromRgbF() keeps an in-range colour as 16-bit integers,
        // and that detour moved the components a little on every read and write.
        color = QColor::fromRgbF(0, 0, 0).toExtendedRgb();
        color.setRedF(float(c[0]));
        color.setGreenF(float(c[1]));
        color.setBlueF(float(c[2]));
        color.setAlphaF(float(alpha));
        break;
    }
    case QColor::Hsv:
        // Hue may be -1 for an achromatic colour. Saturation and value must lie in 0…1.
        if (!hueRange(c[0]) || !unitRange(c[1]) || !unitRange(c[2]))
            return unreadable("a component is out of range");
        color.setHsvF(c[0], c[1], c[2], alpha);
        break;
    case QColor::Hsl:
        if (!hueRange(c[0]) || !unitRange(c[1]) || !unitRange(c[2]))
            return unreadable("a component is out of range");
        color.setHslF(c[0], c[1], c[2], alpha);
        break;
    case QColor::Cmyk:
        if (!unitRange(c[0]) || !unitRange(c[1]) || !unitRange(c[2]) || !unitRange(c[3]))
            return unreadable("a component is out of range");
        color.setCmykF(c[0], c[1], c[2], c[3], alpha);
        break;
    default:
        break;
    }
    // A final guard: a colour that is still invalid after its setter is refused rather than
    // returned.
    if (!color.isValid())
        return unreadable("the components make no colour");
    return color;
}

// A missing key reads as absent without logging. Stored data that fails to parse also reads as
// absent, with one debug line giving the reason.
std::optional<QColor> UserDefaultsStorage::color(
    const platform::UserDefaults &defaults, const QString &key)
{
    const auto data = storedData(defaults, key);
    if (!data)
        return std::nullopt;
    QString error;
    auto color = unarchiveColor(*data, &error);
    if (!color)
        logger().debug("%s", error);
    return color;
}

void UserDefaultsStorage::setColor(
    platform::UserDefaults &defaults, const QColor &color, const QString &key)
{
    QString error;
    const QByteArray archive = archiveColor(color, &error);
    // A real archive has at least 38 bytes, so an empty result from archiveColor means failure.
    if (archive.isEmpty()) {
        logger().debug("%s", error);
        return;
    }
    defaults.set(key, archive);
}

namespace {

// Non-finite values have no text form that reads back: store nothing, keep the previous value.
template<typename T, typename ToText>
void setGeometry(platform::UserDefaults &defaults, const T &value, bool finite, const QString &key,
    ToText toText)
{
    // Each caller works out the finite flag, because each type has different values to check.
    if (!finite)
        return;
    defaults.set(key, toText(value).toUtf8());
}

// The return type follows the parser, so one helper serves points, sizes and rectangles.
template<typename FromText>
auto geometry(const platform::UserDefaults &defaults, const QString &key, FromText fromText)
    -> std::optional<decltype(fromText(QString()))>
{
    const auto data = storedData(defaults, key);
    if (!data)
        return std::nullopt;
    // Invalid UTF-8 becomes U+FFFD; the lenient reader makes what it can of the rest.
    return fromText(QString::fromUtf8(*data));
}

bool finite(double a, double b)
{
    return std::isfinite(a) && std::isfinite(b);
}

} // namespace

std::optional<QPointF> UserDefaultsStorage::point(
    const platform::UserDefaults &defaults, const QString &key)
{
    return geometry(defaults, key, Geometry::pointFromText);
}

void UserDefaultsStorage::setPoint(
    platform::UserDefaults &defaults, QPointF point, const QString &key)
{
    setGeometry(defaults, point, finite(point.x(), point.y()), key, Geometry::pointText);
}

std::optional<QSizeF> UserDefaultsStorage::size(
    const platform::UserDefaults &defaults, const QString &key)
{
    return geometry(defaults, key, Geometry::sizeFromText);
}

void UserDefaultsStorage::setSize(platform::UserDefaults &defaults, QSizeF size, const QString &key)
{
    setGeometry(defaults, size, finite(size.width(), size.height()), key, Geometry::sizeText);
}

std::optional<QRectF> UserDefaultsStorage::rect(
    const platform::UserDefaults &defaults, const QString &key)
{
    return geometry(defaults, key, Geometry::rectFromText);
}

void UserDefaultsStorage::setRect(platform::UserDefaults &defaults, QRectF rect, const QString &key)
{
    // A rectangle is stored only when all four of its origin and size values are finite.
    setGeometry(defaults, rect, finite(rect.x(), rect.y()) && finite(rect.width(), rect.height()),
        key, Geometry::rectText);
}

} // namespace kestrin
