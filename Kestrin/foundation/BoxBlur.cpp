/*
 * Blurs an image with three pairs of horizontal and vertical box passes in premultiplied ARGB,
 * approximating a Gaussian.
 */
#include "Kestrin/foundation/BoxBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrin {

QImage boxBlurred(const QImage &source, double radius)
{
    // A null image or a zero, negative or NaN radius returns the source unchanged; the negated
    // comparison is what catches NaN.
    if (source.isNull() || !(radius > 0))
        return source;
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three passes of width 2r + 1 spread about as far as a Gaussian of 1.5 r.
    const double window = std::min(radius / 1.5, 1e6);
    // The half-width r is at least 1: radius 3 gives 2, and radius 0.3 still gives 1.
    const int r = std::max(1, int(std::lround(window)));
    const int w = image.width(), h = image.height();
    // One buffer sized for the longer side serves both directions. Each row or column is copied
    // into it first, so the pass reads the original values while it writes in place.
    std::vector<QRgb> line(std::size_t(std::max(w, h)));
    auto pass = [&](bool horizontal) {
        const int outer = horizontal ? h : w;
        const int inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            auto at = [&](int i) -> QRgb & {
                return horizontal ? reinterpret_cast<QRgb *>(image.scanLine(o))[i]
                                  : reinterpret_cast<QRgb *>(image.scanLine(i))[o];
            };
            for (int i = 0; i < inner; ++i)
                line[std::size_t(i)] = at(i);
            // A running sum over the window, so the cost does not grow with the radius.
            int a = 0, rr = 0, g = 0, b = 0, n = 0;
            auto add = [&](int k, int sign) {
                const QRgb p = line[std::size_t(k)];
                a += sign * qAlpha(p), rr += sign * qRed(p), g += sign * qGreen(p),
                    b += sign * qBlue(p), n += sign;
            };
            // Primes the sum with elements 0..r, clipped at the end. Because n counts the samples,
            // edge pixels average fewer neighbours instead of padding.
            for (int k = 0; k <= std::min(inner - 1, r); ++k)
                add(k, 1);
            for (int i = 0; i < inner; ++i) {
                // Dividing by n keeps each channel within 0..255; n is always at least 1 here.
                at(i) = qRgba(rr / n, g / n, b / n, a / n);
                // Drops the element leaving at i − r and adds the one entering at i + r + 1, ready
                // for the next position.
                if (i - r >= 0)
                    add(i - r, -1);
                if (i + r + 1 < inner)
                    add(i + r + 1, 1);
            }
        }
    };
    // Three rounds, each a horizontal pass followed by a vertical one.
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
    return image;
}

} // namespace kestrin
