/*
 * Reduces the bar to a Look value built from the configuration, the drawn percentage, the widget's
 * size and the layout direction, then paints that value. metrics derives the insets, knob size and
 * inner radius from the border width and corner radius. look places the frame and knob and cuts
 * the fill out of the track. paintEvent strokes the frame, fills the track at reduced opacity,
 * then draws the fill and the knob. Percentage changes go through a tweened value that repaints on
 * each step, so painting reads drawnPercentage, not the set value.
 */
#include "Kestrin/controls/ResizableBorderedProgressBar.h"

#include "Kestrin/controls/ProgressView.h"
#include "Kestrin/foundation/ContinuousCorners.h"
#include "Kestrin/windows/DifferentlyRoundedRectangle.h"

#include <QPainter>

#include <cmath>

namespace kestrin {

ResizableBorderedProgressBar::Metrics ResizableBorderedProgressBar::metrics(
    double strokeWidth, double cornerRadius)
{
    const double s = drawableLength(strokeWidth);
    const double r = std::min(drawableLength(cornerRadius), kMaxCornerRadius);
    Metrics m;
    // The inset is the larger of 1.5·s and s + 1. Example: s = 1 gives 2, s = 4 gives 6. With no
    // border there is no inset.
    m.inset = s > 0 ? std::max(1.5 * s, s + 1) : 0;
    // The inner radius is the outer radius less the inset, but never below min(r, 1). Example: r =
    // 8, s = 1 gives 6; r = 1.5, s = 1 gives max(−0.5, 1) = 1.
    m.innerCornerRadius = std::max(r - m.inset, std::min(r, 1.0));
    m.knobWidth = std::max(s, 1.0) * 1.5;
    m.knobHeight = 4 * s;
    // The gap is three quarters of the space between the border and the track, but at least 1.
    // Example: s = 1 gives 0.75, raised to 1; s = 4 gives 1.5.
    m.knobGap = std::max((m.inset - s) * 0.75, 1.0);
    return m;
}

ResizableBorderedProgressBar::Look ResizableBorderedProgressBar::look(
    const ControlEnvironment &environment, const Configuration &c, double percentage,
    const QSizeF &size, Qt::LayoutDirection direction)
{
    const ColorAppearance appearance = environment.appearance();
    const double s = drawableLength(c.strokeWidth);
    const double r = std::min(drawableLength(c.cornerRadius), kMaxCornerRadius);
    const Metrics m = metrics(s, r);
    const bool rtl = direction == Qt::RightToLeft;

    // The frame takes what the knob leaves, fitted to the ratio; frame and knob sit centred.
    const double knobRoom = c.showsBatteryKnob ? m.knobGap + m.knobWidth : 0;
    const QRectF available(0, 0, std::max(0.0, size.width() - knobRoom), size.height());
    const QSizeF frameSize = ConditionalAspectRatio::fittedRect(
        available, c.aspectRatio, ConditionalAspectRatio::ContentMode::fit)
                                 .size();
    // This centres frame and knob together. In right-to-left layout the frame moves right by
    // knobRoom, leaving the knob's space on its left.
    const double left = (size.width() - (frameSize.width() + knobRoom)) / 2;
    Look l;
    l.frame = QRectF(rtl ? left + knobRoom : left, (size.height() - frameSize.height()) / 2,
        frameSize.width(), frameSize.height());
    l.cornerRadius = r;
    l.strokeWidth = s;

    // Without frame colours the environment's primary colour is used. Without tint colours the
    // frame colours are used.
    const QList<QColor> frameColors = c.options.frameColors
        ? GradientFill::resolve(*c.options.frameColors, appearance)
        : QList<QColor> {environment.primaryColor()};
    const QList<QColor> tintColors = c.options.tintColors
        ? GradientFill::resolve(*c.options.tintColors, appearance)
        : frameColors;
    l.frameFill = GradientFill::make(frameColors, c.options.frameColorsAngle, l.frame, direction);

    l.track = l.frame.adjusted(m.inset, m.inset, -m.inset, -m.inset);
    // A frame narrower or shorter than twice the inset would give an inverted track. The track
    // then collapses to an empty rect at the frame's centre, and paintEvent skips empty rects.
    if (l.track.width() < 0 || l.track.height() < 0)
        l.track = QRectF(l.frame.center(), QSizeF(0, 0));
    l.innerCornerRadius = m.innerCornerRadius;
    // The fill is never narrower than the border width, so no progress still shows a sliver s
    // wide. Example: a 90-wide track at drawable progress 0.5 gives 45.
    const double w = std::max(l.track.width() * drawableProgress(percentage), s);
    l.fill = rtl ? QRectF(l.track.right() - w, l.track.top(), w, l.track.height())
                 : QRectF(l.track.left(), l.track.top(), w, l.track.height());
    // The track and the fill use the same colours, but each gradient is laid over its own rect, so
    // the fill shows its whole gradient at any width.
    l.trackFill = GradientFill::make(tintColors, c.options.tintColorsAngle, l.track, direction);
    l.fillFill = GradientFill::make(tintColors, c.options.tintColorsAngle, l.fill, direction);

    if (c.showsBatteryKnob) {
        // The knob sits knobGap past the frame's trailing edge and is centred on the widget's
        // height, not the frame's.
        const double x
            = rtl ? l.frame.left() - m.knobGap - m.knobWidth : l.frame.right() + m.knobGap;
        l.knob = QRectF(x, (size.height() - m.knobHeight) / 2, m.knobWidth, m.knobHeight);
        l.knobOnLeft = rtl;
        l.knobFill
            = GradientFill::make(frameColors, c.options.frameColorsAngle, *l.knob, direction);
    }
    return l;
}

ResizableBorderedProgressBar::ResizableBorderedProgressBar(double percentage,
    std::optional<double> aspectRatio, double strokeWidth, double cornerRadius,
    bool showsBatteryKnob, bool animates, platform::Animator &animator, Options options,
    QWidget *parent)
    : ControlView(parent), m_configuration {aspectRatio, strokeWidth,
                               std::min(cornerRadius, kMaxCornerRadius), showsBatteryKnob,
                               std::move(options)},
      m_percentage(percentage), m_animates(animates),
      m_drawn(&animator, drawableProgress(percentage), this)
{
    // Each tween step repaints the bar.
    connect(&m_drawn, &platform::AnimatedReal::changed, this, qOverload<>(&QWidget::update));
}

void ResizableBorderedProgressBar::setPercentage(double percentage)
{
    if (percentage == m_percentage || (std::isnan(percentage) && std::isnan(m_percentage)))
        return;
    m_percentage = percentage;
    // The drawn value gets a target, animated only when m_animates is set. The signal carries the
    // raw value.
    m_drawn.setTarget(drawableProgress(percentage),
        m_animates ? std::optional(ProgressView::changeAnimation()) : std::nullopt);
    emit percentageChanged(percentage);
}

ResizableBorderedProgressBar::Look ResizableBorderedProgressBar::currentLook() const
{
    // Uses the tweened percentage, so a look taken during an animation matches what is on screen.
    return look(environment(), m_configuration, drawnPercentage(), size(), layoutDirection());
}

void ResizableBorderedProgressBar::paintEvent(QPaintEvent *)
{
    const Look l = currentLook();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // A border of zero width is not stroked at all.
    if (l.strokeWidth > 0 && !l.frameFill.isEmpty()) {
        QPen pen(l.frameFill.brush(), l.strokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        p.strokePath(ContinuousCorners::strokePath(l.frame, l.cornerRadius, l.strokeWidth), pen);
    }
    if (!l.trackFill.isEmpty() && !l.track.isEmpty()) {
        // Opacity is reset to 1 straight after the track, so the fill and knob draw fully opaque.
        p.setOpacity(kTrackOpacity);
        p.fillPath(ContinuousCorners::path(l.track, l.innerCornerRadius), l.trackFill.brush());
        p.setOpacity(1);
    }
    if (!l.fillFill.isEmpty() && !l.fill.isEmpty())
        p.fillPath(ContinuousCorners::path(l.fill, l.innerCornerRadius), l.fillFill.brush());
    if (l.knob && !l.knobFill.isEmpty() && !l.knob->isEmpty()) {
        // The knob reuses the frame's outer corner radius.
        const double r = l.cornerRadius;
        // The shape always starts at its own origin.
        const DifferentlyRoundedRectangle shape = l.knobOnLeft
            ? DifferentlyRoundedRectangle {r, 0, r, 0, 0}
            : DifferentlyRoundedRectangle {0, r, 0, r, 0};
        // The gradient is laid out on the knob where it sits, so move the shape, not the
        // painter.
        p.fillPath(shape.path(QRectF(QPointF(0, 0), l.knob->size())).translated(l.knob->topLeft()),
            l.knobFill.brush());
    }
}

} // namespace kestrin
