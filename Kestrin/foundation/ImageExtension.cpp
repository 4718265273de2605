#include "Kestrin/foundation/ImageExtension.h"

#include "Kestrin/foundation/PixelBuffer.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>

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

// Whether every chunk of the PNG data that starts `bytes` fits in them, up to its IEND: what
// follows IEND is no part of the image (tools append data there). libpng allocates (and clears)
// what a chunk's header claims before it finds the bytes missing: 223 bytes claiming a 1.7 GB
// text chunk cost that much memory.
bool pngChunksFit(QByteArrayView bytes)
{
    constexpr qsizetype kHeaderSize = 8; // length and type
    constexpr qsizetype kCrcSize = 4;
    qsizetype at = kPngSignatureSize;
    while (at + kHeaderSize <= bytes.size()) {
        const quint32 length = qFromBigEndian<quint32>(bytes.data() + at);
        if (qint64(length) > qint64(bytes.size() - at - kHeaderSize))
            return false;
        if (bytes.sliced(at + 4, 4) == QByteArrayView("IEND"))
            return true;
        at += kHeaderSize + qsizetype(length) + kCrcSize;
    }
    return true;
}

// Whether the entry that the icon reader decodes lies in the data and, when it is a PNG, its
// chunks fit. The reader decodes the first entry only, whatever the count claims and whatever
// follows, and hands the PNG reader that entry's bytes alone: the check walks those and nothing
// else, so that a file of many entries costs no more than its bytes.
bool iconEntryFits(QByteArrayView bytes)
{
    constexpr qsizetype kDirectorySize = 6; // reserved, type, count
    constexpr qsizetype kEntrySize = 16;
    if (bytes.size() < kDirectorySize + kEntrySize)
        return false;
    if (qFromLittleEndian<quint16>(bytes.data() + 4) == 0)
        return false;
    const char *entry = bytes.data() + kDirectorySize;
    const quint32 size = qFromLittleEndian<quint32>(entry + 8);
    const quint32 offset = qFromLittleEndian<quint32>(entry + 12);
    if (qint64(offset) + qint64(size) > bytes.size())
        return false;
    const QByteArrayView image = bytes.sliced(offset, size);
    return !image.startsWith(QByteArrayView(kPngSignature, kPngSignatureSize))
        || pngChunksFit(image);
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
    if (format == "png" && !pngChunksFit(bytes))
        return std::nullopt;
    // The toolkit reports a cursor file as "ico".
    if ((format == "ico" || format == "cur") && !iconEntryFits(bytes))
        return std::nullopt;
    QImage image = reader.read();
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
