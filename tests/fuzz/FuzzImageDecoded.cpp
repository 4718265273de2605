// Images decoded from outside bytes: only bytes the toolkit's reader takes for a self-contained
// raster format decode (an SVG could read local files into the picture); a decoded image is
// never null, carries no more text than the bytes hold (no compressed text was inflated),
// encodes to well-formed PNG data, and that decodes to the same pixels.
#include "tests/fuzz/FuzzTarget.h"

#include "Kestrin/foundation/ImageExtension.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>

#include <cstring>

namespace {

using kestrin::ImageExtension;

void prepareImages()
{
    static const bool done = [] {
        // A run stays fast: a few bytes may declare a huge image, and the toolkit's default limit
        // lets each try allocate 256 MB.
        QImageReader::setAllocationLimit(16);
        // Vector formats lay out text, which needs the GUI application.
        if (!QCoreApplication::instance()) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "fuzz_image_decoded";
            static char *argv[] = {name, nullptr};
            new QGuiApplication(argc, argv);
        }
        return true;
    }();
    (void)done;
}

// PNG keeps 8 or 16 bits per channel: compare at the depth that was written, without
// premultiplied alpha (PNG stores straight alpha).
QImage comparable(const QImage &image, bool sixteenBits)
{
    return image.convertToFormat(sixteenBits ? QImage::Format_RGBA64 : QImage::Format_ARGB32);
}

QString describe(const QImage &image)
{
    return QStringLiteral("%1×%2 format %3")
        .arg(image.width())
        .arg(image.height())
        .arg(int(image.format()));
}

} // namespace

LUMARO_FUZZ_TARGET(image_decoded)
{
    prepareImages();
    FUZZ_CHECK(!ImageExtension::decoded(std::nullopt));
    FUZZ_CHECK(!ImageExtension::decoded(QByteArray()));

    const auto image = ImageExtension::decoded(input);
    QByteArray bytes = input;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader(&buffer).format();
    if (!ImageExtension::rasterFormats().contains(format))
        FUZZ_CHECK_MSG(!image, QString::fromLatin1(format));
    if (!image)
        return;
    FUZZ_CHECK(!image->isNull() && image->width() > 0 && image->height() > 0);
    // libpng inflates compressed text, up to 8 MB a chunk; none may reach it. Text read as it is
    // stored is never longer than the file that holds it.
    if (format == "png" || format == "ico") {
        qsizetype text = 0;
        for (const QString &key : image->textKeys())
            text += key.size() + image->text(key).size();
        FUZZ_CHECK_MSG(text <= input.size(),
            QStringLiteral("%1 characters of text from %2 bytes").arg(text).arg(input.size()));
    }

    const auto png = ImageExtension::pngData(*image);
    FUZZ_CHECK_MSG(png.has_value(), describe(*image));
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    FUZZ_CHECK(png->startsWith(signature) && png->size() > 33);
    FUZZ_CHECK(png->mid(12, 4) == "IHDR");
    const bool sixteenBits = png->at(24) == 16; // bit depth in the header

    const auto again = ImageExtension::decoded(*png);
    FUZZ_CHECK_MSG(again.has_value(), describe(*image));
    FUZZ_CHECK_MSG(again->size() == image->size(),
        describe(*image) + QStringLiteral(" → ") + describe(*again));
    const QImage expected = comparable(*image, sixteenBits);
    const QImage actual = comparable(*again, sixteenBits);
    for (int y = 0; y < expected.height(); ++y)
        FUZZ_CHECK_MSG(std::memcmp(expected.constScanLine(y), actual.constScanLine(y),
                           std::size_t(expected.bytesPerLine()))
                == 0,
            describe(*image) + QStringLiteral(" → ") + describe(*again)
                + QStringLiteral(", row %1").arg(y));
}
