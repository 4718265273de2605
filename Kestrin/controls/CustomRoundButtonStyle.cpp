/*
 * Paints a rounded button with a translucent fill, an optional symbol before the label, and a
 * radial glow that follows the pointer. look() derives every value from the environment, the
 * corner position and per-paint state, so frameSize and paint agree on font and padding. attach()
 * creates the animated glow value that hover changes drive, and detach() stops offset tracking and
 * drops it. Hover changes retarget the glow with an animation, while environment changes retarget
 * it only when the target differs; offset changes repaint only while the glow is visible or
 * moving.
 */
#include "Kestrin/controls/CustomRoundButtonStyle.h"

#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/Color.h"

#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace kestrin {

namespace {

QColor withAlpha(QColor c, double opacity)
{
    // Scales the colour's own alpha instead of replacing it; alpha 0.8 at opacity 0.1 gives 0.08.
    c.setAlphaF(float(std::clamp(c.alphaF() * opacity, 0.0, 1.0)));
    return c;
}

} // namespace

const CustomRoundButtonStyle::SizeEntry &CustomRoundButtonStyle::sizeEntry(ControlSize size)
{
    // A size without an entry falls back to the last one.
    for (const SizeEntry &e : kSizes)
        if (e.controlSize == size)
            return e;
    return kSizes.back();
}

QFont CustomRoundButtonStyle::labelFont(ControlSize size)
{
    const SizeEntry &e = sizeEntry(size);
    const double body = AppStyle::baseFont(AppStyle::BaseFont::body).pointSizeF();
    QFont font = AppStyle::baseFont(AppStyle::BaseFont::body);
    // Scales the table size by the body font relative to 13 points; table size 13 with a 15-point
    // body gives 15.
    font.setPointSizeF(e.fontSize * body / 13.0);
    font.setWeight(e.weight);
    return font;
}

DifferentlyRoundedRectangle CustomRoundButtonStyle::shape(RoundedCornerPosition position)
{
    for (const CornerEntry &e : kCorners)
        if (e.position == position)
            return {e.leading, e.trailing, e.leading, e.trailing, 0};
    return {};
}

double CustomRoundButtonStyle::glowTarget(const ControlEnvironment &environment, bool mouseOver)
{
    // The glow shows only for a hovered button in an active window.
    return mouseOver && isActive(environment.activeState) ? 1.0 : 0.0;
}

CustomRoundButtonStyle::Look CustomRoundButtonStyle::look(
    const ControlEnvironment &environment, RoundedCornerPosition position, const State &state)
{
    const ColorAppearance a = environment.appearance();
    const bool light = !environment.isDark();
    const ControlSize size = environment.controlSize();
    Look l;
    l.font = labelFont(size);
    // Replaces the weight labelFont took from the table.
    l.font.setWeight(QFont::Medium);
    l.labelColor = Color::Semantic::readingTextPrimary().resolve(a);
    l.contentOpacity = state.isDown ? 0.5 : 1.0;
    const double base = horizontalPadding(size);
    // The position's own side keeps the full padding and the other loses 2 points; base 10 at
    // leading gives 10 leading and 8 trailing.
    l.leadingPadding = position == RoundedCornerPosition::leading ? base : base - 2;
    l.trailingPadding = position == RoundedCornerPosition::trailing ? base : base - 2;
    l.verticalPadding = verticalPadding(size);
    l.shape = shape(position);
    l.fill = withAlpha(l.labelColor, light ? 0.1 : 0.12);
    l.hasGlow = !environment.view.reduceMotion;
    const double r = kGlowDiameter / 2;
    // Places the glow's centre at its radius less the tracked pointer offset.
    l.glowCentre = QPointF(r - state.mouseOffset.x(), r - state.mouseOffset.y());
    l.glowColor = QColor(255, 255, 255);
    l.glowColor.setAlphaF(light ? 0.48f : 0.28f);
    // With reduce motion the opacity is 0 whatever the animated value.
    l.glowOpacity = l.hasGlow ? std::clamp(state.glowOpacity, 0.0, 1.0) : 0.0;
    return l;
}

CustomRoundButtonStyle::CustomRoundButtonStyle(platform::Animator &animator,
    std::optional<QString> systemImageName, RoundedCornerPosition position)
    : m_animator(animator), m_systemImageName(std::move(systemImageName)), m_position(position)
{
    if (m_systemImageName)
        m_symbol = Image::systemSymbol(*m_systemImageName);
}

CustomRoundButtonStyle::~CustomRoundButtonStyle() = default;

double CustomRoundButtonStyle::glowOpacity() const
{
    return m_glow ? m_glow->value() : 0.0;
}

void CustomRoundButtonStyle::attach(StyledButton &button)
{
    // Each attach starts a new value at 0; its changed signal repaints the button, and the
    // connection ends when either object is destroyed.
    m_glow = std::make_unique<platform::AnimatedReal>(&m_animator, 0.0);
    QObject::connect(
        m_glow.get(), &platform::AnimatedReal::changed, &button, [&button] { button.update(); });
    // Applies the current environment at once so tracking and the glow target start in step.
    environmentChanged(button, button.environment());
}

void CustomRoundButtonStyle::detach(StyledButton &button)
{
    button.hostOffsetTracker(false);
    // Without the glow, later hover and environment changes skip animation and glowOpacity() reads
    // 0.
    m_glow.reset();
}

QSizeF CustomRoundButtonStyle::contentSize(const StyledButton &button, const QFont &font) const
{
    QSizeF size = button.labelSize(font, ImageScale::medium);
    if (!m_symbol.isNull()) {
        const double side = StyledButton::symbolSide(font, ImageScale::medium);
        // Spacing is added only when there is a label to separate; the height is the taller of
        // label and symbol.
        size.rwidth() += side + (size.width() > 0 ? kSymbolSpacing : 0);
        size.rheight() = std::max(size.height(), side);
    }
    return size;
}

QSizeF CustomRoundButtonStyle::frameSize(
    const StyledButton &button, const ControlEnvironment &environment) const
{
    // A default State is enough because padding and font do not depend on press, hover or glow.
    const Look l = look(environment, m_position, {});
    const QSizeF content = contentSize(button, l.font);
    return {content.width() + l.leadingPadding + l.trailingPadding,
        content.height() + 2 * l.verticalPadding};
}

void paintPointerGlow(QPainter &painter, const QPainterPath &mask, QPointF centre,
    const QColor &colour, double opacity)
{
    // Nothing is drawn at zero opacity.
    if (opacity <= 0)
        return;
    const double r = CustomRoundButtonStyle::kGlowDiameter / 2;
    painter.save();
    painter.setClipPath(mask, Qt::IntersectClip);
    // Screen composition can only lighten what lies beneath.
    painter.setCompositionMode(QPainter::CompositionMode_Screen);
    painter.setOpacity(painter.opacity() * opacity);
    QRadialGradient gradient(centre, r);
    gradient.setColorAt(0, colour);
    QColor clear = colour;
    clear.setAlpha(0);
    // The outer stop is the same colour with zero alpha, so only alpha changes across the radius.
    gradient.setColorAt(1, clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, r, r);
    painter.restore();
}

void CustomRoundButtonStyle::paint(QPainter &p, const QRectF &frame, const StyledButton &button,
    const ControlEnvironment &environment)
{
    const Look l = look(
        environment, m_position, {button.isDown(), m_mouseOver, m_mouseOffset, glowOpacity()});
    const double w = frame.width(), h = frame.height();
    p.save();
    // The shape's outline starts at its own origin.
    p.translate(frame.topLeft());
    p.setPen(Qt::NoPen);
    p.fillPath(l.shape.path(QRectF(0, 0, w, h)), l.fill);
    if (l.hasGlow && l.glowOpacity > 0) {
        // Masked one point inside the fill's outline.
        const QPainterPath mask = l.shape.path(QRectF(0, 0, w - 2, h - 2)).translated(1, 1);
        paintPointerGlow(p, mask, l.glowCentre, l.glowColor, l.glowOpacity);
    }

    // Pressing dims the content only; the fill keeps its opacity.
    p.setOpacity(l.contentOpacity);
    const QSizeF content = contentSize(button, l.font);
    const QRectF inner(l.leadingPadding, 0, w - l.leadingPadding - l.trailingPadding, h);
    // Centres symbol and label together inside the padded area.
    double x = inner.center().x() - content.width() / 2;
    if (!m_symbol.isNull()) {
        const double side = StyledButton::symbolSide(l.font, ImageScale::medium);
        m_symbol.paint(p, QRectF(x, h / 2 - side / 2, side, side), l.labelColor);
        x += side + kSymbolSpacing;
    }
    const QSizeF label = button.labelSize(l.font, ImageScale::medium);
    button.paintLabel(p, QRectF(x, 0, label.width(), h), l.font, l.labelColor, ImageScale::medium);
    p.restore();
}

void CustomRoundButtonStyle::environmentChanged(
    StyledButton &button, const ControlEnvironment &environment)
{
    // Reduce motion leaves the glow out and the pointer untracked.
    button.hostOffsetTracker(!environment.view.reduceMotion);
    // Only a change of the hover flag animates.
    if (m_glow && m_glow->target() != glowTarget(environment, m_mouseOver))
        m_glow->setTarget(glowTarget(environment, m_mouseOver), std::nullopt);
}

void CustomRoundButtonStyle::trackedMouseOverChanged(StyledButton &button, bool mouseOver)
{
    m_mouseOver = mouseOver;
    // Hover changes animate the glow towards its new target with glowAnimation().
    if (m_glow)
        m_glow->setTarget(glowTarget(button.environment(), mouseOver), glowAnimation());
    button.update();
}

void CustomRoundButtonStyle::trackedOffsetChanged(StyledButton &button, QPointF offset)
{
    m_mouseOffset = offset;
    // The glow follows the pointer; while it is not drawn, nothing changes on screen.
    if (glowOpacity() > 0 || (m_glow && m_glow->isAnimating()))
        button.update();
}

} // namespace kestrin
