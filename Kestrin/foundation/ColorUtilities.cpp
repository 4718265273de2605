/*
 * Converts colours between hex strings, component values, HSL measures and archived bytes, and
 * picks random system colours. Component inputs are clamped to 0–1, and values that are not finite
 * become 0, so each conversion yields a valid QColor. Archiving is handed to UserDefaultsStorage;
 * a failure is logged at debug level and returned as an empty result.
 */
#include "Kestrin/foundation/ColorUtilities.h"

#include "Kestrin/foundation/ColorAppearance.h"
#include "Kestrin/foundation/NamedColor.h"
#include "Kestrin/foundation/UserDefaultsStorage.h"

#include "platform/Logger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <cmath>
#include <limits>

namespace kestrin {

namespace {

const platform::Logger &log()
{
    static const platform::Logger logger(QStringLiteral("NSColor Extension"));
    return logger;
}

int hexDigit(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

// Maps 0–1 to 0–255 by rounding: 0.5 gives 128, values outside the range end at 0 or 255, and NaN
// or infinity gives 0.
int channel(double v)
{
    if (!std::isfinite(v))
        return 0;
    return int(std::clamp(std::lround(v * 255.0), 0L, 255L));
}

} // namespace

QColor ColorUtilities::fromHex(const QString &hex)
{
    qsizetype i = 0;
    while (i < hex.size() && hex.at(i).isSpace())
        ++i;
    // A 0x prefix is skipped only when a hex digit follows it, so "0x" on its own reads as the
    // digit 0.
    if (i + 1 < hex.size() && hex.at(i) == QLatin1Char('0')
        && (hex.at(i + 1) == QLatin1Char('x') || hex.at(i + 1) == QLatin1Char('X'))
        && i + 2 < hex.size() && hexDigit(hex.at(i + 2)) >= 0)
        i += 2;
    // An overlong number saturates instead of wrapping around.
    quint64 value = 0;
    bool overflow = false;
    // Reading stops at the first character that is not a hex digit, so "ff8000zz" gives (255, 128,
    // 0) and a leading "#" gives black.
    for (; i < hex.size(); ++i) {
        const int d = hexDigit(hex.at(i));
        if (d < 0)
            break;
        // Once the value exceeds max>>4, shifting by four would drop its top bits, so a
        // seventeenth significant digit marks overflow.
        if (value > (std::numeric_limits<quint64>::max() >> 4))
            overflow = true;
        value = (value << 4) | quint64(d);
    }
    if (overflow)
        value = std::numeric_limits<quint64>::max();
    // Only the low 24 bits are used: "1FF8000" gives (255, 128, 0), and a saturated value gives
    // white.
    const auto v = quint32(value & 0xffffffffu);
    return QColor::fromRgb(int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff));
}

QColor ColorUtilities::fromRgb(double red, double green, double blue)
{
    auto c = [](double v) { return float(std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0); };
    return QColor::fromRgbF(c(red), c(green), c(blue), 1.0f);
}

QColor ColorUtilities::fromHsb(double hue, double saturation, double brightness)
{
    auto c = [](double v) { return float(std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0); };
    return QColor::fromHsvF(c(hue), c(saturation), c(brightness), 1.0f);
}

QString ColorUtilities::hexString(const QColor &color)
{
    const QColor rgb = color.toRgb();
    // Six uppercase digits with no prefix; alpha is dropped.
    return QString::asprintf(
        "%02X%02X%02X", channel(rgb.redF()), channel(rgb.greenF()), channel(rgb.blueF()));
}

double ColorUtilities::hslLightness(const QColor &color)
{
    const QColor hsv = color.toHsv();
    const double s = hsv.hsvSaturationF();
    const double b = hsv.valueF();
    // L = V·(2 − S)/2: pure red (S = 1, V = 1) gives 0.5, and white gives 1.0.
    return (2.0 - s) * b * 0.5;
}

double ColorUtilities::hslSaturation(const QColor &color)
{
    const QColor hsv = color.toHsv();
    const double s = hsv.hsvSaturationF();
    const double b = hsv.valueF();
    const double l = hslLightness(color);
    // White has L = 1 and would divide by zero in the second branch.
    if (l >= 1.0)
        return 0.0;
    const double result = l < 0.5 ? s * b / (2.0 * l) : s * b / (2.0 - 2.0 * l);
    // Black gives 0/0 in the first branch, which is mapped to 0. Red has L = 0.5, takes the second
    // branch and gives 1·1/(2 − 1) = 1.
    return std::isnan(result) ? 0.0 : result;
}

// One archive format for every stored colour: the one the defaults storage reads.
std::optional<QByteArray> ColorUtilities::archivedData(const QColor &color)
{
    QString error;
    QByteArray data = UserDefaultsStorage::archiveColor(color, &error);
    // An empty result is how the storage reports failure; the error text is only logged.
    if (data.isEmpty()) {
        log().debug("%s", error);
        return std::nullopt;
    }
    return data;
}

std::optional<QColor> ColorUtilities::unarchived(const QByteArray &data)
{
    QString error;
    auto color = UserDefaultsStorage::unarchiveColor(data, &error);
    if (!color)
        log().debug("%s", error);
    return color;
}

QColor ColorUtilities::randomSystemColor()
{
    static const char *names[] = {"systemGrayColor", "systemRedColor", "systemYellowColor",
        "systemBlueColor", "systemGreenColor", "systemIndigoColor", "systemPinkColor"};
    // bounded(n) returns 0 to n−1, so every name can be chosen and the index never runs past the
    // array.
    const auto index = QRandomGenerator::global()->bounded(quint32(std::size(names)));
    // Resolved here, so the returned QColor is fixed and does not follow later appearance changes.
    return DynamicColor::named(QLatin1String(names[index])).resolve();
}

} // namespace kestrin
