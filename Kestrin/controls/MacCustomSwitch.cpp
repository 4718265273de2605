/*
 * Draws and drives an animated on/off switch. Two animated reals, `m_on` and `m_hover`, run
 * between 0 and 1, and each change of either repaints the widget. `paintEvent` then turns their
 * current values into a `Look` through the static `look()`, which holds every rectangle and
 * colour, so the look can be computed and compared without a widget. A click goes from the press
 * and release handlers into `setIsOn`, which retargets `m_on` with a different animation for each
 * direction, while enter and leave retarget `m_hover`. The knob shadow's blurred mask is cached
 * between paints and rebuilt only when the knob size or the device pixel ratio changes.
 */
#include "Kestrin/controls/MacCustomSwitch.h"

#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/BoxBlur.h"
#include "Kestrin/foundation/ContinuousCorners.h"
#include "Kestrin/foundation/ImageCatalog.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kestrin {

namespace {

QColor named(const char *name, const ColorAppearance &a)
{
    // Looks a colour up by name and resolves it for the given appearance; the names used here are
    // the ones listed in `kColorNames`.
    return DynamicColor::named(QString::fromLatin1(name)).resolve(a);
}

QColor withAlpha(QColor c, double opacity)
{
    // Scales the colour's own alpha rather than replacing it, and clamps so an opacity above 1
    // cannot push alpha past 1.
    c.setAlphaF(float(std::clamp(c.alphaF() * opacity, 0.0, 1.0)));
    return c;
}

double lerp(double a, double b, double t)
{
    // Does not clamp `t`; the colour callers in `look()` pass the clamped `c` and `h`.
    return a + (b - a) * t;
}

QColor lerp(const QColor &a, const QColor &b, double t)
{
    // Interpolates every channel, alpha included, in floating point: half-way from transparent
    // black to an opaque accent is half the accent's colour at alpha 0.5.
    return QColor::fromRgbF(float(lerp(a.redF(), b.redF(), t)),
        float(lerp(a.greenF(), b.greenF(), t)), float(lerp(a.blueF(), b.blueF(), t)),
        float(lerp(a.alphaF(), b.alphaF(), t)));
}

// Blur radius of the knob's shadow in points; `paintEvent` pads the mask by twice this so the blur
// has room to spread.
constexpr double kKnobShadowRadius = 1.5;
constexpr QPointF kKnobShadowOffset {0, 0.5};

} // namespace

QSizeF MacCustomSwitch::switchSize(ControlSize size)
{
    // Linear search of the size table, for example `regular` gives 52 × 24.
    for (const SizeEntry &e : kSizes)
        if (e.controlSize == size)
            return {e.width, e.height};
    // Any size not in the table falls back to the last entry, `extraLarge`, 52 × 23.
    return {kSizes.back().width, kSizes.back().height};
}

platform::Animation MacCustomSwitch::onAnimation()
{
    // Built once on first use and copied out on each call; switching off uses a spring instead, so
    // the two directions move differently.
    static const auto a = platform::Animation::timingCurve(0.34, 1.56, 0.64, 1, 0.3);
    return a;
}

platform::Animation MacCustomSwitch::offAnimation()
{
    static const auto a = platform::Animation::interpolatingSpring(0.035, 20, 0.9, 4.8);
    return a;
}

platform::Animation MacCustomSwitch::hoverAnimation()
{
    static const auto a = platform::Animation::easeOut(0.12);
    return a;
}

MacCustomSwitch::Look MacCustomSwitch::look(
    const ControlEnvironment &environment, double on, double hover, const QPointF &origin)
{
    const ColorAppearance a = environment.appearance();
    const bool light = !environment.isDark();
    const double c = std::clamp(on, 0.0, 1.0); // colours and opacities
    const double h = std::clamp(hover, 0.0, 1.0);
    Look l;
    // At the default origin (2, 2) a regular switch has a 52 × 24 frame.
    l.frame = QRectF(origin, switchSize(environment.controlSize()));
    l.radius = kCornerRadius;
    // The inner fill and the knob are rounded only when the track is.
    l.innerRadius = l.radius != 0 ? 3.0 : 0.0;
    l.knobRadius = l.radius != 0 ? 2.0 : 0.0;
    l.track = named("customSwitchBackgroundColor", a);
    l.trackShadow = named("customSwitchShadowColor", a);
    l.rimTop = named("customSwitchStrokeColor", a);
    // In light appearance the rim's gradient ends in the same colour it starts with; in dark it
    // ends fully transparent, so the rim fades out toward the bottom.
    l.rimBottom = withAlpha(l.rimTop, light ? 1.0 : 0.0);

    // Regular: the fill is inset 3.5 points on each side, 45 × 17 at (5.5, 5.5).
    l.fill = l.frame.adjusted(3.5, 3.5, -3.5, -3.5);
    QColor black = QColor(Qt::black);
    // The off fill is translucent black, stronger in dark appearance and up to 1.3 times stronger
    // at full hover: light goes from 0.1 to 0.13.
    black.setAlphaF(float((light ? 0.1 : 0.14) * lerp(1.0, 1.3, h)));
    const QColor accent = Color::controlAccent().resolve(a);
    const QColor deep = Color::controlAccent(SystemEffect::deepPressed).resolve(a);
    // Both gradient stops fade from that black toward the accent as `c` reaches 1; the trailing
    // stop uses the deep-pressed accent, shading the fill from left to right.
    l.fillLeading = lerp(black, accent, c);
    l.fillTrailing = lerp(black, deep, c);
    l.innerStroke = named("customSwitchInnerStrokeColor", a);

    const double w = l.fill.width();
    const ControlSize size = environment.controlSize();
    l.showsCheckmark = showsCheckmark(size);
    // The check area is the leading 38 % of the fill, 17.1 points of the regular 45.
    l.checkArea = QRectF(l.fill.left(), l.fill.top(), 0.38 * w, l.fill.height());
    if (l.showsCheckmark) {
        // Bold caption at the regular size, bold body text at the large one.
        const QFont font = AppStyle::baseFont(
            size == ControlSize::large ? AppStyle::BaseFont::body : AppStyle::BaseFont::caption);
        const double side = font.pointSizeF();
        // Uses the unclamped `on`. Fully off, the check sits 10 points left of the area's centre,
        // where the clip in `paintEvent` cuts it; fully on, it is centred.
        const QPointF centre = l.checkArea.center() + QPointF(-10.0 * (1.0 - on), 0);
        l.checkmark = QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side);
        l.checkColor = QColor(255, 255, 255);
        // The alpha carries the on-progress as well, so an off switch gets alpha 0 and
        // `paintEvent` skips the check entirely.
        l.checkColor.setAlphaF(float(lerp(0.84, 0.96, h) * c));
    }

    // The knob is 64 % of the fill wide less 2, inset 1 point, and its left edge moves by 36 % of
    // the fill times the unclamped `on`. Regular: 26.8 wide, starting at 6.5 when off and at 22.7
    // when on, where it ends at 49.5, 1 point inside the fill and just past the check area.
    l.knob = QRectF(
        l.fill.left() + 0.36 * w * on + 1, l.fill.top() + 1, 0.64 * w - 2, l.fill.height() - 2);
    // In dark appearance an off knob is dimmed to 0.74; an on knob is opaque in both appearances.
    l.knobColor = withAlpha(named("customSwitchKnobColor", a), lerp(light ? 1.0 : 0.74, 1.0, c));
    const double shadowOff = lerp(0.22, 0.28, h);
    const double shadowOn = lerp(0.44, 0.68, h);
    // The shadow's opacity factor runs from 0.22 (off, not hovered) to 0.68 (on, hovered), applied
    // on top of the named colour's alpha.
    l.knobShadow = withAlpha(named("customSwitchKnobShadowColor", a), lerp(shadowOff, shadowOn, c));
    // A disabled switch is drawn at 0.54 through the painter's opacity.
    l.opacity = environment.isEnabled ? 1.0 : 0.54;
    return l;
}

// `m_on` starts at its final value, so a new switch shows its state without animating.
MacCustomSwitch::MacCustomSwitch(bool isOn, platform::Animator &animator, QWidget *parent)
    : ControlView(parent), m_isOn(isOn), m_on(&animator, isOn ? 1.0 : 0.0, this),
      m_hover(&animator, 0.0, this)
{
    setFocusPolicy(Qt::NoFocus);
    connect(&m_on, &platform::AnimatedReal::changed, this, qOverload<>(&QWidget::update));
    connect(&m_hover, &platform::AnimatedReal::changed, this, qOverload<>(&QWidget::update));
    // Fixes the widget's size; `environmentChanged` applies it again when the control size
    // changes.
    setFixedSize(sizeHint());
}

QSize MacCustomSwitch::sizeHint() const
{
    const QSizeF s = switchSize(environment().controlSize());
    // Rounds the switch up to whole points and adds `kOutset` on every side, so a regular 52 × 24
    // becomes 56 × 28.
    return QSize(int(std::ceil(s.width())) + 2 * kOutset, int(std::ceil(s.height())) + 2 * kOutset);
}

void MacCustomSwitch::environmentChanged()
{
    setFixedSize(sizeHint());
    update();
}

void MacCustomSwitch::setIsOn(bool isOn)
{
    // Setting the same value neither animates nor emits `isOnChanged`.
    if (isOn == m_isOn)
        return;
    m_isOn = isOn;
    m_on.setTarget(isOn ? 1.0 : 0.0, isOn ? onAnimation() : offAnimation());
    // Emitted at once, while the knob is still moving.
    emit isOnChanged(isOn);
}

void MacCustomSwitch::setHovering(bool hovering)
{
    if (hovering == m_isHovering)
        return;
    m_isHovering = hovering;
    m_hover.setTarget(hovering ? 1.0 : 0.0, hoverAnimation());
}

void MacCustomSwitch::enterEvent(QEnterEvent *event)
{
    setHovering(true);
    ControlView::enterEvent(event);
}

void MacCustomSwitch::leaveEvent(QEvent *event)
{
    setHovering(false);
    ControlView::leaveEvent(event);
}

void MacCustomSwitch::mousePressEvent(QMouseEvent *event)
{
    // Only a left-button press on an enabled switch is accepted and remembered; any other press is
    // left unaccepted, so Qt passes it on to the parent.
    m_pressed = event->button() == Qt::LeftButton && isEnabled();
    event->setAccepted(m_pressed);
}

void MacCustomSwitch::mouseReleaseEvent(QMouseEvent *event)
{
    // A click is a press and a release over the switch; a drag off it cancels.
    if (event->button() != Qt::LeftButton || !std::exchange(m_pressed, false))
        return;
    // The release has to land inside the widget's rect, `kOutset` margin included. `std::exchange`
    // above clears the flag on every left release, so one press can toggle at most once.
    if (isEnabled() && rect().contains(event->position().toPoint()))
        setIsOn(!m_isOn);
}

MacCustomSwitch::Look MacCustomSwitch::currentLook() const
{
    return look(environment(), m_on.value(), m_hover.value());
}

void MacCustomSwitch::paintEvent(QPaintEvent *)
{
    const Look l = currentLook();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(l.opacity);
    p.setPen(Qt::NoPen);

    // Track with its shadow line below: a half-point blur is a slightly grown, shifted copy.
    p.fillPath(ContinuousCorners::path(
                   l.frame.translated(0, 0.5).adjusted(-0.25, -0.25, 0.25, 0.25), l.radius + 0.25),
        l.trackShadow);
    p.fillPath(ContinuousCorners::path(l.frame, l.radius), l.track);
    QLinearGradient rim(l.frame.topLeft(), l.frame.bottomLeft());
    rim.setColorAt(0, l.rimTop);
    rim.setColorAt(1, l.rimBottom);
    p.strokePath(ContinuousCorners::strokePath(l.frame, l.radius, 0.5),
        QPen(QBrush(rim), 0.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));

    QLinearGradient fill(l.fill.topLeft(), l.fill.topRight());
    fill.setColorAt(0, l.fillLeading);
    fill.setColorAt(1, l.fillTrailing);
    p.fillPath(ContinuousCorners::path(l.fill, l.innerRadius), QBrush(fill));
    p.strokePath(ContinuousCorners::strokePath(l.fill, l.innerRadius, 0.5),
        QPen(l.innerStroke, 0.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));

    // Skipped when the switch is off, because the check colour's alpha then is 0.
    if (l.showsCheckmark && l.checkColor.alpha() > 0) {
        static const CatalogImage check = Image::systemSymbol(QStringLiteral("checkmark"));
        p.save();
        // The clip keeps the check inside the leading 38 % of the fill while it slides in from the
        // left.
        p.setClipRect(l.checkArea);
        // The symbol comes in one weight: two opaque passes a third of a point apart make it
        // bold, and the pair is then drawn at the check mark's opacity.
        const qreal ratio = devicePixelRatioF();
        QColor opaque = l.checkColor;
        opaque.setAlpha(255);
        // One point wider than the check, so the right-shifted pass is not cut off.
        QImage bold((l.checkmark.size() + QSizeF(1, 0)).toSize() * ratio,
            QImage::Format_ARGB32_Premultiplied);
        bold.setDevicePixelRatio(ratio);
        bold.fill(Qt::transparent);
        {
            QPainter b(&bold);
            b.setRenderHint(QPainter::Antialiasing);
            const QRectF at(QPointF(0.33, 0), l.checkmark.size());
            // After `drawImage` moves the image back by 0.33, the two passes land 0.17 points on
            // either side of the check's box.
            check.paint(b, at.translated(-0.17, 0), opaque);
            check.paint(b, at.translated(0.17, 0), opaque);
        }
        // Both passes are opaque, so where they overlap the alpha does not build up; the check's
        // opacity is applied once here and then reset for the rest of the switch.
        p.setOpacity(l.opacity * l.checkColor.alphaF());
        p.drawImage(l.checkmark.topLeft() - QPointF(0.33, 0), bold);
        p.setOpacity(l.opacity);
        p.restore();
    }

    // The knob's shadow: its blurred mask made once per knob size, tinted on every paint.
    const qreal ratio = devicePixelRatioF();
    const QSizeF knobSize = l.knob.size();
    const double pad = 2 * kKnobShadowRadius;
    // Knob size depends on the control size and not on `on`, so this rebuild runs on the first
    // paint, after a size change or when the pixel ratio changes.
    if (m_knobShadowFor != knobSize || m_knobShadowMask.devicePixelRatio() != ratio) {
        m_knobShadowFor = knobSize;
        // The mask has `pad` (3 points) around the knob on every side: a regular knob of 26.8 × 15
        // gives 32.8 × 21 points, times the ratio in pixels.
        QImage mask(((knobSize + QSizeF(2 * pad, 2 * pad)) * ratio).toSize(),
            QImage::Format_ARGB32_Premultiplied);
        mask.setDevicePixelRatio(ratio);
        mask.fill(Qt::transparent);
        {
            QPainter m(&mask);
            m.setRenderHint(QPainter::Antialiasing);
            QPainterPath knob;
            knob.addRoundedRect(QRectF(QPointF(pad, pad), knobSize), l.knobRadius, l.knobRadius);
            m.fillPath(knob, Qt::black);
        }
        // The blur radius is given in pixels, and the ratio is set again on the blurred result.
        m_knobShadowMask = boxBlurred(mask, kKnobShadowRadius * ratio);
        m_knobShadowMask.setDevicePixelRatio(ratio);
    }
    // Tints a copy, so the cached mask stays black for the next paint.
    QImage shadow = m_knobShadowMask;
    {
        QPainter t(&shadow);
        // `SourceIn` keeps the mask's alpha and replaces its colour with the knob shadow colour.
        t.setCompositionMode(QPainter::CompositionMode_SourceIn);
        t.fillRect(QRectF(QPointF(0, 0), QSizeF(shadow.size()) / ratio), l.knobShadow);
    }
    // Subtracting `pad` undoes the mask's margin, and `kKnobShadowOffset` drops the shadow half a
    // point.
    p.drawImage(l.knob.topLeft() + kKnobShadowOffset - QPointF(pad, pad), shadow);

    QPainterPath knob;
    knob.addRoundedRect(l.knob, l.knobRadius, l.knobRadius);
    // Drawn last, over its own shadow.
    p.fillPath(knob, l.knobColor);
}

} // namespace kestrin
