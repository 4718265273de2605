#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QtEndian>

// PNG files built chunk by chunk, for the decoder's tests and benchmarks.
namespace kestrintest {

inline quint32 crc32(QByteArrayView bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= uchar(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A chunk: length, type, data and the CRC that libpng checks (it drops an ancillary chunk whose
// CRC is wrong, unread).
inline QByteArray pngChunk(QByteArrayView type, QByteArrayView data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    chunk += type;
    chunk += data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(QByteArrayView(chunk).sliced(4)), crc.data());
    return chunk + crc;
}

// A zlib stream, as zTXt, iTXt and iCCP hold it.
inline QByteArray deflated(const QByteArray &bytes)
{
    return qCompress(bytes, 9).sliced(4); // without the toolkit's length prefix
}

inline QByteArray zTXt(const QByteArray &keyword, const QByteArray &text)
{
    return pngChunk("zTXt", keyword + QByteArray("\0\0", 2) + deflated(text));
}

inline QByteArray tEXt(const QByteArray &keyword, const QByteArray &text)
{
    return pngChunk("tEXt", keyword + QByteArray(1, '\0') + text);
}

// An international text chunk in English, compressed or not.
inline QByteArray iTXt(const QByteArray &keyword, const QByteArray &text, bool compressed)
{
    const QByteArray flags = compressed ? QByteArray("\0\1\0", 3) : QByteArray("\0\0\0", 3);
    return pngChunk(
        "iTXt", keyword + flags + QByteArray("en\0\0", 4) + (compressed ? deflated(text) : text));
}

inline QByteArray pngOf(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return png;
}

// A small image whose every pixel differs.
inline QImage gradient()
{
    QImage image(5, 4, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x * 60, y * 80, 200 - x * y * 10, 255 - y * 40));
    return image;
}

// The PNG with `chunks` put right after its header, before the image data.
inline QByteArray withChunksAfterHeader(const QByteArray &png, const QByteArray &chunks)
{
    constexpr int kEndOfHeader = 8 + 25; // signature, then IHDR
    return png.left(kEndOfHeader) + chunks + png.mid(kEndOfHeader);
}

// The PNG with `chunks` put right before its IEND, after the image data.
inline QByteArray withChunksBeforeEnd(const QByteArray &png, const QByteArray &chunks)
{
    constexpr int kEndSize = 12;
    return png.left(png.size() - kEndSize) + chunks + png.right(kEndSize);
}

// A 4×3 PNG carrying `count` zTXt chunks, each of which inflates to `inflatedSize` bytes: a few
// kilobytes a chunk.
inline QByteArray pngOfCompressedText(int count, int inflatedSize)
{
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QByteArray chunk = zTXt("Comment", QByteArray(inflatedSize, 'a'));
    return withChunksAfterHeader(pngOf(image), chunk.repeated(count));
}

} // namespace kestrintest
