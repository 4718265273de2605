/*
 * Integer helpers: hex and zero-padded text, overflow-checked scaling by powers of ten, float
 * division, and byte counts as gibibytes. All formatted text comes from snprintf into a fixed
 * stack buffer, with the length clipped to that buffer. A caller's format is first checked for
 * exactly one floating-point conversion. Key codes become text by mapping them to an X key code
 * and asking the layout.
 */
#include "Kestrin/foundation/IntExtension.h"

#include "platform/KeyCodeTable.h"
#include "platform/Logger.h"
#include "platform/desktop/KeyboardLayout.h"

#include <algorithm>
#include <cstdio>

namespace kestrin {

namespace {

QString formatFloat(const char *format, float value)
{
    char buffer[128];
    // snprintf returns the length it wanted, which can exceed the buffer; clipping to 127 keeps
    // fromLatin1 inside the written bytes when the text was cut short.
    const int n = std::snprintf(buffer, sizeof buffer, format, double(value));
    if (n < 0)
        return {};
    return QString::fromLatin1(buffer, std::min(n, int(sizeof buffer) - 1));
}

// Exactly one floating-point conversion ("%[flags][width][.precision]f" and kin); "%%" allowed.
bool isSingleFloatFormat(const QByteArray &f)
{
    int conversions = 0;
    for (int i = 0; i < f.size(); ++i) {
        if (f[i] != '%')
            continue;
        ++i;
        if (i < f.size() && f[i] == '%')
            continue;
        while (i < f.size() && QByteArrayView("-+ #0").contains(f[i]))
            ++i;
        int digits = 0;
        // At most three width digits are consumed; a fourth stays put and fails the conversion
        // check, so "%1000f" is refused.
        while (i < f.size() && f[i] >= '0' && f[i] <= '9' && ++digits <= 3)
            ++i;
        if (i < f.size() && f[i] == '.') {
            ++i;
            digits = 0;
            while (i < f.size() && f[i] >= '0' && f[i] <= '9' && ++digits <= 3)
                ++i;
        }
        // Length modifiers fail here too: "%lf" stops at 'l', and a trailing lone '%' stops at the
        // end.
        if (i >= f.size() || !QByteArrayView("fFeEgGaA").contains(f[i]))
            return false;
        ++conversions;
    }
    return conversions == 1;
}

} // namespace

const platform::Logger &IntExtension::logger()
{
    static const platform::Logger log(QStringLiteral("extension Int"));
    return log;
}

std::optional<QString> IntExtension::characterForKeyCode(
    std::uint16_t keyCode, const platform::KeyboardLayout &layout)
{
    if (!layout.isAvailable()) {
        logger().fault("Unable to get keyboard layout data.");
        return std::nullopt;
    }
    const auto xKeyCode = platform::keycodes::xKeyCode(keyCode);
    if (!xKeyCode)
        return std::nullopt;
    return layout.textForKeyCode(*xKeyCode);
}

QString IntExtension::hexText(std::int64_t value)
{
    // Negating in unsigned arithmetic also covers INT64_MIN, which has no positive int64: it
    // yields 2^63, printed as "-8000000000000000"; -255 gives "-ff".
    const std::uint64_t magnitude = value < 0 ? 0 - std::uint64_t(value) : std::uint64_t(value);
    const QString digits = QString::number(magnitude, 16);
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

QString IntExtension::zeroPaddedText(std::int64_t value, int length)
{
    // The length goes in as an argument ("%0*lld"), so no format is built from a number.
    char buffer[64];
    // The clamp keeps the width non-negative, where printf would read a negative star width as
    // left-justify, and small enough for the buffer; the width counts the sign, so (-42, 5) gives
    // "-0042".
    const int width = std::clamp(length, 0, 40);
    const int n
        = std::snprintf(buffer, sizeof buffer, "%0*lld", width, static_cast<long long>(value));
    return QString::fromLatin1(buffer, std::max(0, std::min(n, int(sizeof buffer) - 1)));
}

bool IntExtension::isOdd(std::int64_t value)
{
    return value % 2 == 1;
}

std::optional<std::int64_t> IntExtension::timesThousand(std::int64_t value)
{
    std::int64_t result = 0;
    // The largest value that fits is 9223372036854775; one more overflows and gives nothing.
    if (__builtin_mul_overflow(value, std::int64_t(1000), &result))
        return std::nullopt;
    return result;
}

std::optional<std::int64_t> IntExtension::timesMillion(std::int64_t value)
{
    std::int64_t result = 0;
    if (__builtin_mul_overflow(value, std::int64_t(1000000), &result))
        return std::nullopt;
    return result;
}

float IntExtension::dividedByThousand(std::int64_t value)
{
    // Above 2^24 a float cannot hold every integer, so large values are rounded before dividing;
    // 1500 gives 1.5, shown as "1.50".
    return float(value) / 1000.0f;
}

float IntExtension::dividedByMillion(std::int64_t value)
{
    return float(value) / 1000.0f / 1000.0f;
}

float IntExtension::dividedByBillion(std::int64_t value)
{
    return float(value) / 1000.0f / 1000.0f / 1000.0f;
}

QString IntExtension::dividedByThousandText(std::int64_t value)
{
    return formatFloat("%.2f", dividedByThousand(value));
}

QString IntExtension::dividedByMillionText(std::int64_t value)
{
    return formatFloat("%.2f", dividedByMillion(value));
}

QString IntExtension::dividedByBillionText(std::int64_t value)
{
    return formatFloat("%.2f", dividedByBillion(value));
}

float IntExtension::gibibytes(std::int64_t byteCount)
{
    constexpr float kPerKibi = 0.0009765625f;
    // kPerKibi is exactly 1/1024, so three multiplications divide by 2^30: 1610612736 bytes give
    // 1.5.
    return float(byteCount) * kPerKibi * kPerKibi * kPerKibi;
}

std::optional<QString> IntExtension::gibibytesText(std::int64_t byteCount, const QString &format)
{
    const QByteArray f = format.toUtf8();
    // The check runs before the caller's text becomes a format, so snprintf reads only the one
    // double.
    if (!isSingleFloatFormat(f))
        return std::nullopt;
    char buffer[256];
    const int n = std::snprintf(buffer, sizeof buffer, f.constData(), double(gibibytes(byteCount)));
    if (n < 0)
        return std::nullopt;
    return QString::fromUtf8(buffer, std::min(n, int(sizeof buffer) - 1));
}

QString IntExtension::gibibytesText(std::int64_t byteCount)
{
    return formatFloat("%.1f", gibibytes(byteCount));
}

QString IntExtension::gibibytesWholeText(std::int64_t byteCount)
{
    return formatFloat("%.0f", gibibytes(byteCount));
}

} // namespace kestrin
