/*
 * Picks the overlay implementation for the running Qt platform and cuts shape masks from drawn
 * images. createOverlayWindow() tries the X11 overlay on xcb and falls back to the Qt-only one
 * otherwise. The mask path goes from an image to rectangles of the pixels whose alpha reaches the
 * threshold, then to points at the image's device pixel ratio.
 */
#include "platform/desktop/OverlayWindow.h"

#include <QGuiApplication>
#include <QImage>

namespace platform {

// Defined beside their implementations (platform/qt, platform/x11).
std::unique_ptr<OverlayWindow> createQtOverlayWindow(
    const Screens *screens, Scheduler *scheduler, QObject *parent);
std::unique_ptr<OverlayWindow> createX11OverlayWindow(
    const Screens *screens, Scheduler *scheduler, QObject *parent);

std::unique_ptr<OverlayWindow> createOverlayWindow(
    const Screens *screens, Scheduler *scheduler, QObject *parent)
{
    // On xcb a null X11 overlay still yields a window through the Qt fallback below.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (auto overlay = createX11OverlayWindow(screens, scheduler, parent))
            return overlay;
    }
    return createQtOverlayWindow(screens, scheduler, parent);
}

QRegion shapeMaskPixelsFromImage(const QImage &source, const QRect &drawn)
{
    if (source.isNull())
        return {};
    // Other formats are converted so that each scanline can be read as 32-bit QRgb values.
    const QImage image = source.format() == QImage::Format_ARGB32
            || source.format() == QImage::Format_ARGB32_Premultiplied
        ? source
        : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A null `drawn` means the whole image; otherwise it is clipped to the image, and an empty
    // result gives an empty region.
    const QRect area = drawn.isNull() ? image.rect() : drawn & image.rect();
    if (area.isEmpty())
        return {};
    // Runs of drawn pixels per line, merged into bands of equal runs: the region stays small
    // for the round shapes the overlay draws.
    QList<QRect> rects;
    QList<QRect> band;
    QList<QRect> previous;
    int bandTop = area.top();
    // Emits each run of the band that ends at bandBottom as a rectangle from bandTop down to that
    // row. Before the first band, `previous` is empty and nothing is emitted.
    auto flush = [&](int bandBottom) {
        for (QRect r : std::as_const(previous))
            rects << QRect(r.left(), bandTop, r.width(), bandBottom - bandTop);
    };
    const int end = area.right() + 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        band.clear();
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int x = area.left();
        while (x < end) {
            while (x < end && qAlpha(line[x]) < OverlayWindow::kMaskAlphaThreshold)
                ++x;
            const int start = x;
            while (x < end && qAlpha(line[x]) >= OverlayWindow::kMaskAlphaThreshold)
                ++x;
            if (x > start)
                band << QRect(start, 0, x - start, 1);
        }
        // A line whose runs equal the previous line's extends the band. For example, rows 0 to 2
        // each with a run at x 3..6 and row 3 with 2..7 give QRect(3, 0, 4, 3), and a new band
        // starts at row 3.
        if (band != previous) {
            flush(y);
            previous = band;
            bandTop = y;
        }
    }
    // The last band is emitted after the loop, ending just below the area's bottom row.
    flush(area.bottom() + 1);
    // Bands are in y order and runs in x order without overlap: already a banded region.
    QRegion region;
    region.setRects(rects.constData(), int(rects.size()));
    return region;
}

QRegion shapeMaskInPoints(const QRegion &pixels, qreal ratio)
{
    // At ratio 1 the pixels are already points.
    if (qFuzzyCompare(ratio, 1.0))
        return pixels;
    QRegion scaled;
    for (const QRect &r : pixels) {
        // Each rectangle is divided by the ratio and aligned outwards to whole points. At 1.5, a
        // pixel rectangle at x 1, width 1 spans 0.667..1.333 and becomes x 0, width 2.
        const QRectF f(r.left() / ratio, r.top() / ratio, r.width() / ratio, r.height() / ratio);
        scaled += f.toAlignedRect();
    }
    return scaled;
}

QRegion shapeMaskFromImage(const QImage &image)
{
    return shapeMaskInPoints(shapeMaskPixelsFromImage(image), image.devicePixelRatio());
}

} // namespace platform
