/*
 * Lays out one mock screen tile per display that the model listed at construction, positioned by
 * `TileGeometry::previewTileFrame()` from the model's arrangement bounds. Tiles are repositioned
 * on every resize and on every settings change from the model. Displays added later through
 * `setScreenDevices()` get no tile.
 */
#include "Kestrin/displays/ScreenDevicesArrangementPreview.h"

#include "Kestrin/displays/ScreenDeviceConfigTile.h"
#include "Kestrin/displays/ScreenDevicesHelperModel.h"
#include "Kestrin/displays/TileGeometry.h"

namespace kestrin {

ScreenDevicesArrangementPreview::ScreenDevicesArrangementPreview(ScreenDevicesHelperModel &model,
    MultiShape buttonShape, QSizeF absoluteButtonSize, platform::Animator &animator,
    const platform::Clock &clock, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    // The tile list is fixed here; each tile is a child widget, so the tile created later lies
    // over the earlier ones.
    for (const ScreenDevice &device : model.screenDevices())
        m_tiles.append(new ScreenDeviceConfigTile(
            model, device, buttonShape, absoluteButtonSize, animator, clock, this));
    connect(&model, &ScreenDevicesHelperModel::screenDeviceConfigsChanged, this,
        &ScreenDevicesArrangementPreview::placeTiles);
    placeTiles();
}

void ScreenDevicesArrangementPreview::setEnvironment(const ViewEnvironment &environment)
{
    // Only the tiles receive the environment; this widget keeps no copy of it.
    for (auto *tile : std::as_const(m_tiles))
        tile->setEnvironment(environment);
}

void ScreenDevicesArrangementPreview::resizeEvent(QResizeEvent *)
{
    placeTiles();
}

void ScreenDevicesArrangementPreview::placeTiles()
{
    const QRectF bounds = m_model.arrangementBounds();
    for (auto *tile : std::as_const(m_tiles)) {
        const ScreenDevice &device = tile->screenDevice();
        // A display whose uuid has no setting in the model gets no frame.
        const auto frame = m_model.index(device.screenIdentifier)
            ? TileGeometry::previewTileFrame(size(), bounds, device.frame)
            : std::nullopt;
        // With no setting, or no area to draw in, the tile is hidden. Otherwise each edge is
        // rounded, and the inclusive bottom-right corner is one less: left 10.4 and right 110.6
        // give x from 10 to 109, a width of 100.
        if (!frame) {
            tile->hide();
            continue;
        }
        // Edges rounded on their own, so tiles that touch in points touch in pixels.
        tile->setGeometry(QRect(QPoint(qRound(frame->left()), qRound(frame->top())),
            QPoint(qRound(frame->right()) - 1, qRound(frame->bottom()) - 1)));
        tile->show();
    }
}

} // namespace kestrin
