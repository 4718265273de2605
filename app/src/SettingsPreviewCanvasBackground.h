#pragma once

#include "Kestrin/windows/ViewEnvironment.h"

#include <QRectF>

class QPainter;

namespace lumaro {

// The preview's backdrop: the library's canvas colour and, unless contrast is increased, its
// depth picture and a tiled dot pattern.
struct SettingsPreviewCanvasBackground
{
    double width = 514;
    double height = 310;

    // Whether the decoration (depth and dots) is drawn for this contrast.
    static bool drawsDecoration(kestrin::ColorSchemeContrast contrast)
    {
        return contrast == kestrin::ColorSchemeContrast::standard;
    }
    // Paints centred in `bounds`, clipped to width × height.
    void paint(
        QPainter &painter, const QRectF &bounds, const kestrin::ViewEnvironment &environment) const;
};

} // namespace lumaro
