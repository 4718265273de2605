#pragma once

#include "platform/Bundle.h"
#include "platform/Logger.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>

namespace kestrin {

// Conversions between image representations, PNG and TIFF data, a resizer and a loader of
// numbered images. QImage stands for every in-memory image form; its size in points is its size
// in pixels, so conversions between those forms keep the image as it is.
struct ImageExtension
{
    // An image made from a bitmap or from a filter result: the same image.
    static QImage nsImage(const QImage &cgImage) { return cgImage; }
    static QImage fromCIImage(const QImage &ciImage) { return ciImage; }
    // The image as a filter input; nothing, with its log line, for a null image.
    static std::optional<QImage> ciImage(const QImage &image);

    // PNG file bytes; nothing for a null image or when encoding fails.
    static std::optional<QByteArray> pngData(const QImage &image);
    // The first image decoded from the bytes, within the toolkit's allocation limit; nothing for
    // no data, bytes that are no image, or an image in a format outside rasterFormats(). The bytes
    // come from outside (players' artwork, downloads): vector and other formats that can name
    // further files (an SVG's <image href="/home/...">) would read local files into the picture.
    // A PNG, alone or in an icon, loses its compressed text before it is decoded: the image
    // carries none of that text (a few kilobytes of it inflate to hundreds of megabytes).
    static std::optional<QImage> decoded(const std::optional<QByteArray> &data);
    // The format names (as the reader reports them) that decoded() accepts: self-contained
    // raster formats only.
    static const QList<QByteArray> &rasterFormats();

    // For i = first … last in order, the bundle's image "Images/<baseName>-<i>" (PNG or SVG);
    // missing numbers are skipped.
    static QList<QImage> numberedImages(
        const QString &baseName, int first, int last, const platform::Bundle &bundle);

    // Bytes of the image's uncompressed TIFF form; 0 for a null image.
    static qint64 tiffByteCount(const QImage &image);

    // The image drawn into a new transparent image of the size, each side truncated toward
    // zero. Nothing for a side that is not finite or below one pixel, or for a result of more
    // than PixelBuffer::kMaxByteCount bytes (a huge target would get the process killed for
    // memory rather than fail the allocation).
    static std::optional<QImage> resized(const QImage &image, QSizeF size);

    static const platform::Logger &logger();
};

} // namespace kestrin
