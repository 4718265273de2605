#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace platform {

// What a display's EDID base block tells about it.
struct Edid
{
    std::uint32_t vendorNumber = 0; // manufacturer id, big-endian as sent (three 5-bit letters)
    std::uint32_t modelNumber = 0; // product code
    std::optional<std::uint32_t> serialNumber; // absent when the display sends 0
    QString vendorCode; // the three letters of the manufacturer id ("DEL")
    QString productName; // display name descriptor, may be empty
    QString serialText; // serial descriptor, may be empty

    // Empty for anything that is not an EDID base block (too short, wrong header).
    static std::optional<Edid> parse(const QByteArray &data);
};

} // namespace platform
