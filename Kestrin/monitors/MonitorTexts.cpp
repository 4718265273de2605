#include "Kestrin/monitors/MonitorTexts.h"

#include <QLocale>

#include <cfenv>
#include <cmath>

namespace kestrin {

namespace {

// A number with at most `digits` decimals, trailing zeros (and a bare decimal point) dropped.
QString trimmedNumber(const QLocale &locale, double value, int digits)
{
    QString text = locale.toString(value, 'f', digits);
    if (digits == 0)
        return text;
    const QString point = locale.decimalPoint();
    const qsizetype at = text.lastIndexOf(point);
    if (at < 0)
        return text;
    qsizetype end = text.size();
    while (end > at + point.size() && text[end - 1] == locale.zeroDigit()[0])
        --end;
    if (end == at + point.size())
        end = at;
    text.truncate(end);
    return text;
}

double roundTo(double value, int digits)
{
    const double scale = std::pow(10.0, digits);
    return std::round(value * scale) / scale;
}

} // namespace

QString MonitorTexts::percent(float fraction)
{
    const float product = fraction * 100.0f;
    // Past what a long holds the rounding is undefined: such a figure is as meaningless as an
    // infinite one.
    constexpr float kLimit = 9.2e18f;
    if (!std::isfinite(product) || product >= kLimit || product <= -kLimit)
        return QStringLiteral("0");
    return QString::number(std::lround(product));
}

QString MonitorTexts::byteCount(std::int64_t bytes, ByteUnits units, bool allowsNonnumeric)
{
    // Units past exabytes are never reached by a 64-bit count: exabytes stand in for them.
    constexpr ByteUnits kKnown = (useEB << 1) - 1;
    if (units & useAll & ~kKnown)
        units |= useEB;
    units &= kKnown;
    if (units == 0)
        units = kKnown;
    // The magnitude as a double; the sign is put back in front of the figure.
    const bool negative = bytes < 0;
    const double magnitude = negative ? -double(bytes) : double(bytes);

    // Largest allowed unit the count reaches, else the smallest allowed one.
    std::size_t chosen = kByteUnits.size();
    std::size_t smallest = kByteUnits.size();
    double scale = 1;
    for (std::size_t i = 0; i < kByteUnits.size(); ++i, scale *= 1000) {
        if (!(units & kByteUnits[i].unit))
            continue;
        if (smallest == kByteUnits.size())
            smallest = i;
        if (magnitude >= scale)
            chosen = i;
    }
    if (chosen == kByteUnits.size())
        chosen = smallest;

    auto valueIn = [&](std::size_t i) { return magnitude / std::pow(1000.0, double(i)); };
    double value = roundTo(valueIn(chosen), kByteUnits[chosen].fractionDigits);
    if (value >= 1000) {
        for (std::size_t next = chosen + 1; next < kByteUnits.size(); ++next) {
            if (units & kByteUnits[next].unit) {
                chosen = next;
                value = roundTo(valueIn(chosen), kByteUnits[chosen].fractionDigits);
                break;
            }
        }
    }

    const ByteUnitInfo &unit = kByteUnits[chosen];
    const QString unitName = QString::fromLatin1(unit.name.data(), qsizetype(unit.name.size()));
    if (bytes == 0 && allowsNonnumeric) {
        // Zero is written as a word, in kilobytes where bytes are allowed too.
        const QString name = unit.unit == useBytes ? QStringLiteral("KB") : unitName;
        return QStringLiteral("Zero ") + name;
    }
    const QLocale locale;
    QString figure = trimmedNumber(locale, value, unit.fractionDigits);
    if (negative && value != 0)
        figure.prepend(locale.negativeSign());
    if (unit.unit == useBytes && value == 1)
        return figure + QStringLiteral(" byte");
    return figure + QLatin1Char(' ') + unitName;
}

std::optional<QString> MonitorTexts::decimalGigabytes(std::int64_t bytes)
{
    const float gigabytes = float(bytes) / 1000.0f / 1000.0f / 1000.0f;
    if (!std::isfinite(gigabytes))
        return std::nullopt;
    // nearbyint rounds halves to even in the default rounding mode.
    const double rounded = std::nearbyint(double(gigabytes));
    return QLocale().toString(rounded, 'f', 0);
}

std::optional<QString> MonitorTexts::hoursMinutes(std::int64_t seconds)
{
    if (seconds < 60)
        return std::nullopt;
    const std::int64_t minutes = seconds / 60;
    const std::int64_t hours = minutes / 60;
    const std::int64_t rest = minutes % 60;
    const QLocale locale;
    if (hours == 0)
        return locale.toString(qlonglong(rest)) + QLatin1Char('m');
    QString text = locale.toString(qlonglong(hours)) + QLatin1Char('h');
    if (rest != 0)
        text += QLatin1Char(' ') + locale.toString(qlonglong(rest)) + QLatin1Char('m');
    return text;
}

} // namespace kestrin
