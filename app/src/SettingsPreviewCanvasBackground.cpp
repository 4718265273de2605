#include "app/src/SettingsPreviewCanvasBackground.h"

#include "Kestrin/foundation/ImageCatalog.h"
#include "Kestrin/foundation/NamedColor.h"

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
        const kestrin::CatalogImage dots = kestrin::Image::image(kestrin::Image::Pattern::dots);
        const QSizeF tile = dots.naturalSize();
        if (!tile.isEmpty()) {
            const QPixmap pixmap = dots.pixmap(tile, painter.device()->devicePixelRatioF());
            painter.drawTiledPixmap(frame, pixmap);
        }
    }
    painter.restore();
}

} // namespace lumaro
