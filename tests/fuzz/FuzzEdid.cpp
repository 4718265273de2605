// EDID base blocks: what parses is well formed (vendor letters, printable descriptor texts of
// at most 13 characters), and a block written from the parsed fields parses to the same fields.
#include "tests/fuzz/FuzzTarget.h"

#include "platform/x11/Edid.h"

namespace {

// Returns true when every character is printable ASCII (0x20 to 0x7E), there are at most 13 of
// them and there is no blank at either end. An empty text also passes, because the loop never runs
// and an empty text equals its trimmed form.
bool printable(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return text.size() <= 13 && text == text.trimmed();
}

// Writes the descriptor's tag at offset + 3 and its 13 text bytes from offset + 5. Bytes offset +
// 1 and + 2 stay zero from the block's initial fill.
void putDescriptor(QByteArray &block, int offset, quint8 tag, const QString &text)
{
    block[offset + 3] = char(tag);
    QByteArray bytes = text.toLatin1();
    // A text shorter than 13 bytes ends with a newline and is then padded with spaces. For
    // example, "ABC" becomes "ABC\n" followed by nine spaces, while a 13-character text is written
    // with no newline.
    if (bytes.size() < 13)
        bytes += '\n';
    bytes = bytes.leftJustified(13, ' ');
    block.replace(offset + 5, 13, bytes);
}

QByteArray written(const platform::Edid &e)
{
    // Bytes 1 to 6 are 0xFF and bytes 0 and 7 stay zero, which forms the fixed eight-byte header.
    QByteArray block(128, '\0');
    for (int i = 1; i < 7; ++i)
        block[i] = char(0xFF);
    // The vendor number is big-endian, while the model and serial numbers are little-endian. For
    // example, vendorNumber 0x4C2D writes 0x4C to byte 8 and 0x2D to byte 9.
    block[8] = char(e.vendorNumber >> 8);
    block[9] = char(e.vendorNumber);
    block[10] = char(e.modelNumber);
    block[11] = char(e.modelNumber >> 8);
    const quint32 serial = e.serialNumber.value_or(0);
    for (int i = 0; i < 4; ++i)
        block[12 + i] = char(serial >> (8 * i));
    // Descriptors that are no display descriptor (non-zero pixel clock) fill the other slots.
    for (int offset : {54, 72, 90, 108})
        block[offset] = 1;
    if (!e.productName.isEmpty()) {
        // Clearing byte 0 gives the slot a zero pixel clock, which turns it back into a display
        // descriptor.
        block[54] = 0;
        putDescriptor(block, 54, 0xFC, e.productName);
    }
    if (!e.serialText.isEmpty()) {
        block[72] = 0;
        putDescriptor(block, 72, 0xFF, e.serialText);
    }
    return block;
}

} // namespace

LUMARO_FUZZ_TARGET(edid)
{
    const auto edid = platform::Edid::parse(input);
    if (!edid)
        return;
    FUZZ_CHECK(input.size() >= 128);
    FUZZ_CHECK(edid->modelNumber <= 0xFFFF);
    FUZZ_CHECK(edid->vendorNumber <= 0xFFFF);
    // A missing serial (nullopt) passes this check; only a present value of zero fails it.
    FUZZ_CHECK(edid->serialNumber != 0u);
    FUZZ_CHECK(edid->vendorCode.size() <= 3);
    for (const QChar c : edid->vendorCode)
        FUZZ_CHECK(c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    FUZZ_CHECK_MSG(printable(edid->productName), edid->productName);
    FUZZ_CHECK_MSG(printable(edid->serialText), edid->serialText);

    // Only the fields written by written() are compared, so any other fields in the input do not
    // affect the round trip.
    const auto again = platform::Edid::parse(written(*edid));
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->vendorNumber == edid->vendorNumber);
    FUZZ_CHECK(again->modelNumber == edid->modelNumber);
    FUZZ_CHECK(again->serialNumber == edid->serialNumber);
    FUZZ_CHECK(again->vendorCode == edid->vendorCode);
    FUZZ_CHECK(again->productName == edid->productName);
    FUZZ_CHECK(again->serialText == edid->serialText);
}
