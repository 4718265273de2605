#pragma once

#include "Kestrin/displays/ScreenDevice.h"
#include "Kestrin/displays/ScreenDeviceConfig.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace kestrin {

// Where the mock screen tile and the arrangement preview put things: pure functions of the
// measurements, shared by the widgets and their tests. Every size inside a tile is the real
// display's measurement scaled by tile size / display frame size.
struct TileGeometry
{
    // The tile draws inside this padding on every side.
    static constexpr double kPadding = 1;
    static constexpr double kCornerRadius = 2;
    static constexpr double kMenuBarPadding = 5;
    static constexpr double kDockBottomPadding = 3;
    static constexpr double kDockWidthFactor = 0.61;
    static constexpr double kDockCornerFactor = 0.3;
    static constexpr double kNotchFactor = 1.1;
    static constexpr double kClockFontFactor = 0.8;
    static constexpr double kButtonLimitFactor = 0.28;
    static constexpr double kLabelMaxWidth = 128;

    // Menu bar height in the tile: round(round(max(T, 1.1 × notch height)) / Fh × H).
    static double menuBarHeight(
        double statusBarThickness, double notchHeight, double frameHeight, double tileHeight);

    struct ButtonSizeInput
    {
        QSizeF absoluteButtonSize;
        QSizeF frame; // the display's frame size
        QSizeF tile; // the drawing area
        bool isMain = false;
        double statusBarThickness = 0;
        double dockHeight = 0;
        double edgeDistance = 0; // raw points
    };
    // The nominal size scaled into the tile, shrunk (keeping its aspect) to 0.28 of the height
    // the menu bar, the dock and the edge inset leave. Zero when nothing is left or a size is
    // not usable.
    static QSizeF buttonSize(const ButtonSizeInput &input);

    // Everything a tile draws, in the widget's coordinates (y down). Absent parts are drawn
    // not at all.
    struct Layout
    {
        QRectF area; // the drawing area inside the padding
        std::optional<QRectF> menuBar; // main display only
        std::optional<QRectF> logo; // height menu bar − 2, width by the logo's aspect
        std::optional<double> clockFontSize;
        std::optional<QRectF> notch;
        std::optional<QRectF> dock;
        QRectF middle; // between the top band and the dock
        QRectF buttonGrid; // the middle area inset by the edge distance
        QSizeF buttonSize;
        double edgeInset = 0;
        // The button of each placement, centred at the anchor it names.
        QRectF buttonFrame(ScreenDeviceConfig::Placement placement) const;
    };
    struct LayoutInput
    {
        QSizeF widgetSize;
        ScreenDevice device;
        double statusBarThickness = 0;
        std::optional<ScreenDeviceConfig::EdgeDistance> edgeDistance;
        QSizeF absoluteButtonSize;
        double logoAspect = 1; // width / height of the logo picture
    };
    // Empty when the tile or the display frame has no area.
    static std::optional<Layout> layout(const LayoutInput &input);

    // The arrangement preview: the scale that fits `bounds` into `offered`, and each display's
    // tile frame. Absent when either has no area.
    static std::optional<double> previewScale(const QSizeF &offered, const QRectF &bounds);
    static std::optional<QRectF> previewTileFrame(
        const QSizeF &offered, const QRectF &bounds, const QRectF &deviceFrame);
};

} // namespace kestrin
