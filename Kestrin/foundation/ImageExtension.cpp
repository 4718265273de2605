#include "Kestrin/foundation/ImageExtension.h"

#include "Kestrin/foundation/PixelBuffer.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrin {

namespace {

std::optional<QByteArray> encoded(const QImage &image, const char *format)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        return std::nullopt;
    return bytes;
}

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr qsizetype kPngSignatureSize = 8;
constexpr qsizetype kChunkHeaderSize = 8; // length and type
constexpr qsizetype kChunkCrcSize = 4;

// Whether every chunk of the PNG data that starts `bytes` fits in them, up to its IEND: what
// follows IEND is no part of the image (tools append data there). libpng allocates (and clears)
// what a chunk's header claims before it finds the bytes missing: 223 bytes claiming a 1.7 GB
// text chunk cost that much memory.
bool pngChunksFit(QByteArrayView bytes)
{
    qsizetype at = kPngSignatureSize;
    while (at + kChunkHeaderSize <= bytes.size()) {
        const quint32 length = qFromBigEndian<quint32>(bytes.data() + at);
        if (qint64(length) > qint64(bytes.size() - at - kChunkHeaderSize))
            return false;
        if (bytes.sliced(at + 4, 4) == QByteArrayView("IEND"))
            return true;
        at += kChunkHeaderSize + qsizetype(length) + kChunkCrcSize;
    }
    return true;
}

// Whether libpng would inflate the chunk's text: a zTXt, or an iTXt whose compression flag (the
// byte after its keyword) is set.
bool isCompressedText(QByteArrayView type, QByteArrayView data)
{
    if (type == QByteArrayView("zTXt"))
        return true;
    if (type != QByteArrayView("iTXt"))
        return false;
    const qsizetype keywordEnd = data.indexOf('\0');
    return keywordEnd >= 0 && keywordEnd + 1 < data.size() && data[keywordEnd + 1] != '\0';
}

// The PNG data without its compressed text chunks, or nothing when it has none (the common case
// costs no copy). libpng inflates each of them up to 8 MB and keeps up to 1,000: a 68 KB file
// took 372 MB. The library never reads an image's text; every other chunk (iCCP too: one a
// file, its inflation bounded by libpng) stays as it was, in order, and so do bytes after IEND.
// Malformed streams stay as libpng took them: text before IHDR is an error there before any of
// it is inflated, so it stays, and image data that such chunks split stays split by an empty
// chunk of no meaning (libpng refuses split image data, and would take it joined).
std::optional<QByteArray> pngWithoutCompressedText(QByteArrayView png)
{
    // Length 0, type "skIp" (ancillary, private, safe to copy), and its CRC-32.
    constexpr QByteArrayView kEmptyChunk("\0\0\0\0skIp\x6d\xf2\x71\xdf", 12);
    std::optional<QByteArray> kept;
    bool afterHeader = false;
    bool lastKeptIsImageData = false;
    bool droppedSinceLastKept = false;
    qsizetype at = kPngSignatureSize;
    while (at + kChunkHeaderSize <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.data() + at);
        if (qint64(length) > qint64(png.size() - at - kChunkHeaderSize))
            break;
        const QByteArrayView type = png.sliced(at + 4, 4);
        const qsizetype end
            = std::min(at + kChunkHeaderSize + qsizetype(length) + kChunkCrcSize, png.size());
        if (afterHeader && isCompressedText(type, png.sliced(at + kChunkHeaderSize, length))) {
            if (!kept) {
                kept.emplace();
                kept->reserve(png.size());
                kept->append(png.first(at));
            }
            droppedSinceLastKept = true;
        } else {
            const bool imageData = type == QByteArrayView("IDAT");
            if (kept) {
                if (droppedSinceLastKept && lastKeptIsImageData && imageData)
                    kept->append(kEmptyChunk);
                kept->append(png.sliced(at, end - at));
            }
            afterHeader = afterHeader || type == QByteArrayView("IHDR");
            lastKeptIsImageData = imageData;
            droppedSinceLastKept = false;
        }
        at = end;
        if (type == QByteArrayView("IEND"))
            break;
    }
    if (kept)
        kept->append(png.sliced(at));
    return kept;
}

constexpr qsizetype kIconDirectorySize = 6; // reserved, type, count
constexpr qsizetype kIconEntrySize = 16;
constexpr qsizetype kIconEntryByteCountAt = 8;

// Where the entry that the icon reader decodes lies in the data; nothing when it lies outside.
// The reader decodes the first entry only, whatever the count claims and whatever follows, and
// hands the PNG reader that entry's bytes alone: the checks walk those and nothing else, so that
// a file of many entries costs no more than its bytes.
std::optional<QByteArrayView> decodedIconEntry(QByteArrayView bytes)
{
    if (bytes.size() < kIconDirectorySize + kIconEntrySize)
        return std::nullopt;
    if (qFromLittleEndian<quint16>(bytes.data() + 4) == 0)
        return std::nullopt;
    const char *entry = bytes.data() + kIconDirectorySize;
    const quint32 size = qFromLittleEndian<quint32>(entry + kIconEntryByteCountAt);
    const quint32 offset = qFromLittleEndian<quint32>(entry + 12);
    if (qint64(offset) + qint64(size) > bytes.size())
        return std::nullopt;
    return bytes.sliced(offset, size);
}

bool isPng(QByteArrayView bytes)
{
    return bytes.startsWith(QByteArrayView(kPngSignature, kPngSignatureSize));
}

// Whether the entry that the icon reader decodes lies in the data and, when it is a PNG, its
// chunks fit.
bool iconEntryFits(QByteArrayView bytes)
{
    const auto image = decodedIconEntry(bytes);
    return image && (!isPng(*image) || pngChunksFit(*image));
}

// The icon with the PNG of its decoded entry rewritten without compressed text, or nothing when
// that entry holds none. The PNG only ever shrinks (an empty chunk stands for one dropped at
// least): it takes the start of its old place and the entry's byte count shrinks to match, so
// nothing else moves and every other offset stays right.
std::optional<QByteArray> iconWithoutCompressedText(QByteArrayView bytes)
{
    const auto image = decodedIconEntry(bytes);
    if (!image || !isPng(*image))
        return std::nullopt;
    const auto png = pngWithoutCompressedText(*image);
    if (!png)
        return std::nullopt;
    QByteArray icon = bytes.toByteArray();
    std::copy(png->cbegin(), png->cend(), icon.begin() + (image->data() - bytes.data()));
    qToLittleEndian<quint32>(
        quint32(png->size()), icon.data() + kIconDirectorySize + kIconEntryByteCountAt);
    return icon;
}

QImage readAs(QByteArray bytes, const QByteArray &format)
{
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

const platform::Logger &ImageExtension::logger()
{
    static const platform::Logger log(QStringLiteral("Extension NSImage"));
    return log;
}

std::optional<QImage> ImageExtension::ciImage(const QImage &image)
{
    if (image.isNull()) {
        logger().debug("Unable to determine 'tiffRepresentation' for NSImage");
        return std::nullopt;
    }
    return image;
}

std::optional<QByteArray> ImageExtension::pngData(const QImage &image)
{
    return encoded(image, "png");
}

std::optional<QImage> ImageExtension::decoded(const std::optional<QByteArray> &data)
{
    if (!data || data->isEmpty())
        return std::nullopt;
    QByteArray bytes = *data;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    // The format is decided from the content before anything is decoded, so that a refused
    // format never gets to run.
    const QByteArray format = reader.format();
    if (!rasterFormats().contains(format))
        return std::nullopt;
    std::optional<QByteArray> rewritten;
    if (format == "png") {
        if (!pngChunksFit(bytes))
            return std::nullopt;
        rewritten = pngWithoutCompressedText(bytes);
    }
    // The toolkit reports a cursor file as "ico".
    if (format == "ico" || format == "cur") {
        if (!iconEntryFits(bytes))
            return std::nullopt;
        rewritten = iconWithoutCompressedText(bytes);
    }
    // The rewritten bytes go to the reader of the format the file was taken for.
    QImage image = rewritten ? readAs(*rewritten, format) : reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

const QList<QByteArray> &ImageExtension::rasterFormats()
{
    static const QList<QByteArray> formats {"png", "jpeg", "jpg", "gif", "bmp", "webp", "tiff",
        "tif", "ico", "cur", "pbm", "pgm", "ppm", "xbm", "xpm"};
    return formats;
}

QList<QImage> ImageExtension::numberedImages(
    const QString &baseName, int first, int last, const platform::Bundle &bundle)
{
    QList<QImage> images;
    for (qint64 i = first; i <= last; ++i) {
        const QString name = QStringLiteral("Images/%1-%2").arg(baseName).arg(i);
        for (const char *ext : {".png", ".svg"}) {
            const QString path = bundle.resourcePath(name + QLatin1String(ext));
            if (path.isEmpty())
                continue;
            QImageReader reader(path);
            const QImage image = reader.read();
            if (!image.isNull()) {
                images.append(image);
                break;
            }
        }
    }
    return images;
}

qint64 ImageExtension::tiffByteCount(const QImage &image)
{
    const auto bytes = encoded(image, "tiff");
    return bytes ? bytes->size() : 0;
}

std::optional<QImage> ImageExtension::resized(const QImage &image, QSizeF size)
{
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()))
        return std::nullopt;
    // Truncated toward zero, as a bitmap of that many pixels.
    const double w = std::trunc(size.width());
    const double h = std::trunc(size.height());
    if (w < 1 || h < 1 || w > std::numeric_limits<int>::max() || h > std::numeric_limits<int>::max()
        || w * h * 4 > double(PixelBuffer::kMaxByteCount))
        return std::nullopt;
    QImage result(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return std::nullopt;
    result.fill(Qt::transparent);
    if (!image.isNull()) {
        QPainter painter(&result);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(0, 0, w, h), image);
    }
    return result;
}

} // namespace kestrin
