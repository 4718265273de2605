#include "app/src/SettingsPreviewCanvasBackground.h"

#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/foundation/NamedColor.h"
#include "Kestrin/windows/ImagePattern.h"

#include <QPainter>

namespace lumaro {

void SettingsPreviewCanvasBackground::paint(
    QPainter &painter, const QRectF &bounds, const kestrin::ViewEnvironment &environment) const
{
    const QRectF frame(
        bounds.center().x() - width / 2, bounds.center().y() - height / 2, width, height);
    painter.save();
    painter.setClipRect(frame);
    painter.fillRect(frame,
        kestrin::DynamicColor::named(QStringLiteral("settingsPreviewCanvasBackground"))
            .resolve(environment.appearance()));
    if (drawsDecoration(environment.colorSchemeContrast)) {
        const kestrin::CatalogImage depth
            = kestrin::Image::libraryAsset(QStringLiteral("settingsPreviewCanvasDepth"));
        // Our depth picture is a vignette drawn for any size: stretched over the canvas it
        // shades the edges instead of framing a box in the middle.
        if (!depth.naturalSize().isEmpty())
            depth.paint(painter, frame);
        kestrin::ImagePattern::paint(painter, frame, kestrin::Image::Pattern::dots);
    }
    painter.restore();
}

} // namespace lumaro
