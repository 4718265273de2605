/*
 * Pure geometry for the tile and the arrangement preview. `layout()` builds the tile's parts from
 * top to bottom: the padded area, a menu bar and clock sizing on the main display, the notch, the
 * dock on the main display, and then the middle band and the button grid inset by the edge
 * distance. `buttonSize()` fits the button into the height these leave. `previewScale()` and
 * `previewTileFrame()` map y-up display frames into a y-down widget. Any zero, negative or
 * non-finite input size gives an empty or zero result.
 */
#include "Kestrin/displays/TileGeometry.h"

#include <algorithm>
#include <cmath>

namespace kestrin {

namespace {

bool usable(double v)
{
    // NaN, infinities, zero and negatives are all unusable.
    return std::isfinite(v) && v > 0;
}

bool usable(const QSizeF &s)
{
    return usable(s.width()) && usable(s.height());
}

} // namespace

double TileGeometry::menuBarHeight(
    double statusBarThickness, double notchHeight, double frameHeight, double tileHeight)
{
    // std::round rounds halves away from zero.
    const double real = std::round(std::max(statusBarThickness, notchHeight * kNotchFactor));
    // T 24 and notch 32 give round(35.2) = 35; on a 900-point frame drawn 90 high this gives
    // round(3.5) = 4.
    return std::round(real / frameHeight * tileHeight);
}

QSizeF TileGeometry::buttonSize(const ButtonSizeInput &in)
{
    if (!usable(in.frame) || !usable(in.tile))
        return {0, 0};
    const double W = in.tile.width(), H = in.tile.height();
    const double Fw = in.frame.width(), Fh = in.frame.height();
    // Each axis is scaled by its own ratio, so a tile drawn out of proportion distorts the nominal
    // size.
    const double bw = in.absoluteButtonSize.width() / Fw * W;
    const double bh = in.absoluteButtonSize.height() / Fh * H;
    if (!usable(bw) || !usable(bh))
        return {0, 0};
    // Only the main display has its menu bar subtracted; the edge distance is in points and scales
    // with the height.
    const double menu = in.isMain ? in.statusBarThickness / Fh * H : 0;
    const double dock = in.dockHeight / Fh * H;
    const double e = in.edgeDistance / Fh * H;
    // H 100, menu 3, dock 7 and edge 0 leave 90, so the limit is 25.2.
    const double limit = (H - menu - dock - e) * kButtonLimitFactor;
    if (!std::isfinite(limit) || limit <= 0)
        return {0, 0};
    // A 20×30 button with limit 25.2 shrinks to 16.8×25.2, keeping its aspect.
    if (limit < bh)
        return {bw * (limit / bh), limit};
    return {bw, bh};
}

QRectF TileGeometry::Layout::buttonFrame(ScreenDeviceConfig::Placement placement) const
{
    const auto alignment = ScreenDeviceConfig::alignment(placement);
    const QRectF g = buttonGrid;
    const double w = buttonSize.width(), h = buttonSize.height();
    // Each axis is centred unless the placement's alignment names a side, which sets that edge
    // flush with the grid.
    double x = g.center().x() - w / 2;
    if (alignment & Qt::AlignLeft)
        x = g.left();
    else if (alignment & Qt::AlignRight)
        x = g.right() - w;
    double y = g.center().y() - h / 2;
    if (alignment & Qt::AlignTop)
        y = g.top();
    else if (alignment & Qt::AlignBottom)
        y = g.bottom() - h;
    return QRectF(x, y, w, h);
}

std::optional<TileGeometry::Layout> TileGeometry::layout(const LayoutInput &in)
{
    // A widget narrower or lower than 2 leaves an area with no size, so no layout is made.
    const QRectF area(kPadding, kPadding, in.widgetSize.width() - 2 * kPadding,
        in.widgetSize.height() - 2 * kPadding);
    const QSizeF frame = in.device.frame.size();
    if (!usable(area.size()) || !usable(frame))
        return std::nullopt;
    const double W = area.width(), H = area.height();
    const double Fw = frame.width(), Fh = frame.height();
    // Only the display at the global origin gets a menu bar and a dock.
    const bool isMain = in.device.isAtGlobalOrigin();

    Layout l;
    l.area = area;
    double topBand = 0;

    const QRectF notch = in.device.topNotchFrame.value_or(QRectF());
    if (isMain) {
        const double m = menuBarHeight(in.statusBarThickness, notch.height(), Fh, H);
        if (std::isfinite(m) && m >= 0) {
            // The bar is one pixel taller than its rounded height, and that taller height becomes
            // the top band.
            l.menuBar = QRectF(area.left(), area.top(), W, m + 1);
            topBand = m + 1;
            // The logo is 2 less than the bar and is left out when it would have no height or the
            // aspect is unusable.
            const double logoHeight = m - 2;
            if (usable(logoHeight) && usable(in.logoAspect)) {
                const double logoWidth = logoHeight * in.logoAspect;
                l.logo = QRectF(area.left() + kMenuBarPadding,
                    l.menuBar->center().y() - logoHeight / 2, logoWidth, logoHeight);
            }
            // A font that rounds to 0 is left out.
            const double font = std::round(m * kClockFontFactor);
            if (usable(font))
                l.clockFontSize = font;
        }
    }
    // A notch given as a null rect counts as none. Its height gets one extra pixel, and the top
    // band is whichever is taller, the notch or the menu bar.
    if (in.device.topNotchFrame && notch != QRectF()) {
        const double nw = std::round(notch.width() / Fw * W);
        const double nh = std::round(notch.height() / Fh * H) + 1;
        if (usable(nw) && usable(nh)) {
            l.notch = QRectF(area.center().x() - nw / 2, area.top(), nw, nh);
            topBand = std::max(topBand, nh);
        }
    }

    double dockBand = 0;
    // A zero dock height means no dock, and so no dock band.
    if (isMain && in.device.dockHeight != 0) {
        const double d = in.device.dockHeight / Fh * H;
        if (usable(d)) {
            const double w = kDockWidthFactor * W;
            l.dock
                = QRectF(area.center().x() - w / 2, area.bottom() - kDockBottomPadding - d, w, d);
            dockBand = d + kDockBottomPadding;
        }
    }

    // The middle band never has negative height.
    l.middle = QRectF(area.left(), area.top() + topBand, W, std::max(0.0, H - topBand - dockBand));
    const double distance
        = in.edgeDistance ? double(ScreenDeviceConfig::rawValue(*in.edgeDistance)) : 0.0;
    l.edgeInset = distance / Fh * H;
    l.buttonGrid = l.middle.adjusted(l.edgeInset, l.edgeInset, -l.edgeInset, -l.edgeInset);
    // Uses the plain status bar thickness and dock height, not the notch-enlarged bar or the dock
    // padding.
    l.buttonSize = buttonSize({in.absoluteButtonSize, frame, area.size(), isMain,
        in.statusBarThickness, in.device.dockHeight, distance});
    return l;
}

std::optional<double> TileGeometry::previewScale(const QSizeF &offered, const QRectF &bounds)
{
    if (!usable(offered) || !usable(bounds.size()))
        return std::nullopt;
    // The smaller axis scale fits the whole box: offered 300×100 with bounds 3360×1080 gives
    // min(0.0893, 0.0926) = 0.0893.
    return std::min(1 / bounds.width() * offered.width(), 1 / bounds.height() * offered.height());
}

std::optional<QRectF> TileGeometry::previewTileFrame(
    const QSizeF &offered, const QRectF &bounds, const QRectF &deviceFrame)
{
    const auto s = previewScale(offered, bounds);
    if (!s || !usable(deviceFrame.size()))
        return std::nullopt;
    // The scaled box sits at the top left, the main screen's bottom-left corner at its
    // bottom-left corner, then the whole group moves by the offset that centres it.
    const double boxHeight = bounds.height() * *s;
    const double groupX = bounds.x() * *s - (bounds.width() * *s - offered.width()) / 2;
    const double groupY = bounds.y() * *s - (boxHeight - offered.height()) / 2;
    const double w = deviceFrame.width() * *s, h = deviceFrame.height() * *s;
    const double left = deviceFrame.x() * *s + groupX;
    // The y axis is flipped by subtracting the scaled y from the box height, and the top edge is
    // then the bottom edge minus the height.
    const double bottom = boxHeight - deviceFrame.y() * *s + groupY;
    return QRectF(left, bottom - h, w, h);
}

} // namespace kestrin
