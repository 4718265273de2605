#pragma once

#include "Kestrin/displays/MultiShape.h"
#include "Kestrin/displays/ScreenDevice.h"
#include "Kestrin/displays/ScreenDeviceConfig.h"
#include "Kestrin/windows/ViewEnvironment.h"

#include <QAbstractButton>

#include <functional>

namespace platform {
class Animator;
class AnimatedReal;
} // namespace platform

namespace kestrin {

class ScreenDevicesHelperModel;

// One anchor on a mock screen tile: clicking it shows the display's content at this placement,
// or hides the display when it already shows content here. Only the selected button stays
// visible while the pointer is away from the tile.
class ScreenDeviceConfigTileButton final : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr double kLineWidth = 1.0;
    static constexpr double kShadowRadius = 2.0;
    // Room around the button's frame for its shadow.
    static constexpr int kShadowRoom = 3;

    ScreenDeviceConfigTileButton(ScreenDevicesHelperModel &model, ScreenDevice device,
        MultiShape buttonShape, ScreenDeviceConfig::Placement placement,
        std::function<bool()> containerHovering, platform::Animator &animator,
        QWidget *parent = nullptr);

    // Places the button's frame (in the parent's coordinates) and its exact size.
    void setButtonFrame(const QRectF &frame);
    QSizeF buttonSize() const { return m_buttonSize; }
    ScreenDeviceConfig::Placement placement() const { return m_placement; }

    bool isSelected() const;
    bool isHovering() const { return m_hovering; }
    void setHovering(bool hovering);
    // The opacity the shape layer is heading for: 1 while the tile is hovered or the button is
    // selected, else 0.
    static double layerOpacity(bool containerHovering, bool selected);
    double currentLayerOpacity() const;
    // Follows the tile's hovering and the setting (inside the caller's animation, if any).
    void updateVisibility();

    void setEnvironment(const ViewEnvironment &environment);
    const ViewEnvironment &environment() const { return m_environment; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void nextCheckState() override { }

private:
    void act();
    QRectF shapeRect() const;

    ScreenDevicesHelperModel &m_model;
    ScreenDevice m_device;
    MultiShape m_shape;
    ScreenDeviceConfig::Placement m_placement;
    std::function<bool()> m_containerHovering;
    ViewEnvironment m_environment = ViewEnvironment::current();
    QSizeF m_buttonSize;
    QPointF m_frameOffset;
    bool m_hovering = false;
    platform::AnimatedReal *m_opacity;
};

} // namespace kestrin
