/*
 * Draws the slider thumb. look turns environment, accent, size, value text and hover progress into
 * a Look value, and paintEvent paints it as a shadow, a plate, a hover highlight, a gradient rim
 * and centred text. Hover progress is an animated real that repaints on each change; enterEvent,
 * leaveEvent and environmentChanged set its target. The blurred shadow mask is cached per plate
 * size, corner radius and device pixel ratio and only tinted on each paint.
 */
#include "Kestrin/controls/MacCustomSliderKnob.h"

#include "Kestrin/controls/GradientFill.h"
#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/BoxBlur.h"
#include "Kestrin/foundation/ContinuousCorners.h"
#include "Kestrin/windows/VisualEffectView.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kestrin {

namespace {

// Blur radius and downward offset of the shadow, in points.
constexpr double kShadowRadius = 1.0;
constexpr QPointF kShadowOffset {0, 1};

// `top` composited over `bottom`.
QColor over(const QColor &top, const QColor &bottom)
{
    // Source-over on unpremultiplied colours: the result's alpha is ta + ba(1 - ta), and each
    // channel is weighted by its layer's share of it, then divided back out; top alpha 0.5 over an
    // opaque bottom gives alpha 1 and an even mix.
    const double ta = top.alphaF(), ba = bottom.alphaF();
    const double a = ta + ba * (1 - ta);
    // Both layers clear: there is nothing to divide by.
    if (a <= 0)
        return QColor(Qt::transparent);
    auto ch = [&](double t, double b) { return float((t * ta + b * ba * (1 - ta)) / a); };
    return QColor::fromRgbF(ch(top.redF(), bottom.redF()), ch(top.greenF(), bottom.greenF()),
        ch(top.blueF(), bottom.blueF()), float(a));
}

QColor lerp(const QColor &a, const QColor &b, double t)
{
    // Per-channel mix including alpha: t 0 gives a, t 1 gives b; look only passes a t clamped to 0
    // to 1.
    auto l = [t](double x, double y) { return float(x + (y - x) * t); };
    return QColor::fromRgbF(l(a.redF(), b.redF()), l(a.greenF(), b.greenF()),
        l(a.blueF(), b.blueF()), l(a.alphaF(), b.alphaF()));
}

QSizeF drawableSize(const QSizeF &size)
{
    // Infinite, NaN or negative sides become 0.
    return QSizeF(drawableLength(size.width()), drawableLength(size.height()));
}

} // namespace

double MacCustomSliderKnob::highlightRadius(double cornerRadius)
{
    // Radius 6 gives round(42) / 10 = 4.2; radius 7.5 gives round(52.5) = 53, so 5.3.
    return std::round(drawableLength(cornerRadius) * 7) / 10;
}

platform::Animation MacCustomSliderKnob::fadeOutAnimation()
{
    return platform::Animation::easeInOut(0.14);
}

MacCustomSliderKnob::Look MacCustomSliderKnob::look(const ControlEnvironment &environment,
    const std::optional<DynamicColor> &accentColor, double cornerRadius, const QSizeF &knobSize,
    const std::optional<QString> &displayedValue, double hover, const QPointF &origin)
{
    const ColorAppearance a = environment.appearance();
    const bool dark = environment.isDark();
    Look l;
    // By default the plate is inset by kOutset on each side so the rim and shadow stay inside the
    // widget.
    l.plate = QRectF(origin, drawableSize(knobSize));
    l.cornerRadius = drawableLength(cornerRadius);
    l.plateColor = over(VisualEffectView::tintColor(VisualEffectView::DepthStyle::lighten,
                            VisualEffectView::DepthLevel::senary6),
        VisualEffectView::materialColor(VisualEffectView::Material::contentBackground, dark));
    l.shadowColor = Color::Depth::depthMaterialShadow().resolve(a);

    // The highlight is inset 2.5 per side; a plate under 5 points wide or high would turn it
    // inside out, so it collapses to a point at the plate's centre.
    l.highlight = l.plate.adjusted(2.5, 2.5, -2.5, -2.5);
    if (l.highlight.width() < 0 || l.highlight.height() < 0)
        l.highlight = QRectF(l.plate.center(), QSizeF(0, 0));
    l.highlightRadius = highlightRadius(l.cornerRadius);
    std::optional<QColor> accent;
    // Without an accent, the highlight is only the dark shade and the text keeps the primary
    // colour.
    if (accentColor) {
        accent = accentColor->resolve(a);
        l.highlightAccent = accentColor->withOpacity(dark ? 0.11 : 0.08).resolve(a);
    }
    l.highlightShade = QColor(0, 0, 0);
    l.highlightShade.setAlphaF(dark ? 0.36f : 0.075f);
    // Clamped so it can serve both as painter opacity and as the mix factor for the text colour.
    l.highlightOpacity = std::clamp(hover, 0.0, 1.0);

    l.rimTop = (dark ? Color::Depth::depthMaterialUltraThick() : Color::Depth::depthMaterialThick())
                   .resolve(a);
    l.rimBottom = l.rimTop;
    // The bottom keeps the top's colour at 64% of its alpha, so the rim fades downward.
    l.rimBottom.setAlphaF(l.rimTop.alphaF() * 0.64f);

    l.text = displayedValue;
    l.font = AppStyle::baseFont(AppStyle::BaseFont::body);
    // Ten percent below the body size: a 13-point body gives 11.7.
    l.font.setPointSizeF(l.font.pointSizeF() * 0.9);
    l.font.setWeight(QFont::Medium);
    l.monospacedDigits = true;
    const QColor primary = environment.primaryColor();
    if (accent) {
        const QColor lit
            = dark ? applySystemEffect(*accent, SystemEffect::rollover, true) : *accent;
        // The text moves from primary towards the accent as the hover fades in; at 0.5 it is
        // halfway.
        l.textColor = lerp(primary, lit, l.highlightOpacity);
    } else {
        l.textColor = primary;
    }
    return l;
}

MacCustomSliderKnob::MacCustomSliderKnob(std::optional<DynamicColor> accentColor,
    double cornerRadius, std::optional<QSizeF> knobSize, std::optional<QString> displayedValue,
    platform::Animator &animator, QWidget *parent)
    : ControlView(parent), m_accentColor(std::move(accentColor)), m_cornerRadius(cornerRadius),
      m_knobSize(drawableSize(knobSize.value_or(kDefaultKnobSize))),
      m_displayedValue(std::move(displayedValue)), m_hover(&animator, 0.0, this)
{
    // Each animation step schedules a repaint.
    connect(&m_hover, &platform::AnimatedReal::changed, this, qOverload<>(&QWidget::update));
    // The widget's size is fixed once here; the knob size has no setter.
    setFixedSize(sizeHint());
}

QSize MacCustomSliderKnob::sizeHint() const
{
    // Capped at 1e5 so the int conversion cannot overflow; the default 44 × 26 plate gives a 50 ×
    // 32 widget.
    return QSize(int(std::ceil(std::min(m_knobSize.width(), 1e5))) + 2 * kOutset,
        int(std::ceil(std::min(m_knobSize.height(), 1e5))) + 2 * kOutset);
}

void MacCustomSliderKnob::setDisplayedValue(const std::optional<QString> &value)
{
    if (value == m_displayedValue)
        return;
    m_displayedValue = value;
    update();
}

void MacCustomSliderKnob::hoverChanged(bool hovering)
{
    const ControlEnvironment e = environment();
    // Only an enabled knob in an active state lights up; otherwise the highlight drops to 0
    // without animating.
    if (e.isEnabled && isActive(e.activeState)) {
        m_isHovering = hovering;
        // Lights up at once, fades out.
        m_hover.setTarget(
            hovering ? 1.0 : 0.0, hovering ? std::nullopt : std::optional(fadeOutAnimation()));
    } else {
        m_isHovering = false;
        m_hover.setTarget(0.0, std::nullopt);
    }
}

void MacCustomSliderKnob::enterEvent(QEnterEvent *event)
{
    hoverChanged(true);
    ControlView::enterEvent(event);
}

void MacCustomSliderKnob::leaveEvent(QEvent *event)
{
    hoverChanged(false);
    ControlView::leaveEvent(event);
}

void MacCustomSliderKnob::environmentChanged()
{
    // Going inactive or disabled clears a highlight at once.
    const ControlEnvironment e = environment();
    // Only a knob that is disabled or inactive and still lit is cleared; becoming enabled again
    // does not relight it until the pointer enters again.
    if (!(e.isEnabled && isActive(e.activeState)) && (m_isHovering || m_hover.value() != 0)) {
        m_isHovering = false;
        m_hover.setTarget(0.0, std::nullopt);
    }
    update();
}

MacCustomSliderKnob::Look MacCustomSliderKnob::currentLook() const
{
    return look(environment(), m_accentColor, m_cornerRadius, m_knobSize, m_displayedValue,
        m_hover.value());
}

void MacCustomSliderKnob::paintEvent(QPaintEvent *)
{
    const Look l = currentLook();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    // Shadow: the plate's outline blurred once per size and radius, tinted on every paint.
    const qreal ratio = devicePixelRatioF();
    const double pad = 2 * kShadowRadius + 1;
    // The radius is folded into the width at a thousandth's scale, so a radius change also
    // invalidates the cache while the key stays a size.
    const QSizeF key(l.plate.width() + l.cornerRadius * 1e-3, l.plate.height());
    // A changed device pixel ratio also rebuilds the mask, since it is held in device pixels.
    if (m_shadowFor != key || m_shadowMask.devicePixelRatio() != ratio) {
        m_shadowFor = key;
        // Pad on every side leaves room for the blur to spread: with radius 1 the pad is 3, so a
        // 44 × 26 plate gives a 50 × 32 point image.
        QImage mask(((l.plate.size() + QSizeF(2 * pad, 2 * pad)) * ratio).toSize(),
            QImage::Format_ARGB32_Premultiplied);
        mask.setDevicePixelRatio(ratio);
        mask.fill(Qt::transparent);
        // An empty plate gives a null image, which is not painted into; the check below skips
        // drawing when the blurred mask is null.
        if (!mask.isNull()) {
            QPainter m(&mask);
            m.setRenderHint(QPainter::Antialiasing);
            QPainterPath plate;
            plate.addRoundedRect(
                QRectF(QPointF(pad, pad), l.plate.size()), l.cornerRadius, l.cornerRadius);
            m.fillPath(plate, Qt::black);
        }
        // The blur radius is scaled to device pixels so it spans the same points at any ratio.
        m_shadowMask = boxBlurred(mask, kShadowRadius * ratio);
        m_shadowMask.setDevicePixelRatio(ratio);
    }
    if (!m_shadowMask.isNull()) {
        // Tinting a copy leaves the cached mask untouched; SourceIn keeps the mask's alpha scaled
        // by the shadow colour's and takes that colour's RGB.
        QImage shadow = m_shadowMask;
        QPainter t(&shadow);
        t.setCompositionMode(QPainter::CompositionMode_SourceIn);
        t.fillRect(QRectF(QPointF(0, 0), QSizeF(shadow.size()) / ratio), l.shadowColor);
        t.end();
        // Shifting back by the pad lines the blurred outline up with the plate, then the offset
        // moves it one point down.
        p.drawImage(l.plate.topLeft() + kShadowOffset - QPointF(pad, pad), shadow);
    }

    // Plate, with circular corners.
    QPainterPath plate;
    plate.addRoundedRect(l.plate, l.cornerRadius, l.cornerRadius);
    p.fillPath(plate, l.plateColor);

    // The accent tint goes down first and the shade over it, both at the hover opacity, which is
    // then reset for the rim and text.
    if (l.highlightOpacity > 0) {
        QPainterPath highlight;
        highlight.addRoundedRect(l.highlight, l.highlightRadius, l.highlightRadius);
        p.setOpacity(l.highlightOpacity);
        if (l.highlightAccent)
            p.fillPath(highlight, *l.highlightAccent);
        p.fillPath(highlight, l.highlightShade);
        p.setOpacity(1);
    }

    QLinearGradient rim(l.plate.topLeft(), l.plate.bottomLeft());
    rim.setColorAt(0, l.rimTop);
    rim.setColorAt(1, l.rimBottom);
    // The rim follows continuous corners while the fill uses circular ones; the one-point pen is
    // centred on the edge, so half of it lies outside the plate.
    p.strokePath(ContinuousCorners::path(l.plate, l.cornerRadius),
        QPen(QBrush(rim), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));

    if (l.text) {
        p.setFont(l.font);
        p.setPen(l.textColor);
        p.drawText(l.plate, Qt::AlignCenter | Qt::TextSingleLine, *l.text);
    }
}

} // namespace kestrin
