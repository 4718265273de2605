/*
 * Styles the small buttons of an inspector. The static `look()` turns the environment, accent
 * colour, corner position and the hover and press flags into a `Look` of colours, label offset,
 * opacities and shape, and `paint()` draws that `Look`. The only state kept between calls is
 * `m_isHovering`: `hoverChanged` sets it through `hoveringAfter` and repaints the button only when
 * it flips. `frameSize` takes a fixed width from `kWidths`, or the label's own width for the
 * label-sized style, and is always 24 points high.
 */
#include "Kestrin/controls/MacInspectorButtonStyle.h"

#include "Kestrin/foundation/AppStyle.h"

#include <QPainter>

namespace kestrin {

namespace {

QColor withAlpha(QColor c, double opacity)
{
    c.setAlphaF(float(std::clamp(c.alphaF() * opacity, 0.0, 1.0)));
    return c;
}

} // namespace

std::optional<double> MacInspectorButtonStyle::fixedWidth(InspectorButtonWidth width)
{
    // Entries with negative points (`infinite`) and widths not in the table both give `nullopt`,
    // so the label's width is used.
    for (const WidthEntry &e : kWidths)
        if (e.width == width && e.points >= 0)
            return e.points;
    return std::nullopt;
}

DifferentlyRoundedRectangle MacInspectorButtonStyle::shape(RoundedCornerPosition position)
{
    for (const CornerEntry &e : kCorners)
        if (e.position == position)
            return {e.left, e.right, e.left, e.right, 0};
    // Positions not in the table are rounded 5 all round, as `none` and `all` are.
    return {5, 5, 5, 5, 0};
}

bool MacInspectorButtonStyle::hoveringAfter(const ControlEnvironment &environment, bool inside)
{
    if (!isActive(environment.activeState))
        return false;
    return environment.isEnabled && inside;
}

MacInspectorButtonStyle::Look MacInspectorButtonStyle::look(const ControlEnvironment &environment,
    const DynamicColor &accentColor, RoundedCornerPosition position, bool isHovering,
    bool isPressed)
{
    const ColorAppearance a = environment.appearance();
    // A button disabled under the pointer keeps its flag until the pointer moves on, but never
    // shows the tint.
    const bool hovered = isHovering && environment.isEnabled;
    const QColor secondary = ViewEnvironment::secondaryColor(environment.view.colorScheme);
    const QColor accent = accentColor.resolve(a);
    Look l;
    // A hovered fill is the accent at 0.2 in dark or 0.14 in light; otherwise the fill is the
    // secondary colour at 0.16.
    l.fill = hovered ? withAlpha(accent, environment.isDark() ? 0.2 : 0.14)
                     : withAlpha(secondary, 0.16);
    l.fillOpacity = environment.isEnabled ? 1.0 : 0.64;
    // A hovered label is the accent with the rollover effect; a disabled label at rest is the
    // secondary colour at half alpha.
    l.label = hovered ? applySystemEffect(accent, SystemEffect::rollover, environment.isDark())
                      : withAlpha(secondary, environment.isEnabled ? 1.0 : 0.5);
    // The label sits 0.5 above centre at rest and 0.5 below when pressed, a one-point drop.
    l.labelOffsetY = isPressed ? 0.5 : -0.5;
    l.opacity = isPressed ? 0.54 : 1.0;
    l.shape = shape(position);
    return l;
}

MacInspectorButtonStyle::MacInspectorButtonStyle(DynamicColor accentColor,
    InspectorButtonWidth widthStyle, RoundedCornerPosition roundedCornerPosition)
    : m_accentColor(std::move(accentColor)), m_widthStyle(widthStyle),
      m_position(roundedCornerPosition)
{
}

QSizeF MacInspectorButtonStyle::frameSize(
    const StyledButton &button, const ControlEnvironment &) const
{
    // For example, `regular` gives 37 × 24.
    if (const auto width = fixedWidth(m_widthStyle))
        return {*width, kHeight};
    return {
        button.labelSize(AppStyle::baseFont(AppStyle::BaseFont::body), ImageScale::small).width(),
        kHeight};
}

void MacInspectorButtonStyle::paint(QPainter &p, const QRectF &frame, const StyledButton &button,
    const ControlEnvironment &environment)
{
    const Look l = look(environment, m_accentColor, m_position, m_isHovering, button.isDown());
    p.save();
    // Pressing dims the whole button, fill included.
    p.setOpacity(l.opacity);
    p.translate(frame.topLeft());
    p.setPen(Qt::NoPen);
    p.save();
    // `setOpacity` sets an absolute value, so a disabled, pressed fill is drawn at 0.54 × 0.64 ≈
    // 0.35, while the label below gets only `l.opacity`.
    p.setOpacity(l.opacity * l.fillOpacity);
    p.fillPath(l.shape.path(QRectF(0, 0, frame.width(), frame.height())), l.fill);
    p.restore();
    // Drawn in local coordinates after the translate, shifted by the label offset.
    button.paintLabel(p, QRectF(0, l.labelOffsetY, frame.width(), frame.height()),
        AppStyle::baseFont(AppStyle::BaseFont::body), l.label, ImageScale::small);
    p.restore();
}

void MacInspectorButtonStyle::hoverChanged(
    StyledButton &button, bool inside, const ControlEnvironment &environment)
{
    const bool hovering = hoveringAfter(environment, inside);
    // Repaints only when the flag actually changes.
    if (hovering == m_isHovering)
        return;
    m_isHovering = hovering;
    button.update();
}

} // namespace kestrin
