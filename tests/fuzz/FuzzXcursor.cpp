// Xcursor files: an image that reads has a size within the format's limits and its hot spot on
// it, and a file written with just that image reads as the same image and hot spot.
#include "tests/fuzz/FuzzTarget.h"

#include "Kestrin/foundation/ExtendedCursor.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

namespace {

void put32(QByteArray &out, quint32 v)
{
    char bytes[4];
    qToLittleEndian(v, bytes);
    out.append(bytes, 4);
}

QByteArray written(const kestrin::ExtendedCursors::Image &image, quint32 nominal)
{
    QByteArray out = "Xcur";
    put32(out, 16); // header size
    put32(out, 0x10000); // version
    put32(out, 1); // table of contents: one entry
    put32(out, 0xFFFD0002);
    put32(out, nominal);
    put32(out, 28); // position of the chunk
    put32(out, 36); // chunk header size
    put32(out, 0xFFFD0002);
    put32(out, nominal);
    put32(out, 1); // chunk version
    put32(out, quint32(image.image.width()));
    put32(out, quint32(image.image.height()));
    put32(out, quint32(image.hotSpot.x()));
    put32(out, quint32(image.hotSpot.y()));
    put32(out, 0); // delay
    for (int y = 0; y < image.image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.image.constScanLine(y));
        for (int x = 0; x < image.image.width(); ++x)
            put32(out, line[x]);
    }
    return out;
}

QString writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = lumaro::fuzz::scratchDirectory() + QLatin1Char('/') + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        lumaro::fuzz::fail(__FILE__, __LINE__, "write scratch file", f.errorString());
    f.write(bytes);
    return path;
}

} // namespace

LUMARO_FUZZ_TARGET(xcursor)
{
    using kestrin::ExtendedCursors;
    constexpr int kSize = 24;
    const auto image = ExtendedCursors::readCursorFile(writeFile(QStringLiteral("cursor"), input), kSize);
    if (!image)
        return;
    const QImage &pixels = image->image;
    FUZZ_CHECK(!pixels.isNull());
    FUZZ_CHECK(pixels.width() >= 1 && pixels.width() <= 0x7FFF);
    FUZZ_CHECK(pixels.height() >= 1 && pixels.height() <= 0x7FFF);
    FUZZ_CHECK(qint64(pixels.width()) * pixels.height() * 4 <= input.size());
    FUZZ_CHECK(image->hotSpot.x() >= 0 && image->hotSpot.x() <= pixels.width());
    FUZZ_CHECK(image->hotSpot.y() >= 0 && image->hotSpot.y() <= pixels.height());

    const auto again = ExtendedCursors::readCursorFile(
        writeFile(QStringLiteral("cursor-again"), written(*image, kSize)), kSize);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->hotSpot == image->hotSpot);
    FUZZ_CHECK(again->image == pixels);
}
