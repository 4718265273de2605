#include "engine/src/AlphaTint.h"

#include <QPainter>

#include <array>
#include <cstdint>

namespace lumaro {

QImage tintedCoverage(const QImage &coverage, const QColor &color)
{
    // The colour as the toolkit fills with it (premultiplied, rounded to bytes its own way).
    QImage solid(1, 1, QImage::Format_ARGB32_Premultiplied);
    solid.fill(Qt::transparent);
    {
        QPainter p(&solid);
        p.fillRect(solid.rect(), color);
    }
    const QRgb pixel = solid.pixel(0, 0);
    // Every coverage value once, with the toolkit's rounding of a byte product: t / 255 as
    // (t + t / 256 + 128) / 256.
    std::array<QRgb, 256> table;
    for (std::uint32_t a = 0; a < table.size(); ++a) {
        auto times = [a](int channel) {
            const std::uint32_t t = std::uint32_t(channel) * a;
            return int((t + (t >> 8) + 0x80) >> 8);
        };
        table[a] = qRgba(
            times(qRed(pixel)), times(qGreen(pixel)), times(qBlue(pixel)), times(qAlpha(pixel)));
    }
    const QImage alpha = coverage.format() == QImage::Format_Alpha8
        ? coverage
        : coverage.convertToFormat(QImage::Format_Alpha8);
    QImage out(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar *in = alpha.constScanLine(y);
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < alpha.width(); ++x)
            line[x] = table[in[x]];
    }
    return out;
}

} // namespace lumaro
