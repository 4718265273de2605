#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrin {

// The number texts of the system monitors, in one place so that every monitor writes a figure
// the same way.
struct MonitorTexts
{
    // Units a byte count may be written in, as bits (the same mask values as the byte-count
    // formatter the monitors were designed with).
    enum ByteUnit : std::uint32_t {
        useBytes = 1u << 0,
        useKB = 1u << 1,
        useMB = 1u << 2,
        useGB = 1u << 3,
        useTB = 1u << 4,
        usePB = 1u << 5,
        useEB = 1u << 6,
        useAll = 0xFFFFu,
    };
    using ByteUnits = std::uint32_t;

    struct ByteUnitInfo
    {
        ByteUnit unit;
        std::string_view name;
        int fractionDigits;
    };
    // Powers of 1000, from bytes up; 2^63 bytes is below 10 EB, so nothing larger is needed.
    static constexpr std::array<ByteUnitInfo, 7> kByteUnits {{
        {useBytes, "bytes", 0},
        {useKB, "KB", 0},
        {useMB, "MB", 1},
        {useGB, "GB", 2},
        {useTB, "TB", 2},
        {usePB, "PB", 2},
        {useEB, "EB", 2},
    }};

    // The integer nearest to fraction × 100 (the product in single precision), halves away from
    // zero, without a percent sign; "0" when the product is not finite.
    static QString percent(float fraction);

    // A byte count in units of 1000: the largest allowed unit the count reaches, else the
    // smallest allowed one; KB with no decimals, MB with one, GB and up with two, trailing
    // zeros dropped; a figure that rounds to 1000 moves up a unit where one is allowed. Numbers
    // in the current locale. With `allowsNonnumeric`, zero reads "Zero" and the unit.
    static QString byteCount(
        std::int64_t bytes, ByteUnits units = useAll, bool allowsNonnumeric = true);

    // Decimal gigabytes of a byte count, Float(bytes) / 1000 / 1000 / 1000, with grouping and no
    // fraction digits, halves to even; none when the figure is not finite.
    static std::optional<QString> decimalGigabytes(std::int64_t bytes);

    // A span of time in hours and minutes, abbreviated, at most two units and no zero unit:
    // "2h 5m", "45m", "3h". Seconds below a whole minute are dropped; none below one minute.
    static std::optional<QString> hoursMinutes(std::int64_t seconds);
};

} // namespace kestrin
