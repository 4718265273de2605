/*
 * Draws a translucent outline around one grid item that does not take clicks, and animates a pulse
 * on it. The static look() picks the border and shadow colours from the scheme, activation,
 * selection and hover. The static stroke() turns the animated phase into the border width, glow
 * width, glow opacity, blur and deep-pressed amount, and paintEvent combines the two on every
 * frame. pulse() drives m_phase to 1 and schedules a task that brings it back to 0; m_relax holds
 * that task so a later pulse can cancel it. The active state follows the window through show,
 * activation and window-activate events until setControlActiveState makes it explicit.
 */
#include "Kestrin/grid/MacGridItemSelectionBorder.h"

#include "Kestrin/foundation/BoxBlur.h"
#include "Kestrin/foundation/ContinuousCorners.h"
#include "Kestrin/foundation/NamedColor.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kestrin {

namespace {

QColor withAlpha(QColor c, double alpha)
{
    // The alpha is clamped to 0…1 before it is set, so any value a caller computes stays a legal
    // alpha.
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

QColor mixed(const QColor &a, const QColor &b, double t)
{
    // Each channel is blended on its own: t = 0 gives a, t = 1 gives b, and t = 0.5 gives the
    // halfway value.
    const auto lerp = [t](float x, float y) { return x + (y - x) * float(t); };
    QColor c;
    c.setRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
        lerp(a.alphaF(), b.alphaF()));
    return c;
}

} // namespace

platform::Animation MacGridItemSelectionBorder::pulseInAnimation()
{
    // The y control values −0.6 and 1.6 lie outside 0…1, which lets the phase dip below 0 and
    // overshoot 1 during the pulse-in.
    return platform::Animation::timingCurve(0.68, -0.6, 0.32, 1.6, kPulseInDuration);
}

platform::Animation MacGridItemSelectionBorder::relaxAnimation()
{
    // The negative second y value also lets the phase leave 0…1 briefly while it falls back toward
    // 0.
    return platform::Animation::timingCurve(0.36, 0.0, 0.66, -0.56, kRelaxDuration);
}

MacGridItemSelectionBorder::Look MacGridItemSelectionBorder::look(ColorScheme scheme,
    ControlActiveState activeState, bool reduceMotion, bool isSelected, bool isHovering)
{
    const bool light = scheme == ColorScheme::light;
    const QColor ink = light ? QColor(Qt::black) : QColor(Qt::white);
    const bool active = isActive(activeState);
    QColor border;
    // For a selected item in an active window, the border is the accent colour at 0.68. A selected
    // item in an inactive window gets grey ink. Hover shows only in an active window with reduce
    // motion off. Every other case is fully transparent.
    if (isSelected && active) {
        ColorAppearance appearance = ColorAppearance::current();
        // The dark flag is forced to match the scheme that was passed in, so the accent is
        // resolved for the same scheme as the ink.
        appearance.dark = !light;
        border = withAlpha(Color::controlAccentColorFor(appearance), 0.68);
    } else if (isSelected) {
        border = withAlpha(ink, light ? 0.18 : 0.28);
    } else if (isHovering && !reduceMotion && active) {
        border = withAlpha(ink, 0.08);
    } else {
        // A zero alpha makes paintEvent skip the border and the shadow entirely.
        border = withAlpha(ink, 0);
    }
    // The shadow is the border colour itself at 0.16, only under a selected item.
    return {border, withAlpha(border, isSelected ? 0.16 : 0.0)};
}

MacGridItemSelectionBorder::Stroke MacGridItemSelectionBorder::stroke(
    double strokeWidth, double phase)
{
    // The curves overshoot: the phase may leave 0…1 for a moment, and the glow cannot go below
    // nothing.
    const double glow = std::max(0.0, phase);
    // Worked values for strokeWidth 2. At phase 1: border 1.6, glow width 8, opacity 0.28, blur 1,
    // deepPressed 1. At phase 0: border 2 and everything else 0. At an overshoot of 1.1: border
    // 1.56, glow 8.8, opacity 0.308, deepPressed clamped to 1. At −0.1: border 2.04 and no glow.
    return {strokeWidth * (1.0 - 0.2 * phase), strokeWidth * 4 * glow, 0.28 * glow, 1.0 * glow,
        std::clamp(phase, 0.0, 1.0)};
}

MacGridItemSelectionBorder::MacGridItemSelectionBorder(double cornerRadius, double padding,
    double strokeWidth, platform::Animator *animator, platform::Scheduler *scheduler,
    const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_cornerRadius(cornerRadius), m_padding(padding), m_strokeWidth(strokeWidth),
      m_scheduler(scheduler), m_environment(environment),
      m_phase(new platform::AnimatedReal(animator, 0, this))
{
    // The background is left translucent so that only the outline covers the item.
    setAttribute(Qt::WA_TranslucentBackground);
    // Clicks pass through to the item underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Each step of the phase repaints the widget. qOverload picks the argument-less update().
    connect(m_phase, &platform::AnimatedReal::changed, this, qOverload<>(&QWidget::update));
}

void MacGridItemSelectionBorder::setSelected(bool selected)
{
    if (selected == m_isSelected)
        return;
    m_isSelected = selected;
    update();
}

void MacGridItemSelectionBorder::setHovering(bool hovering)
{
    if (hovering == m_isHovering)
        return;
    m_isHovering = hovering;
    update();
}

void MacGridItemSelectionBorder::setShouldAnimate(bool shouldAnimate)
{
    if (shouldAnimate == m_shouldAnimate)
        return;
    m_shouldAnimate = shouldAnimate;
    pulse();
}

void MacGridItemSelectionBorder::pulse()
{
    // A flip during a pulse starts it again rather than interleaving two pulses' flips.
    if (m_relax)
        m_scheduler->cancel(m_relax);
    // This stays true from the pulse-in through the relax delay, until the scheduled task runs.
    // paintEvent reads it to avoid caching the shadow mid-pulse.
    m_isAnimating = true;
    m_phase->setTarget(1.0, pulseInAnimation());
    m_relax = m_scheduler->after(kRelaxDelay, this, [this] {
        // The id is cleared first, so a later pulse does not try to cancel a task that has already
        // run.
        m_relax = 0;
        m_isAnimating = false;
        m_phase->setTarget(0.0, relaxAnimation());
    });
}

void MacGridItemSelectionBorder::setEnvironment(const ViewEnvironment &environment)
{
    if (environment == m_environment)
        return;
    m_environment = environment;
    update();
}

void MacGridItemSelectionBorder::setControlActiveState(ControlActiveState state)
{
    // The flag is set before the state is applied, so later window events can no longer override
    // it.
    m_activeStateIsExplicit = true;
    applyControlActiveState(state);
}

void MacGridItemSelectionBorder::applyControlActiveState(ControlActiveState state)
{
    if (state == m_activeState)
        return;
    m_activeState = state;
    update();
}

ControlActiveState MacGridItemSelectionBorder::windowActiveState() const
{
    // The window only ever yields key or inactive.
    return isActiveWindow() ? ControlActiveState::key : ControlActiveState::inactive;
}

QRectF MacGridItemSelectionBorder::borderRect() const
{
    // The rect is inset by the padding on every side. For example, a 100×80 widget with padding 4
    // gives (4, 4, 92×72).
    return QRectF(rect()).adjusted(m_padding, m_padding, -m_padding, -m_padding);
}

void MacGridItemSelectionBorder::paintEvent(QPaintEvent *)
{
    const Look l = look(m_environment.colorScheme, m_activeState, m_environment.reduceMotion,
        m_isSelected, m_isHovering);
    const Stroke s = stroke(m_strokeWidth, m_phase->value());
    const QRectF r = borderRect();
    // An empty rect draws nothing at all: no shadow, border or glow.
    if (r.isEmpty())
        return;
    const QPainterPath path = ContinuousCorners::path(r, m_cornerRadius);
    const qreal ratio = devicePixelRatioF();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    QPen pen(Qt::NoBrush, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    // The path is stroked into a transparent, widget-sized image at device resolution and then
    // box-blurred. The radius is scaled by the ratio because the blur works in image pixels:
    // shadow radius 4 at ratio 2 blurs 8 pixels.
    const auto blurredStroke = [&](const QColor &color, double width, double radius) {
        QImage image(
            QSize(int(std::ceil(this->width() * ratio)), int(std::ceil(this->height() * ratio))),
            QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        // A newly constructed QImage holds uninitialised pixels, so it is cleared before drawing.
        image.fill(Qt::transparent);
        {
            QPainter g(&image);
            g.setRenderHint(QPainter::Antialiasing);
            QPen gp = pen;
            gp.setColor(color);
            gp.setWidthF(width);
            g.strokePath(path, gp);
        }
        QImage blurred = boxBlurred(image, radius * ratio);
        blurred.setDevicePixelRatio(ratio);
        return blurred;
    };

    // The border's shadow, then the border itself. Blurring it costs milliseconds, so at rest
    // the picture is kept; during a pulse its width changes every frame and nothing is kept.
    if (l.borderShadow.alpha() > 0 && s.borderWidth > 0) {
        // The key covers every input to the picture. The path depends only on the size, since the
        // radius and padding are fixed.
        const ShadowKey key {size(), ratio, l.borderShadow.rgba(), s.borderWidth};
        if (!m_shadow.isNull() && m_shadowKey == key) {
            p.drawImage(QPointF(0, 0), m_shadow);
        } else {
            QImage shadow = blurredStroke(l.borderShadow, s.borderWidth, kShadowRadius);
            p.drawImage(QPointF(0, 0), shadow);
            // m_isAnimating covers the pulse-in and the delay, m_phase->isAnimating() covers the
            // relax, and a non-zero value covers a phase left part-way.
            const bool pulsing = m_isAnimating || m_phase->isAnimating() || m_phase->value() != 0;
            if (pulsing) {
                // Any older cached picture is dropped, so it cannot be reused after the pulse.
                m_shadow = QImage();
            } else {
                m_shadow = std::move(shadow);
                m_shadowKey = key;
            }
        }
    }
    if (l.border.alpha() > 0 && s.borderWidth > 0) {
        QColor color = l.border;
        // deepPressed blends toward the system deep-pressed colour: 0 keeps the border colour and
        // 1 takes the full effect.
        if (s.deepPressed > 0)
            color = mixed(color,
                applySystemEffect(color, SystemEffect::deepPressed, m_environment.isDark()),
                s.deepPressed);
        pen.setColor(color);
        pen.setWidthF(s.borderWidth);
        p.strokePath(path, pen);
    }
    // The accent glow of the pulse.
    if (s.glowOpacity > 0 && s.glowWidth > 0) {
        // The glow takes the environment's own appearance, unlike look(), which forces the dark
        // flag from the scheme.
        ColorAppearance appearance = m_environment.appearance();
        const QColor accent = withAlpha(Color::controlAccentColorFor(appearance), s.glowOpacity);
        // glowBlur equals the phase, so near the end of the relax the faint glow is stroked
        // directly without an image. For example, at phase 0.04 with strokeWidth 2, it is a
        // 0.32-wide stroke at opacity 0.0112.
        if (s.glowBlur > 0.05) {
            p.drawImage(QPointF(0, 0), blurredStroke(accent, s.glowWidth, s.glowBlur));
        } else {
            pen.setColor(accent);
            pen.setWidthF(s.glowWidth);
            p.strokePath(path, pen);
        }
    }
}

void MacGridItemSelectionBorder::changeEvent(QEvent *event)
{
    // A theme change re-reads the desktop's scheme; the active state follows activation only while
    // it is not explicit.
    if (event->type() == QEvent::ThemeChange)
        setEnvironment(m_environment.followingDesktop());
    else if (event->type() == QEvent::ActivationChange && !m_activeStateIsExplicit)
        applyControlActiveState(windowActiveState());
    QWidget::changeEvent(event);
}

bool MacGridItemSelectionBorder::event(QEvent *event)
{
    // A child widget hears of its window's activation only through these: ActivationChange
    // goes to the window alone.
    if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        && !m_activeStateIsExplicit)
        applyControlActiveState(windowActiveState());
    return QWidget::event(event);
}

void MacGridItemSelectionBorder::showEvent(QShowEvent *event)
{
    // Activation changes reach a view only after it is shown; until one comes, the window it is
    // shown in decides.
    if (!m_activeStateIsExplicit)
        applyControlActiveState(windowActiveState());
    QWidget::showEvent(event);
}

} // namespace kestrin
