/*
 * Styles compact list-bar buttons. The static `look()` maps hover, press and colour scheme to
 * label, glow and highlight colours and an overall opacity. `paint()` composes the highlight, a
 * blurred copy of the label as its glow, and the crisp label into an offscreen image at device
 * resolution, then draws that image once at the look's opacity. `m_isHovering` is the only mutable
 * state: `hoverChanged` sets it through `hovering()` and repaints only when it flips. The corner
 * radii are fixed at construction and shape only the highlight.
 */
#include "Kestrin/controls/MacListHeaderFooterButtonStyle.h"

#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/BoxBlur.h"
#include "Kestrin/foundation/Color.h"

#include <QPainter>

#include <cmath>

namespace kestrin {

namespace {

QColor withOpacity(QColor c, double opacity)
{
    // Scales the existing alpha without clamping; the opacities passed here all lie within 0…1.
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

} // namespace

MacListHeaderFooterButtonStyle::MacListHeaderFooterButtonStyle(double topLeftCornerRadius,
    double topRightCornerRadius, double bottomLeftCornerRadius, double bottomRightCornerRadius)
    : m_shape {topLeftCornerRadius, topRightCornerRadius, bottomLeftCornerRadius,
        bottomRightCornerRadius, 0}
{
}

MacListHeaderFooterButtonStyle::Look MacListHeaderFooterButtonStyle::look(
    bool isHovering, bool isPressed, const ControlEnvironment &environment)
{
    const QColor accent = Color::controlAccent().resolve(environment.appearance());
    const QColor secondary = ViewEnvironment::secondaryColor(environment.view.colorScheme);
    Look l;
    l.label = isHovering ? accent : secondary;
    // The glow's alpha is 0 when not hovering, which lets `paint` skip the blur.
    l.glow = withOpacity(l.label, isHovering ? kGlowOpacity : 0.0);
    // The highlight shows only while hovering: 0.14 in the light scheme and 0.1 in any other.
    const double highlight = !isHovering                     ? 0.0
        : environment.view.colorScheme == ColorScheme::light ? kLightHighlightOpacity
                                                             : kDarkHighlightOpacity;
    l.highlight = withOpacity(isHovering ? accent : secondary, highlight);
    // Pressed wins over hover: 0.64; otherwise 1.0 when hovered and 0.8 at rest.
    l.opacity = isPressed ? kPressedOpacity : isHovering ? kHoveringOpacity : kRestingOpacity;
    return l;
}

bool MacListHeaderFooterButtonStyle::hovering(bool inside, ControlActiveState activeState)
{
    // Only `inactive` turns the hover off; every other active state keeps it.
    return inside && activeState != ControlActiveState::inactive;
}

QFont MacListHeaderFooterButtonStyle::labelFont()
{
    QFont f = AppStyle::baseFont(AppStyle::BaseFont::caption2);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.1);
    return f;
}

QSizeF MacListHeaderFooterButtonStyle::frameSize(
    const StyledButton &button, const ControlEnvironment &) const
{
    const QSizeF label = button.labelSize(labelFont(), ImageScale::medium);
    // Padding of 6 points on every side, so a 40 × 12 label gives a 52 × 24 frame.
    return label + QSizeF(2 * kPadding, 2 * kPadding);
}

void MacListHeaderFooterButtonStyle::paint(QPainter &painter, const QRectF &frame,
    const StyledButton &button, const ControlEnvironment &environment)
{
    const Look l = look(m_isHovering, button.isDown(), environment);
    // A painter with no device is treated as ratio 1.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Rounded up so fractional frames are not cut: at ratio 2 a 52.5 × 24 frame needs 105 × 48
    // pixels.
    const QSize pixels(
        int(std::ceil(frame.width() * ratio)), int(std::ceil(frame.height() * ratio)));
    // A zero-sized frame draws nothing.
    if (pixels.isEmpty())
        return;
    const QFont font = labelFont();
    const QRectF local(0, 0, frame.width(), frame.height());
    const QRectF labelRect = local.adjusted(kPadding, kPadding, -kPadding, -kPadding);

    // The button is composed whole and then dimmed, so the highlight does not show through the
    // label where they overlap.
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (l.highlight.alpha() > 0)
            p.fillPath(m_shape.path(local), l.highlight);
        if (l.glow.alpha() > 0) {
            QImage glow(pixels, QImage::Format_ARGB32_Premultiplied);
            glow.setDevicePixelRatio(ratio);
            glow.fill(Qt::transparent);
            {
                QPainter g(&glow);
                g.setRenderHint(QPainter::Antialiasing);
                button.paintLabel(g, labelRect, font, l.glow, ImageScale::medium);
            }
            // A 3-point blur expressed in pixels; the blurred glow is drawn before, and so under,
            // the crisp label.
            QImage blurred = boxBlurred(glow, kGlowRadius * ratio);
            blurred.setDevicePixelRatio(ratio);
            p.drawImage(QPointF(0, 0), blurred);
        }
        button.paintLabel(p, labelRect, font, l.label, ImageScale::medium);
    }
    painter.save();
    // Multiplies with the painter's current opacity, so a dimmed parent stays dimmed.
    painter.setOpacity(painter.opacity() * l.opacity);
    painter.drawImage(frame.topLeft(), layer);
    painter.restore();
}

void MacListHeaderFooterButtonStyle::hoverChanged(
    StyledButton &button, bool inside, const ControlEnvironment &environment)
{
    const bool now = hovering(inside, environment.activeState);
    if (now == m_isHovering)
        return;
    m_isHovering = now;
    button.update();
}

} // namespace kestrin
