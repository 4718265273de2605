#include "engine/src/AlphaTint.h"

#include <QPainter>

#include <cstdint>

namespace lumaro {

QImage tintedCoverage(const QImage &coverage, const QColor &color)
{
    QImage out;
    tintCoverage(coverage, color, out);
    return out;
}

void tintCoverage(const QImage &coverage, const QColor &color, QImage &into)
{
    // The colour as the toolkit fills with it (premultiplied, rounded to bytes its own way).
    QImage solid(1, 1, QImage::Format_ARGB32_Premultiplied);
    solid.fill(Qt::transparent);
    {
        QPainter p(&solid);
        p.fillRect(solid.rect(), color);
    }
    const QRgb pixel = solid.pixel(0, 0);
    const std::uint16_t channels[4] = {std::uint16_t(qBlue(pixel)), std::uint16_t(qGreen(pixel)),
        std::uint16_t(qRed(pixel)), std::uint16_t(qAlpha(pixel))};

    const QImage alpha = coverage.format() == QImage::Format_Alpha8
        ? coverage
        : coverage.convertToFormat(QImage::Format_Alpha8);
    if (into.size() != alpha.size() || into.format() != QImage::Format_ARGB32_Premultiplied
        || !into.isDetached())
        into = QImage(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    // The toolkit's rounding of a byte product, t / 255 as (t + t / 256 + 128) / 256: every step
    // fits 16 bits, so the loop runs many pixels at once.
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar *in = alpha.constScanLine(y);
        auto *out = reinterpret_cast<std::uint32_t *>(into.scanLine(y));
        for (int x = 0; x < alpha.width(); ++x) {
            const std::uint16_t a = in[x];
            std::uint32_t value = 0;
            for (int c = 0; c < 4; ++c) {
                const std::uint16_t t = std::uint16_t(channels[c] * a);
                value |= std::uint32_t(std::uint16_t(t + (t >> 8) + 0x80) >> 8) << (8 * c);
            }
            out[x] = value;
        }
    }
}

} // namespace lumaro
