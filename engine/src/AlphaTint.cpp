/*
 * Tints an 8-bit coverage mask with one colour into premultiplied ARGB32 pixels that match the
 * toolkit's painter. tintCoverage first lets a painter fill a single pixel, to learn the colour's
 * premultiplied bytes. It then multiplies each coverage byte by each channel with the toolkit's
 * rounding. This goes four pixels at a time with SSE2 where it is compiled in, one at a time for
 * the rest. tintedCoverage runs the same work into a new image.
 */
#include "engine/src/AlphaTint.h"

#include <QPainter>

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // A new image's bytes are uninitialised, so the pixel is cleared first. fillRect then
    // composites the colour over transparency, which leaves exactly its premultiplied bytes.
    solid.fill(Qt::transparent);
    {
        QPainter p(&solid);
        p.fillRect(solid.rect(), color);
    }
    const QRgb pixel = solid.pixel(0, 0);
    // Channels run blue, green, red, alpha, from the low byte up, as an ARGB32 pixel holds them in
    // a 32-bit word. Index c therefore shifts by 8 × c.
    const std::uint32_t channels[4] = {std::uint32_t(qBlue(pixel)), std::uint32_t(qGreen(pixel)),
        std::uint32_t(qRed(pixel)), std::uint32_t(qAlpha(pixel))};

    const QImage alpha = coverage.format() == QImage::Format_Alpha8
        ? coverage
        : coverage.convertToFormat(QImage::Format_Alpha8);
    // Writing into a shared image would make the toolkit copy it anyway, so a shared or mismatched
    // target is replaced by a fresh image of the mask's size.
    if (into.size() != alpha.size() || into.format() != QImage::Format_ARGB32_Premultiplied
        || !into.isDetached())
        into = QImage(alpha.size(), QImage::Format_ARGB32_Premultiplied);
        // The toolkit's rounding of a byte product: t / 255 as (t + t / 256 + 128) / 256. Every
        // step fits 16 bits, so four pixels go at once where the processor has the lanes for it.
#if defined(__SSE2__)
    const __m128i colour = _mm_setr_epi16(short(channels[0]), short(channels[1]),
        short(channels[2]), short(channels[3]), short(channels[0]), short(channels[1]),
        short(channels[2]), short(channels[3]));
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i zero = _mm_setzero_si128();
    // Every step fits an unsigned 16-bit lane. For coverage 255 and channel 255, t is 65025, t >>
    // 8 is 254, and (65025 + 254 + 128) >> 8 gives 255.
    auto times = [&](__m128i coverage16) {
        const __m128i t = _mm_mullo_epi16(coverage16, colour);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half), 8);
    };
#endif
    const int width = alpha.width();
    const int height = alpha.height();
    for (int y = 0; y < height; ++y) {
        const uchar *in = alpha.constScanLine(y);
        auto *out = reinterpret_cast<std::uint32_t *>(into.scanLine(y));
        int x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= width; x += 4) {
            std::uint32_t four;
            std::memcpy(&four, in + x, sizeof four);
            // Four coverage bytes are loaded. The two unpacks repeat each one four times, giving
            // a0 a0 a0 a0 a1 … across the 16 bytes, one copy per channel of each pixel.
            __m128i a = _mm_cvtsi32_si128(int(four));
            a = _mm_unpacklo_epi8(a, a);
            a = _mm_unpacklo_epi16(a, a); // each coverage byte once for each channel
            // Each half is widened to eight 16-bit lanes (two pixels) and multiplied. The halves
            // are then packed back to bytes; no result exceeds 255, so the saturation never
            // clamps.
            const __m128i pixels = _mm_packus_epi16(
                times(_mm_unpacklo_epi8(a, zero)), times(_mm_unpackhi_epi8(a, zero)));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), pixels);
        }
#endif
        // Covers the width % 4 pixels left over, or every pixel without SSE2, with the same
        // rounding. A width of 10 does 8 pixels above and 2 here.
        for (; x < width; ++x) {
            const std::uint32_t a = in[x];
            std::uint32_t value = 0;
            for (int c = 0; c < 4; ++c) {
                const std::uint32_t t = channels[c] * a;
                value |= ((t + (t >> 8) + 0x80) >> 8) << (8 * c);
            }
            out[x] = value;
        }
    }
}

} // namespace lumaro
