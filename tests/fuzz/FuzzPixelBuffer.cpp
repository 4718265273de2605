// Pixel buffers around outside bytes, then scaled: a shape is accepted exactly when its rows fit
// the bytes; an accepted buffer scales to exactly the asked size in its own format, leaves its
// source unlocked and unchanged, keeps a uniform colour exactly and copies pixels at its own size.
//
// Input: width and height (16-bit signed), bytes per row (32-bit signed), the scaled width and
// height (8-bit signed, so a run stays fast), a format selector, then the pixel bytes.
#include "tests/fuzz/FuzzTarget.h"

#include "Kestrin/foundation/PixelBuffer.h"

#include <array>
#include <cstring>

namespace {

using kestrin::PixelBuffer;

template<typename T>
T read(const QByteArray &input, qsizetype offset)
{
    T value {};
    if (input.size() >= offset + qsizetype(sizeof(T)))
        std::memcpy(&value, input.constData() + offset, sizeof(T));
    return value;
}

// The pixels of a buffer with rows of `stride` bytes, without the padding.
QByteArray pixelBytes(const uchar *base, int width, int height, qsizetype stride)
{
    QByteArray pixels;
    for (int y = 0; y < height; ++y)
        pixels.append(reinterpret_cast<const char *>(base + qsizetype(y) * stride), width * 4);
    return pixels;
}

QString shape(int width, int height, qsizetype bytesPerRow, qsizetype byteCount)
{
    return QStringLiteral("%1×%2, %3 per row, %4 bytes")
        .arg(width)
        .arg(height)
        .arg(bytesPerRow)
        .arg(byteCount);
}

} // namespace

LUMARO_FUZZ_TARGET(pixel_buffer)
{
    constexpr qsizetype kHeader = 11;
    const int width = read<std::int16_t>(input, 0);
    const int height = read<std::int16_t>(input, 2);
    const qsizetype bytesPerRow = read<std::int32_t>(input, 4);
    const int toWidth = read<std::int8_t>(input, 8);
    const int toHeight = read<std::int8_t>(input, 9);
    const auto selector = read<std::uint8_t>(input, 10);
    const std::uint32_t format = selector < 4
        ? std::uint32_t(kestrin::kPixelFormats[selector].format)
        : 0x01010101u * selector;
    const QByteArray bytes = input.size() > kHeader ? input.mid(kHeader) : QByteArray();

    // Accepted exactly when no side is negative and every row, the last without its padding,
    // lies within the bytes (all in 64 bits: the inputs are at most 32 bits wide).
    const std::int64_t rowBytes = std::int64_t(width) * 4;
    const bool fits = width >= 0 && height >= 0 && bytesPerRow >= rowBytes
        && (height == 0 || std::int64_t(bytes.size()) >= bytesPerRow * (height - 1) + rowBytes);
    const QString described = shape(width, height, bytesPerRow, bytes.size());

    const auto source = PixelBuffer::withBytes(width, height, bytesPerRow, format, bytes);
    FUZZ_CHECK_MSG(source.has_value() == fits, described);
    if (!source)
        return;
    FUZZ_CHECK(source->width() == width && source->height() == height);
    FUZZ_CHECK(source->bytesPerRow() == bytesPerRow && source->pixelFormat() == format);
    FUZZ_CHECK(source->lockCount() == 0 && source->baseAddress() == nullptr);

    const bool hasPixels = width > 0 && height > 0;
    QByteArray before;
    if (hasPixels) {
        source->lockBaseAddress();
        FUZZ_CHECK(source->baseAddress() != nullptr);
        before = pixelBytes(source->baseAddress(), width, height, bytesPerRow);
        source->unlockBaseAddress();
    }

    const auto image = source->toImage();
    FUZZ_CHECK_MSG(image.has_value() == (hasPixels && kestrin::pixelFormatInfo(format)), described);
    if (image)
        FUZZ_CHECK(image->size() == QSize(width, height));

    const auto scaled = source->scaled(toWidth, toHeight);
    FUZZ_CHECK(source->lockCount() == 0);
    // Nothing to scale from or to: no buffer. The bounded sizes never reach the memory limit.
    const bool expected = hasPixels && toWidth >= 1 && toHeight >= 1;
    FUZZ_CHECK_MSG(scaled.has_value() == expected,
        described + QStringLiteral(" to %1×%2").arg(toWidth).arg(toHeight));
    if (!scaled)
        return;
    FUZZ_CHECK(scaled->width() == toWidth && scaled->height() == toHeight);
    FUZZ_CHECK(scaled->bytesPerRow() == qsizetype(toWidth) * 4);
    FUZZ_CHECK(scaled->pixelFormat() == format && scaled->lockCount() == 0);

    source->lockBaseAddress();
    FUZZ_CHECK(pixelBytes(source->baseAddress(), width, height, bytesPerRow) == before);
    source->unlockBaseAddress();

    scaled->lockBaseAddress();
    const QByteArray after = pixelBytes(scaled->baseAddress(), toWidth, toHeight, toWidth * 4);
    scaled->unlockBaseAddress();

    // The filter's weights sum to one and it never premultiplies: one colour stays that colour,
    // whatever the padding holds.
    bool uniform = true;
    for (qsizetype i = 4; i < before.size() && uniform; ++i)
        uniform = before[i] == before[i % 4];
    if (uniform)
        for (qsizetype i = 0; i < after.size(); ++i)
            FUZZ_CHECK_MSG(after[i] == before[i % 4], described);
    if (toWidth == width && toHeight == height)
        FUZZ_CHECK_MSG(after == before, described);
}
