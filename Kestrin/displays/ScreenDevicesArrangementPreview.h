#pragma once

#include "Kestrin/displays/MultiShape.h"
#include "Kestrin/windows/ViewEnvironment.h"

#include <QList>
#include <QWidget>

namespace platform {
class Animator;
class Clock;
} // namespace platform

namespace kestrin {

class ScreenDevicesHelperModel;
class ScreenDeviceConfigTile;

// Every attached display as a mock screen tile, placed as the displays are arranged and scaled
// to fit the widget. A display without a setting has no tile; later tiles lie over earlier ones.
class ScreenDevicesArrangementPreview final : public QWidget
{
    Q_OBJECT
public:
    ScreenDevicesArrangementPreview(ScreenDevicesHelperModel &model, MultiShape buttonShape,
        QSizeF absoluteButtonSize, platform::Animator &animator, const platform::Clock &clock,
        QWidget *parent = nullptr);

    // One per display, in the model's order; hidden ones have no setting or no room.
    const QList<ScreenDeviceConfigTile *> &tiles() const { return m_tiles; }
    void setEnvironment(const ViewEnvironment &environment);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeTiles();

    ScreenDevicesHelperModel &m_model;
    QList<ScreenDeviceConfigTile *> m_tiles;
};

} // namespace kestrin
