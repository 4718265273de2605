/*
 * Draws one placement anchor inside a tile and writes the chosen placement into the model when
 * clicked. The constructor wires the parts together: a tracking area feeds the button's own hover
 * flag, `clicked` runs `act()`, and every `screenDeviceConfigsChanged` from the model runs
 * `updateVisibility()`. `updateVisibility()` points an animated layer opacity at 1 or 0, depending
 * on the container's hover callback and the current selection. The widget is larger than the
 * visible shape by `kShadowRoom` on every side so the selection glow has room. `shapeRect()` maps
 * the shape back into that larger widget for painting and hit testing.
 */
#include "Kestrin/displays/ScreenDeviceConfigTileButton.h"

#include "Kestrin/displays/ScreenDevicesHelperModel.h"
#include "Kestrin/foundation/Color.h"
#include "Kestrin/windows/TrackingArea.h"
#include "platform/Animation.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrin {

namespace {

// Alpha multipliers for the unselected fill, the white border on every button, and the base alpha
// of the selected glow; hovering raises the fill and the border.
constexpr double kFillOpacityHovering = 1.0;
constexpr double kFillOpacity = 0.8;
constexpr double kBorderOpacityHovering = 0.42;
constexpr double kBorderOpacity = 0.18;
constexpr double kShadowOpacity = 0.6;

} // namespace

ScreenDeviceConfigTileButton::ScreenDeviceConfigTileButton(ScreenDevicesHelperModel &model,
    ScreenDevice device, MultiShape buttonShape, ScreenDeviceConfig::Placement placement,
    std::function<bool()> containerHovering, platform::Animator &animator, QWidget *parent)
    : QAbstractButton(parent), m_model(model), m_device(std::move(device)), m_shape(buttonShape),
      m_placement(placement), m_containerHovering(std::move(containerHovering))
{
    setToolTip(ScreenDeviceConfig::localizedName(placement));
    setAccessibleName(ScreenDeviceConfig::localizedName(placement));
    setFocusPolicy(Qt::NoFocus);
    // Seeded from the current container hover and selection; the callback may be empty and is
    // tested before it is called, and an empty callback counts as not hovering.
    m_opacity = new platform::AnimatedReal(
        &animator, layerOpacity(m_containerHovering && m_containerHovering(), isSelected()), this);
    // Each change of the animated value repaints the button.
    connect(m_opacity, &platform::AnimatedReal::changed, this, qOverload<>(&QWidget::update));
    new TrackingArea(this, {[this] { return m_hovering; }, [this](bool h) { setHovering(h); }},
        std::nullopt, std::nullopt);
    connect(this, &QAbstractButton::clicked, this, &ScreenDeviceConfigTileButton::act);
    connect(&model, &ScreenDevicesHelperModel::screenDeviceConfigsChanged, this,
        &ScreenDeviceConfigTileButton::updateVisibility);
}

void ScreenDeviceConfigTileButton::setButtonFrame(const QRectF &frame)
{
    // Smallest whole-pixel rect holding the frame, grown by the shadow room: frame (10.5, 20.25,
    // 8×8) aligns to (10, 20, 9×9) and grows to (7, 17, 15×15), so the offset becomes (3.5, 3.25).
    const QRect outer
        = frame.toAlignedRect().adjusted(-kShadowRoom, -kShadowRoom, kShadowRoom, kShadowRoom);
    m_buttonSize = frame.size();
    m_frameOffset = frame.topLeft() - QPointF(outer.topLeft());
    setGeometry(outer);
    // A frame with no width or height hides the button entirely.
    setVisible(frame.width() > 0 && frame.height() > 0);
    update();
}

QRectF ScreenDeviceConfigTileButton::shapeRect() const
{
    // The exact button frame in this widget's own coordinates, inside the shadow margin.
    return QRectF(m_frameOffset, m_buttonSize);
}

bool ScreenDeviceConfigTileButton::isSelected() const
{
    const auto config = m_model.screenDeviceConfig(m_device.screenIdentifier);
    // Read from the model at each call. A display that shows no content has no selected button,
    // whatever placement it stores.
    return config && config->displaysContents && config->placement == m_placement;
}

void ScreenDeviceConfigTileButton::setHovering(bool hovering)
{
    // Repaints only when the flag really changes.
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    update();
}

double ScreenDeviceConfigTileButton::layerOpacity(bool containerHovering, bool selected)
{
    // Either condition alone gives full opacity; only a button that is unselected on a tile that
    // is not hovered fades out.
    return containerHovering || selected ? 1.0 : 0.0;
}

double ScreenDeviceConfigTileButton::currentLayerOpacity() const
{
    return m_opacity->value();
}

void ScreenDeviceConfigTileButton::updateVisibility()
{
    m_opacity->setTarget(layerOpacity(m_containerHovering && m_containerHovering(), isSelected()));
    update();
}

void ScreenDeviceConfigTileButton::setEnvironment(const ViewEnvironment &environment)
{
    m_environment = environment;
    update();
}

void ScreenDeviceConfigTileButton::changeEvent(QEvent *event)
{
    // The desktop switched its appearance or accessibility settings while the view is shown.
    if (event->type() == QEvent::ThemeChange)
        setEnvironment(m_environment.followingDesktop());
    QAbstractButton::changeEvent(event);
}

void ScreenDeviceConfigTileButton::act()
{
    // Each write goes to the element found afresh, as a display's setting can vanish between.
    const QString uuid = m_device.screenIdentifier;
    auto config = m_model.screenDeviceConfig(uuid);
    if (!config)
        return;
    // Clicking the selected button only turns content off; the stored placement stays as it was.
    if (isSelected()) {
        config->displaysContents = false;
        m_model.setScreenDeviceConfig(uuid, *config);
        return;
    }
    config->displaysContents = true;
    // A failed write means the display's setting is gone, so the placement is not set.
    if (!m_model.setScreenDeviceConfig(uuid, *config))
        return;
    // The first save has already emitted the change signal, so the element is read again before
    // the second write.
    config = m_model.screenDeviceConfig(uuid);
    if (!config)
        return;
    config->placement = m_placement;
    m_model.setScreenDeviceConfig(uuid, *config);
}

bool ScreenDeviceConfigTileButton::hitButton(const QPoint &pos) const
{
    // Clicks that land in the shadow margin outside the shape do not count as hits.
    return shapeRect().contains(pos);
}

void ScreenDeviceConfigTileButton::paintEvent(QPaintEvent *)
{
    // The animated value is clamped to 0…1. When it is fully transparent, or the frame is empty,
    // nothing is painted.
    const double opacity = std::clamp(m_opacity->value(), 0.0, 1.0);
    const QRectF rect = shapeRect();
    if (opacity <= 0 || rect.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity);
    const ColorAppearance appearance = m_environment.appearance();
    const bool selected = isSelected();
    const QColor accent = Color::controlAccent().resolve(appearance);
    const QPainterPath path = m_shape.path(rect);

    if (selected) {
        // A soft accent glow standing for the shadow's blur.
        for (int ring = 1; ring <= int(kShadowRadius); ++ring) {
            QColor glow = accent;
            glow.setAlphaF(float(kShadowOpacity * 0.5 / ring));
            painter.setPen(QPen(glow, 2.0 * ring));
            painter.drawPath(path);
        }
    }
    // The selected fill is the opaque accent colour. An unselected button uses the named colour
    // with its alpha scaled by 0.8, or by 1.0 while hovered.
    QColor fill = selected
        ? accent
        : DynamicColor::named(QStringLiteral("settingsDeviceConfigTileButton")).resolve(appearance);
    if (!selected)
        fill.setAlphaF(fill.alphaF() * float(m_hovering ? kFillOpacityHovering : kFillOpacity));
    painter.fillPath(path, fill);

    // The border is white on every button, selected or not; only hovering changes its alpha (0.42
    // against 0.18).
    QColor border(255, 255, 255);
    border.setAlphaF(float(m_hovering ? kBorderOpacityHovering : kBorderOpacity));
    QPen pen(border, kLineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // A miter limit of 10 keeps the corners of the shape sharp rather than beveled.
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Inset by half the line so the stroke stays inside the shape.
    painter.drawPath(m_shape.inset(kLineWidth / 2).path(rect));
}

} // namespace kestrin
