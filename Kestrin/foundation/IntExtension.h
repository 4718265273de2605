#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace platform {
class KeyboardLayout;
class Logger;
} // namespace platform

namespace kestrin {

// Small conversions on integers, and what a key types under the current keyboard layout.
struct IntExtension
{
    // The lower-cased text the key at this virtual key code types with Caps Lock on; a dead key
    // gives its spacing character. Absent for keys that type nothing, key codes without an X
    // position, and when there is no keyboard layout (logged at fault level).
    static std::optional<QString> characterForKeyCode(
        std::uint16_t keyCode, const platform::KeyboardLayout &layout);

    static QString hexText(std::int64_t value);
    static QString zeroPaddedText(std::int64_t value, int length);
    static bool isOdd(std::int64_t value);

    // Absent when the product does not fit in 64 bits.
    static std::optional<std::int64_t> timesThousand(std::int64_t value);
    static std::optional<std::int64_t> timesMillion(std::int64_t value);

    static float dividedByThousand(std::int64_t value);
    static float dividedByMillion(std::int64_t value);
    static float dividedByBillion(std::int64_t value);
    static QString dividedByThousandText(std::int64_t value);
    static QString dividedByMillionText(std::int64_t value);
    static QString dividedByBillionText(std::int64_t value);

    static float gibibytes(std::int64_t byteCount);
    // `format` takes one floating-point argument ("%.1f"); a format with any other conversion,
    // or more than one, is refused with an absent result rather than read as printf would.
    static std::optional<QString> gibibytesText(std::int64_t byteCount, const QString &format);
    static QString gibibytesText(std::int64_t byteCount);
    static QString gibibytesWholeText(std::int64_t byteCount);

    static const platform::Logger &logger();
};

} // namespace kestrin
