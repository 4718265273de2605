/*
 * Draws a capsule-shaped purchase button and drives its two animations. look() turns the
 * environment, the options and a State snapshot into a Look of fonts, colours and shine values.
 * content() measures the label and suffix from that Look, and both frameSize() and paint() build
 * on the pair. paint() layers a cached blurred shadow, the fill, a sheen, the pointer glow, a
 * gradient outline, a trimmed blurred shine stroke and then the content. The shine is timed from
 * m_shownAt: shown() and environmentChanged() go through restartShine(), which either waits out
 * the rest or calls sweep(), and sweep() runs frames until the pass ends and then schedules the
 * next pass.
 */
#include "Kestrin/controls/StorePurchaseButtonStyle.h"

#include "Kestrin/controls/CustomRoundButtonStyle.h"
#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/BoxBlur.h"
#include "Kestrin/foundation/Color.h"
#include "Kestrin/foundation/Lindra.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace kestrin {

namespace {

// Scales the colour's existing alpha rather than replacing it, so a half-transparent colour at
// opacity 0.5 ends at 0.25; the result is clamped to 0…1.
QColor withAlpha(QColor c, double opacity)
{
    c.setAlphaF(float(std::clamp(c.alphaF() * opacity, 0.0, 1.0)));
    return c;
}

QColor white(double opacity)
{
    return withAlpha(QColor(255, 255, 255), opacity);
}

// Linear search of kPaddings; a size with no row falls back to the last row, the extraLarge one.
const StorePurchaseButtonStyle::PaddingEntry &paddingEntry(ControlSize size)
{
    for (const auto &e : StorePurchaseButtonStyle::kPaddings)
        if (e.controlSize == size)
            return e;
    return StorePurchaseButtonStyle::kPaddings.back();
}

// Blur radius in points for the shadow; paint() pads the shadow mask by three times this on each
// side so the blur is not cut off at the image edge.
constexpr double kShadowBlur = 1;

} // namespace

double StorePurchaseButtonStyle::verticalPadding(ControlSize size, SuffixPosition position)
{
    const PaddingEntry &e = paddingEntry(size);
    return position == SuffixPosition::trailing ? e.trailing : e.bottom;
}

double StorePurchaseButtonStyle::horizontalPadding(ControlSize size)
{
    return paddingEntry(size).horizontal;
}

// Gives −1 for negative or non-finite input. Otherwise the time within the 2.7 s pass decides:
// shown 3.0 s ago gives t = 0.3, still resting, so −1; shown 2.15 s ago gives t = 2.15, and the
// eased progress at 0.55 s into the 1.1 s sweep is added to −1.
double StorePurchaseButtonStyle::shinePhase(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return -1;
    // The animation repeats whole, its delay included.
    const double t = std::fmod(seconds, kShinePass);
    if (t < kShineRest)
        return -1;
    return -1 + platform::Animation::easeInOut(kShineSweep).progress(t - kShineRest);
}

StorePurchaseButtonStyle::Trim StorePurchaseButtonStyle::shineTrim(double p)
{
    // Trim fractions outside 0…1 are clamped, so p = −1 gives 1 to 1: nothing.
    return {std::clamp(-p, 0.0, 1.0), std::clamp(-1.5 * p, 0.0, 1.0)};
}

// Flattens the path into polygons, sums their segment lengths, then walks the segments again and
// keeps the parts lying between from·total and to·total. An empty or reversed range, or a path of
// zero length, gives an empty path.
QPainterPath StorePurchaseButtonStyle::trimmed(const QPainterPath &path, double from, double to)
{
    QPainterPath out;
    from = std::clamp(from, 0.0, 1.0);
    to = std::clamp(to, 0.0, 1.0);
    if (!(to > from))
        return out;
    const QList<QPolygonF> polygons = path.toSubpathPolygons();
    double total = 0;
    for (const QPolygonF &poly : polygons)
        for (qsizetype i = 1; i < poly.size(); ++i)
            total += QLineF(poly[i - 1], poly[i]).length();
    if (total <= 0)
        return out;
    const double start = from * total, end = to * total;
    double run = 0;
    for (const QPolygonF &poly : polygons) {
        // Reset for each subpath, so every polygon that contributes begins with its own moveTo.
        bool open = false;
        for (qsizetype i = 1; i < poly.size(); ++i) {
            const QLineF segment(poly[i - 1], poly[i]);
            const double length = segment.length();
            const double a = run, b = run + length;
            run = b;
            // Zero-length segments, and segments wholly before the start or after the end of the
            // range, add nothing but still advance run.
            if (length <= 0 || b < start || a > end)
                continue;
            // Clips the segment ends by fraction: for a segment spanning a = 10 to b = 20 with
            // start = 15, p0 is pointAt(0.5); a segment lying fully inside keeps both endpoints.
            const QPointF p0 = segment.pointAt(std::max(0.0, (start - a) / length));
            const QPointF p1 = segment.pointAt(std::min(1.0, (end - a) / length));
            if (!open) {
                out.moveTo(p0);
                open = true;
            }
            out.lineTo(p1);
        }
    }
    return out;
}

QPainterPath StorePurchaseButtonStyle::capsule(const QRectF &rect)
{
    // The radius is half the shorter side, so a 100×20 rect gets r = 10 and a rect taller than it
    // is wide gets round top and bottom ends; a negative size clamps r to 0.
    const double r = std::max(0.0, std::min(rect.width(), rect.height()) / 2);
    QPainterPath path;
    path.moveTo(rect.left() + r, rect.top());
    path.lineTo(rect.right() - r, rect.top());
    // Right end: a half circle from the top edge down to the bottom edge.
    path.arcTo(QRectF(rect.right() - 2 * r, rect.top(), 2 * r, 2 * r), 90, -180);
    path.lineTo(rect.left() + r, rect.bottom());
    // Left end: a half circle from the bottom edge back up to the starting point.
    path.arcTo(QRectF(rect.left(), rect.top(), 2 * r, 2 * r), 270, -180);
    path.closeSubpath();
    return path;
}

QString StorePurchaseButtonStyle::trailingSuffixText(const QString &suffix)
{
    return QStringLiteral("/ ") + suffix;
}

// Needs all three: motion allowed, the attention effect asked for, and not yet purchased.
bool StorePurchaseButtonStyle::shineRuns(
    const ControlEnvironment &environment, const Options &options)
{
    return !environment.view.reduceMotion && options.displaysAttentionEffect
        && !options.isPurchased;
}

// A pure function of its inputs. frameSize() calls it with a default State, so only the fields
// that don't depend on State may affect size: fonts and paddings.
StorePurchaseButtonStyle::Look StorePurchaseButtonStyle::look(
    const ControlEnvironment &environment, const Options &options, const State &state)
{
    const ColorAppearance a = environment.appearance();
    const bool light = !environment.isDark();
    const ControlSize size = environment.controlSize();
    Look l;
    l.font = CustomRoundButtonStyle::labelFont(size);
    // A trailing suffix matches the label font; a bottom suffix uses the caption font with slight
    // tracking. Either way it is set to normal weight.
    if (options.suffixPosition == SuffixPosition::trailing) {
        l.suffixFont = l.font;
    } else {
        l.suffixFont = AppStyle::baseFont(AppStyle::BaseFont::caption);
        l.suffixFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.1);
    }
    l.suffixFont.setWeight(QFont::Normal);
    l.foreground = QColor(255, 255, 255);
    // Pressing dims the content and nudges it down half a point, except that the purchased state
    // is never nudged.
    l.contentOpacity = state.isDown ? 0.5 : 1.0;
    l.contentOffsetY = state.isDown && !options.isPurchased ? 0.5 : 0.0;
    l.verticalPadding = verticalPadding(size, options.suffixPosition);
    l.horizontalPadding = horizontalPadding(size);

    // Order matters: purchased wins over an inactive window, and only the active, unpurchased
    // button shows the accent colour, deepened while pressed.
    if (options.isPurchased)
        l.fill = Color::Semantic::lightGray().resolve(a);
    else if (!isActive(environment.activeState))
        l.fill = DynamicColor::named(QStringLiteral("systemGrayColor")).resolve(a);
    else
        l.fill = Color::controlAccent(state.isDown ? SystemEffect::deepPressed : SystemEffect::none)
                     .resolve(a);
    l.shadow = withAlpha(QColor(0, 0, 0), 0.24);
    l.sheen = {white(0.08), QColor(Qt::transparent), withAlpha(QColor(0, 0, 0), 0.11)};

    l.hasGlow = !environment.view.reduceMotion;
    const double r = CustomRoundButtonStyle::kGlowDiameter / 2;
    // The centre is placed at the glow's radius minus the tracked pointer offset.
    l.glowCentre = QPointF(r - state.mouseOffset.x(), r - state.mouseOffset.y());
    l.glowColor = white(0.28);
    l.glowOpacity = l.hasGlow ? std::clamp(state.glowOpacity, 0.0, 1.0) : 0.0;

    const QColor stroke = DynamicColor::named(QString::fromLatin1(kStrokeColorName)).resolve(a);
    // Light mode keeps the top and middle faint and the bottom stronger; dark mode reverses this.
    l.stroke = light
        ? std::array {withAlpha(stroke, 0.06), withAlpha(stroke, 0.06), withAlpha(stroke, 0.18)}
        : std::array {withAlpha(stroke, 0.18), withAlpha(stroke, 0.18), withAlpha(stroke, 0.06)};

    l.hasShine = shineRuns(environment, options);
    // Non-finite phases become −1, and others are held to −1…0, so the trim, opacity and blur
    // below stay in range.
    const double p = std::isfinite(state.shinePhase) ? std::clamp(state.shinePhase, -1.0, 0.0) : -1;
    l.shineTrim = l.hasShine ? shineTrim(p) : Trim {1, 1};
    l.shineColor = white(0.8);
    // Equals clamp(0.5 − p): p = −1 gives 1 (1.5 clamped), p = −0.2 gives 0.7, p = 0 gives 0.5.
    l.shineOpacity = std::clamp(1.5 - (p + 1), 0.0, 1.0);
    // Blur falls from 3 at p = −1 to 0 at p = 0, so the stretch sharpens as the sweep ends.
    l.shineBlur = std::abs(p) * 3;
    return l;
}

StorePurchaseButtonStyle::StorePurchaseButtonStyle(platform::Animator &animator, Options options)
    : m_animator(animator), m_options(std::move(options)),
      m_checkmark(Image::systemSymbol(QStringLiteral("checkmark")))
{
}

StorePurchaseButtonStyle::StorePurchaseButtonStyle(platform::Animator &animator,
    bool displaysAttentionEffect, std::optional<QString> localizedSuffix,
    SuffixPosition suffixPosition, bool isPurchased)
    : StorePurchaseButtonStyle(animator,
        Options {displaysAttentionEffect, std::move(localizedSuffix), suffixPosition, isPurchased})
{
}

// Cancels any pending wake-up, since its callback captures this.
StorePurchaseButtonStyle::~StorePurchaseButtonStyle()
{
    stopShine();
}

// 0 before attach() and after detach(), when there is no tween.
double StorePurchaseButtonStyle::glowOpacity() const
{
    return m_glow ? m_glow->value() : 0.0;
}

// Measured on the animator's clock from the last shown(); −1 between sweeps or while hidden.
double StorePurchaseButtonStyle::currentShinePhase() const
{
    if (!m_sweeping || !m_shownAt)
        return -1;
    return shinePhase(m_animator.now() - *m_shownAt);
}

// Creates the glow tween at 0 and repaints the button on every step. The connection uses the
// button as its context, so it ends with the button. environmentChanged() then sets up the
// tracker, the glow target and the shine for the current environment.
void StorePurchaseButtonStyle::attach(StyledButton &button)
{
    m_glow = std::make_unique<platform::AnimatedReal>(&m_animator, 0.0);
    QObject::connect(
        m_glow.get(), &platform::AnimatedReal::changed, &button, [&button] { button.update(); });
    environmentChanged(button, button.environment());
}

// Undoes attach() in order: the shine timers first, then the show time, the tracker, and finally
// the glow tween.
void StorePurchaseButtonStyle::detach(StyledButton &button)
{
    stopShine();
    m_shownAt.reset();
    button.hostOffsetTracker(false);
    m_glow.reset();
}

// The content laid out: the label (or the purchased line) and the suffix.
struct StorePurchaseButtonStyle::Content
{
    QSizeF label; // the button's label, or the check mark and the purchased text
    // Set only in the purchased state.
    QString purchasedText;
    QString suffix; // as drawn; empty for none
    QSizeF suffixSize;
    // Label and suffix together, arranged by the suffix position; frameSize() adds padding to
    // this.
    QSizeF size;
};

// Sizes are rounded up to whole points so that frameSize() and paint() agree on the layout.
StorePurchaseButtonStyle::Content StorePurchaseButtonStyle::content(
    const StyledButton &button, const Look &l) const
{
    Content c;
    if (m_options.isPurchased) {
        c.purchasedText = localized(QStringLiteral("purchased"), Lindra::LocalizationTable::common);
        const QFontMetricsF metrics(l.font);
        const double side = StyledButton::symbolSide(l.font, ImageScale::medium);
        // Width is symbol, spacing and text side by side; height is the taller of symbol and text
        // line.
        c.label = QSizeF(
            std::ceil(side + kPurchasedSpacing + metrics.horizontalAdvance(c.purchasedText)),
            std::ceil(std::max(side, metrics.height())));
        c.size = c.label;
        return c;
    }
    c.label = button.labelSize(l.font, ImageScale::medium);
    if (m_options.localizedSuffix) {
        // The trailing form gets a "/ " prefix; the bottom form is drawn as given.
        c.suffix = m_options.suffixPosition == SuffixPosition::trailing
            ? trailingSuffixText(*m_options.localizedSuffix)
            : *m_options.localizedSuffix;
        const QFontMetricsF metrics(l.suffixFont);
        c.suffixSize
            = QSizeF(std::ceil(kSuffixLeadingPadding + metrics.horizontalAdvance(c.suffix)),
                std::ceil(metrics.height()));
    }
    // Beside: widths add and the taller height wins. Below: the wider width wins and heights add
    // with the −2 spacing, so a 60×17 label over a 40×14 suffix gives 60×29. Without a suffix only
    // the label counts.
    if (m_options.suffixPosition == SuffixPosition::trailing)
        c.size = QSizeF(c.label.width() + c.suffixSize.width(),
            std::max(c.label.height(), c.suffixSize.height()));
    else
        c.size = QSizeF(std::max(c.label.width(), c.suffixSize.width()),
            c.label.height()
                + (c.suffix.isEmpty() ? 0 : kBottomSuffixSpacing + c.suffixSize.height()));
    return c;
}

// Example for regular size with a trailing suffix: content 80×17 plus 13 on each side and 8 above
// and below gives 106×33.
QSizeF StorePurchaseButtonStyle::frameSize(
    const StyledButton &button, const ControlEnvironment &environment) const
{
    const Look l = look(environment, m_options, {});
    const Content c = content(button, l);
    return {c.size.width() + 2 * l.horizontalPadding, c.size.height() + 2 * l.verticalPadding};
}

QMargins StorePurchaseButtonStyle::outset(const ControlEnvironment &) const
{
    // The shadow below and the blurred shine on the outline reach past the capsule.
    return QMargins(kOutset, kOutset, kOutset, kOutset);
}

void StorePurchaseButtonStyle::paint(QPainter &p, const QRectF &frame, const StyledButton &button,
    const ControlEnvironment &environment)
{
    // The only place a live State is built: press, pointer offset, tweened glow and shine phase as
    // of now.
    const Look l = look(environment, m_options,
        {button.isDown(), m_mouseOver, m_mouseOffset, glowOpacity(), currentShinePhase()});
    const qreal ratio = p.device()->devicePixelRatioF();
    const QRectF local(0, 0, frame.width(), frame.height());
    p.save();
    p.translate(frame.topLeft());
    p.setPen(Qt::NoPen);

    // a. The shadow (blurred once per size), then the fill.
    const double pad = 3 * kShadowBlur;
    // The shadow is rebuilt only when the frame size or the device pixel ratio changes.
    if (m_shadowFor != local.size() || m_shadow.devicePixelRatio() != ratio) {
        m_shadowFor = local.size();
        // In device pixels: a 100×30 frame at ratio 2 with pad 3 gives a 212×72 mask.
        QImage mask(((local.size() + QSizeF(2 * pad, 2 * pad)) * ratio).toSize(),
            QImage::Format_ARGB32_Premultiplied);
        mask.setDevicePixelRatio(ratio);
        mask.fill(Qt::transparent);
        {
            QPainter m(&mask);
            m.setRenderHint(QPainter::Antialiasing);
            // The shape is one point narrower on each side and shifted by pad so the blur can
            // spread into the margin.
            m.fillPath(capsule(local.adjusted(1, 0, -1, 0).translated(pad, pad)), Qt::black);
        }
        m_shadow = boxBlurred(mask, kShadowBlur * ratio);
        m_shadow.setDevicePixelRatio(ratio);
    }
    p.save();
    // The mask is pure black, so the shadow colour's alpha (0.24) is applied as painter opacity;
    // the image is drawn back by pad and one point lower.
    p.setOpacity(l.shadow.alphaF());
    p.drawImage(QPointF(-pad, -pad + 1), m_shadow);
    p.restore();
    const QPainterPath shape = capsule(local);
    p.fillPath(shape, l.fill);

    // b. The sheen.
    QLinearGradient sheen(local.topLeft(), local.bottomLeft());
    sheen.setColorAt(0, l.sheen[0]);
    sheen.setColorAt(0.5, l.sheen[1]);
    sheen.setColorAt(1, l.sheen[2]);
    p.fillPath(shape, QBrush(sheen));

    // c. The glow, two points inside the outline.
    if (l.hasGlow && l.glowOpacity > 0)
        paintPointerGlow(
            p, capsule(local.adjusted(2, 2, -2, -2)), l.glowCentre, l.glowColor, l.glowOpacity);

    // d. The outline, on a capsule half a point inside, so the whole line shows.
    QLinearGradient stroke(local.topLeft(), local.bottomLeft());
    stroke.setColorAt(0, l.stroke[0]);
    stroke.setColorAt(0.5, l.stroke[1]);
    stroke.setColorAt(1, l.stroke[2]);
    p.strokePath(capsule(local.adjusted(0.5, 0.5, -0.5, -0.5)),
        QPen(QBrush(stroke), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));

    // e. The shine: a trimmed stretch of the outline, blurred, screened on.
    if (l.hasShine && !l.shineTrim.isEmpty() && l.shineOpacity > 0) {
        const QPainterPath run
            = trimmed(capsule(local.adjusted(1, 1, -1, -1)), l.shineTrim.from, l.shineTrim.to);
        // Blurred on every frame of the sweep: only the stretch's own box is, not the button.
        const double spill = 2 + 3 * l.shineBlur;
        const QRectF box = run.boundingRect().adjusted(-spill, -spill, spill, spill);
        // Held at least 1×1 so that an empty or very small stretch still gives a usable image.
        QImage shine((box.size() * ratio).toSize().expandedTo(QSize(1, 1)),
            QImage::Format_ARGB32_Premultiplied);
        shine.setDevicePixelRatio(ratio);
        shine.fill(Qt::transparent);
        {
            QPainter s(&shine);
            s.setRenderHint(QPainter::Antialiasing);
            QPen pen(l.shineColor, 4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            s.strokePath(run.translated(-box.topLeft()), pen);
        }
        if (l.shineBlur > 0) {
            shine = boxBlurred(shine, l.shineBlur * ratio);
            shine.setDevicePixelRatio(ratio);
        }
        p.save();
        // Screen only lightens what is under it, so the white shine brightens the outline without
        // darkening it.
        p.setCompositionMode(QPainter::CompositionMode_Screen);
        p.setOpacity(l.shineOpacity);
        p.drawImage(box.topLeft(), shine);
        p.restore();
    }

    // The content, dimmed alone while pressed.
    p.setOpacity(l.contentOpacity);
    p.translate(0, l.contentOffsetY);
    const Content c = content(button, l);
    // The content block is centred in the frame; the branches below place its parts within it.
    const QRectF box(local.center().x() - c.size.width() / 2,
        local.center().y() - c.size.height() / 2, c.size.width(), c.size.height());
    if (m_options.isPurchased) {
        const double side = StyledButton::symbolSide(l.font, ImageScale::medium);
        m_checkmark.paint(
            p, QRectF(box.left(), box.center().y() - side / 2, side, side), l.foreground);
        p.setFont(l.font);
        p.setPen(l.foreground);
        // The text rect starts after the symbol and spacing and is one point wider than needed, so
        // rounding does not clip the last glyph.
        p.drawText(QRectF(box.left() + side + kPurchasedSpacing, box.top(),
                       box.width() - side - kPurchasedSpacing + 1, box.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, c.purchasedText);
    } else if (m_options.suffixPosition == SuffixPosition::trailing) {
        // The label takes its measured width at the left of the box; the suffix follows after the
        // leading padding.
        button.paintLabel(p, QRectF(box.left(), box.top(), c.label.width(), box.height()), l.font,
            l.foreground, ImageScale::medium);
        if (!c.suffix.isEmpty()) {
            p.setFont(l.suffixFont);
            p.setPen(l.foreground);
            p.drawText(QRectF(box.left() + c.label.width() + kSuffixLeadingPadding, box.top(),
                           c.suffixSize.width(), box.height()),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, c.suffix);
        }
    } else {
        button.paintLabel(p, QRectF(box.left(), box.top(), box.width(), c.label.height()), l.font,
            l.foreground, ImageScale::medium);
        if (!c.suffix.isEmpty()) {
            p.setFont(l.suffixFont);
            p.setPen(l.foreground);
            // The suffix is centred under the label, its text starting past the leading padding
            // that suffixSize includes, and sits the (negative) spacing below the label.
            const QRectF suffix(box.center().x() - c.suffixSize.width() / 2 + kSuffixLeadingPadding,
                box.top() + c.label.height() + kBottomSuffixSpacing,
                c.suffixSize.width() - kSuffixLeadingPadding, c.suffixSize.height());
            p.drawText(suffix, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, c.suffix);
        }
    }
    p.restore();
}

void StorePurchaseButtonStyle::environmentChanged(
    StyledButton &button, const ControlEnvironment &environment)
{
    // The pointer tracker is hosted only when motion is allowed.
    button.hostOffsetTracker(!environment.view.reduceMotion);
    // Retargets the glow only when the target differs; trackedMouseOverChanged() passes
    // glowAnimation() where this passes std::nullopt.
    if (m_glow && m_glow->target() != CustomRoundButtonStyle::glowTarget(environment, m_mouseOver))
        m_glow->setTarget(
            CustomRoundButtonStyle::glowTarget(environment, m_mouseOver), std::nullopt);
    // The shine restarts only when whether it should run has flipped, so an unrelated change does
    // not reset the pass.
    if (shineRuns(environment, m_options) != m_shineRuns)
        restartShine(button);
}

void StorePurchaseButtonStyle::shown(StyledButton &button)
{
    // Each showing starts the attention effect afresh, as a task started on appearing does.
    m_shownAt = m_animator.now();
    restartShine(button);
}

// Forgetting the show time keeps restartShine() from starting until the next shown().
void StorePurchaseButtonStyle::hidden(StyledButton &)
{
    stopShine();
    m_shownAt.reset();
}

// Dropping the context also stops any frames still running from sweep(). Every flag returns to
// idle, so repeated calls are harmless.
void StorePurchaseButtonStyle::stopShine()
{
    if (m_shineWake)
        m_animator.scheduler()->cancel(std::exchange(m_shineWake, 0));
    m_shineContext.reset();
    m_sweeping = false;
    m_shineRuns = false;
}

// If a sweep was on screen, the repaint removes the half-drawn shine. The shine restarts only when
// shown, visible and allowed. Timing follows the show time: shown 3.0 s ago gives t = 0.3, so the
// wake-up fires in 1.3 s; shown 5.0 s ago gives t = 2.3, so the sweep starts at once.
void StorePurchaseButtonStyle::restartShine(StyledButton &button)
{
    const bool wasSweeping = m_sweeping;
    stopShine();
    if (wasSweeping)
        button.update();
    if (!m_shownAt || !button.isVisible() || !shineRuns(button.environment(), m_options))
        return;
    m_shineRuns = true;
    m_shineContext = std::make_unique<QObject>();
    const double t = std::fmod(m_animator.now() - *m_shownAt, kShinePass);
    if (t < kShineRest)
        m_shineWake
            = m_animator.scheduler()->after(kShineRest - t, m_shineContext.get(), [this, &button] {
                  m_shineWake = 0;
                  sweep(button);
              });
    else
        sweep(button);
}

// Requires m_shownAt, which both callers guarantee. For a button shown at 10.0 and a sweep
// starting at 11.6, since = 1.6 and passEnd = 11.6 − 1.6 + 2.7 = 12.7, so frames run for 1.1 s.
void StorePurchaseButtonStyle::sweep(StyledButton &button)
{
    // Frames run only while the shine moves; the rest between passes is one wake-up.
    const double since = m_animator.now() - *m_shownAt;
    const double passEnd = m_animator.now() - std::fmod(since, kShinePass) + kShinePass;
    m_sweeping = true;
    button.update();
    // Returning true asks for another frame; false ends this run.
    m_animator.run(m_shineContext.get(), [this, &button, passEnd](double now) {
        button.update();
        if (now < passEnd)
            return true;
        m_sweeping = false;
        // The rest is shortened by any overshoot: a last frame at 12.75 waits 1.55 s, so passes
        // stay in step with the show time.
        m_shineWake = m_animator.scheduler()->after(
            std::max(0.0, kShineRest - (now - passEnd)), m_shineContext.get(), [this, &button] {
                m_shineWake = 0;
                sweep(button);
            });
        return false;
    });
}

// Uses the animated glow transition, and repaints whether or not a tween exists.
void StorePurchaseButtonStyle::trackedMouseOverChanged(StyledButton &button, bool mouseOver)
{
    m_mouseOver = mouseOver;
    if (m_glow)
        m_glow->setTarget(CustomRoundButtonStyle::glowTarget(button.environment(), mouseOver),
            CustomRoundButtonStyle::glowAnimation());
    button.update();
}

// The offset is always stored, but a repaint is requested only while the glow is visible or still
// tweening.
void StorePurchaseButtonStyle::trackedOffsetChanged(StyledButton &button, QPointF offset)
{
    m_mouseOffset = offset;
    if (glowOpacity() > 0 || (m_glow && m_glow->isAnimating()))
        button.update();
}

} // namespace kestrin
