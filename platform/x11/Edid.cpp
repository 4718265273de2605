/*
 * Parses an EDID base block. After checking the length and the fixed header, it reads the
 * manufacturer, product and serial ids from fixed offsets and decodes the manufacturer letters. It
 * then scans the four descriptor slots for a display name and a serial text.
 */
#include "platform/x11/Edid.h"

namespace platform {

namespace {

constexpr int kBaseBlockSize = 128;
constexpr unsigned char kHeader[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

std::uint8_t byteAt(const QByteArray &d, int i)
{
    return static_cast<std::uint8_t>(d.at(i));
}

QString descriptorText(const QByteArray &d, int offset)
{
    // 13 bytes of text, ended by a line feed and padded with spaces.
    QByteArray raw = d.mid(offset + 5, 13);
    const int end = raw.indexOf('\n');
    if (end >= 0)
        raw.truncate(end);
    QString text;
    // Stops at the first byte outside printable ASCII, so whatever follows a bad byte is dropped.
    for (char c : raw) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7E)
            break;
        text.append(QLatin1Char(c));
    }
    return text.trimmed();
}

} // namespace

std::optional<Edid> Edid::parse(const QByteArray &data)
{
    if (data.size() < kBaseBlockSize)
        return std::nullopt;
    for (int i = 0; i < 8; ++i) {
        if (byteAt(data, i) != kHeader[i])
            return std::nullopt;
    }
    // The checksum is not enforced: some sinks send a wrong one with otherwise sound ids.
    Edid e;
    // The manufacturer id is read big-endian, while the product code and the serial that follow
    // are read little-endian.
    e.vendorNumber = std::uint32_t(byteAt(data, 8)) << 8 | byteAt(data, 9);
    e.modelNumber = std::uint32_t(byteAt(data, 10)) | std::uint32_t(byteAt(data, 11)) << 8;
    const std::uint32_t serial = std::uint32_t(byteAt(data, 12))
        | std::uint32_t(byteAt(data, 13)) << 8 | std::uint32_t(byteAt(data, 14)) << 16
        | std::uint32_t(byteAt(data, 15)) << 24;
    // A zero serial is kept as absent.
    if (serial != 0)
        e.serialNumber = serial;
    for (int shift : {10, 5, 0}) {
        // Each 5-bit group maps 1 to 'A' through 26 to 'Z': vendorNumber 0x0421 gives 1, 1, 1,
        // that is "AAA". A group outside 1 to 26 is skipped, so the code can be shorter than three
        // letters.
        const int letter = (e.vendorNumber >> shift) & 0x1F;
        if (letter >= 1 && letter <= 26)
            e.vendorCode.append(QLatin1Char(char('A' + letter - 1)));
    }
    // These are the four 18-byte descriptor slots of the base block; for each kind, the first
    // descriptor found wins.
    for (int offset : {54, 72, 90, 108}) {
        // Display descriptors start with a zero pixel clock.
        if (byteAt(data, offset) != 0 || byteAt(data, offset + 1) != 0)
            continue;
        const std::uint8_t tag = byteAt(data, offset + 3);
        if (tag == 0xFC && e.productName.isEmpty())
            e.productName = descriptorText(data, offset);
        else if (tag == 0xFF && e.serialText.isEmpty())
            e.serialText = descriptorText(data, offset);
    }
    return e;
}

} // namespace platform
