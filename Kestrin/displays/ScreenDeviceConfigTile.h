#pragma once

#include "Kestrin/displays/MultiShape.h"
#include "Kestrin/displays/ScreenDevice.h"
#include "Kestrin/displays/TileGeometry.h"
#include "Kestrin/windows/ViewEnvironment.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace platform {
class Animator;
class AnimatedReal;
class Clock;
} // namespace platform

namespace kestrin {

class ScreenDevicesHelperModel;
class ScreenDeviceConfigTileButton;

// One display drawn as a small mock screen: wallpaper, the top panel with a logo and the clock,
// the camera housing where there is one, the dock, the display's name and size, and the eight
// placement buttons. Every size is the real display's, scaled to the tile.
class ScreenDeviceConfigTile final : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kHoverDuration = 0.1;
    static constexpr double kLabelOpacityRest = 0.36;
    static constexpr double kLabelOpacityHovering = 1.0;
    static constexpr double kShadowOpacity = 0.64;

    ScreenDeviceConfigTile(ScreenDevicesHelperModel &model, ScreenDevice device,
        MultiShape buttonShape, QSizeF absoluteButtonSize, platform::Animator &animator,
        const platform::Clock &clock, QWidget *parent = nullptr);

    const ScreenDevice &screenDevice() const { return m_device; }
    bool isHovering() const { return m_hovering; }
    // The pointer entered or left the tile (inside the caller's animation, if any).
    void setHovering(bool hovering);
    double labelOpacity() const;
    static double labelOpacity(bool hovering, ColorSchemeContrast contrast);

    void setEnvironment(const ViewEnvironment &environment);
    const ViewEnvironment &environment() const { return m_environment; }

    // What the tile draws now (the top panel is read afresh).
    std::optional<TileGeometry::Layout> currentLayout() const;
    const QList<ScreenDeviceConfigTileButton *> &buttons() const { return m_buttons; }

    // The clock text for a time, in the locale's short form.
    static QString clockText(const QDateTime &time);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeButtons();

    ScreenDevicesHelperModel &m_model;
    ScreenDevice m_device;
    QSizeF m_absoluteButtonSize;
    const platform::Clock &m_clock;
    ViewEnvironment m_environment = ViewEnvironment::current();
    bool m_hovering = false;
    platform::AnimatedReal *m_labelOpacity;
    QList<ScreenDeviceConfigTileButton *> m_buttons;
};

} // namespace kestrin
