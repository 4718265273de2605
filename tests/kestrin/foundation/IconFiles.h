#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QtEndian>

// Icon and cursor files built byte by byte, for the decoder's tests and benchmarks.
namespace kestrintest {

struct IconEntry
{
    QByteArray bytes;
    QSize size;
};

// An icon (type 1) or cursor (type 2) file: its directory, then each entry's bytes in order.
inline QByteArray iconFile(const QList<IconEntry> &entries, quint16 type)
{
    constexpr int kDirectorySize = 6;
    constexpr int kEntrySize = 16;
    QByteArray bytes(kDirectorySize + kEntrySize * entries.size(), '\0');
    uchar *p = reinterpret_cast<uchar *>(bytes.data());
    qToLittleEndian<quint16>(type, p + 2);
    qToLittleEndian<quint16>(quint16(entries.size()), p + 4);
    quint32 offset = quint32(bytes.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        uchar *entry = p + kDirectorySize + kEntrySize * i;
        entry[0] = uchar(entries[i].size.width());
        entry[1] = uchar(entries[i].size.height());
        qToLittleEndian<quint16>(type == 1 ? 1 : 0, entry + 4); // planes, or the hot spot's x
        qToLittleEndian<quint16>(type == 1 ? 32 : 0, entry + 6); // bits per pixel, or hot spot's y
        qToLittleEndian<quint32>(quint32(entries[i].bytes.size()), entry + 8);
        qToLittleEndian<quint32>(offset, entry + 12);
        offset += quint32(entries[i].bytes.size());
    }
    for (const IconEntry &entry : entries)
        bytes += entry.bytes;
    return bytes;
}

// An icon or cursor file of one entry, 4×3 as its directory says.
inline QByteArray iconFile(const QByteArray &entry, quint16 type)
{
    return iconFile({{entry, QSize(4, 3)}}, type);
}

// An icon whose `count` directory entries all point at one PNG.
inline QByteArray iconSharingOnePng(int count, const QByteArray &png)
{
    const QByteArray single = iconFile(png, 1);
    QByteArray entry = single.mid(6, 16);
    qToLittleEndian<quint32>(quint32(6 + 16 * count), entry.data() + 12);
    QByteArray bytes = single.left(6);
    qToLittleEndian<quint16>(quint16(count), bytes.data() + 4);
    return bytes + entry.repeated(count) + png;
}

// The PNG of a 4×3 red image with `count` empty private chunks after its header: a file whose
// length is all chunks and no pixels.
inline QByteArray pngOfEmptyChunks(int count)
{
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    // Length 0, type "skIp" (ancillary, private, safe to copy), and its CRC-32.
    const QByteArray empty("\0\0\0\0skIp\x6d\xf2\x71\xdf", 12);
    constexpr int kEndOfHeader = 8 + 25; // signature, then IHDR
    return png.left(kEndOfHeader) + empty.repeated(count) + png.mid(kEndOfHeader);
}

// A 16×16 opaque green 32-bit bitmap as an icon entry: its info header (height doubled for the
// mask), the colour rows bottom up, then an all-clear AND mask.
inline QByteArray greenBitmapEntry()
{
    constexpr int kSide = 16;
    QByteArray bytes(40, '\0');
    char *header = bytes.data();
    qToLittleEndian<quint32>(40, header);
    qToLittleEndian<qint32>(kSide, header + 4);
    qToLittleEndian<qint32>(2 * kSide, header + 8);
    qToLittleEndian<quint16>(1, header + 12); // planes
    qToLittleEndian<quint16>(32, header + 14); // bits per pixel
    bytes += QByteArray("\x00\xff\x00\xff", 4).repeated(kSide * kSide); // blue, green, red, alpha
    bytes += QByteArray(kSide * 4, '\0'); // mask rows of 16 bits, padded to 32
    return bytes;
}

} // namespace kestrintest
