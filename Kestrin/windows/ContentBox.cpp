/*
 * Draws a rounded panel with a drop shadow made of rings, a fill for its background level with an
 * optional image pattern, and a rim, and eases between a rest look and a hover look. style() turns
 * level, scheme, contrast and hover into a Style using the opacity tables. hoverChanged records
 * the pointer and retargets the animated value, whose every step repaints. paintEvent gets pixmaps
 * from picture() and cross-fades the rest and hovered ones while the value animates. picture()
 * first checks the recent pictures kept in m_pictures, then the application-wide QPixmapCache, and
 * only then paints afresh through paint().
 */
#include "Kestrin/windows/ContentBox.h"

#include "Kestrin/foundation/ContinuousCorners.h"
#include "Kestrin/windows/ImagePattern.h"

#include <QEnterEvent>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <algorithm>
#include <array>
#include <cmath>

namespace kestrin {

namespace {

// Rim opacities for one background level: the top and bottom gradient stops, for the light and the
// dark scheme.
struct RimRow
{
    BackgroundLevelColor level;
    double lightTop, lightBottom, darkTop, darkBottom;
};

// Rim opacities while the pointer is away; primary, quaternary and quinternary share the same
// values.
constexpr std::array<RimRow, 5> kRest {{
    {BackgroundLevelColor::primary, 0.07, 0.10, 0.11, 0.15},
    {BackgroundLevelColor::secondary, 0.09, 0.15, 0.07, 0.11},
    {BackgroundLevelColor::tertiary, 0.06, 0.08, 0.08, 0.10},
    {BackgroundLevelColor::quaternary, 0.07, 0.10, 0.11, 0.15},
    {BackgroundLevelColor::quinternary, 0.07, 0.10, 0.11, 0.15},
}};

// Rim opacities under a hover look; every value is higher than its resting counterpart.
constexpr std::array<RimRow, 5> kHover {{
    {BackgroundLevelColor::primary, 0.16, 0.20, 0.14, 0.22},
    {BackgroundLevelColor::secondary, 0.16, 0.20, 0.12, 0.15},
    {BackgroundLevelColor::tertiary, 0.16, 0.20, 0.12, 0.15},
    {BackgroundLevelColor::quaternary, 0.16, 0.20, 0.14, 0.22},
    {BackgroundLevelColor::quinternary, 0.16, 0.20, 0.14, 0.22},
}};

QColor withAlpha(QColor c, double opacity)
{
    // Scales the colour's existing alpha instead of replacing it: alpha 0.5 with opacity 0.04 ends
    // at 0.02.
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

QColor mix(const QColor &a, const QColor &b, double t)
{
    // Straight per-channel blend, alpha included: t = 0.25 between red 0 and red 1 gives 0.25.
    auto lerp = [t](double x, double y) { return x + (y - x) * t; };
    return QColor::fromRgbF(float(lerp(a.redF(), b.redF())), float(lerp(a.greenF(), b.greenF())),
        float(lerp(a.blueF(), b.blueF())), float(lerp(a.alphaF(), b.alphaF())));
}

} // namespace

std::pair<double, double> ContentBox::rimOpacities(
    BackgroundLevelColor level, ColorScheme scheme, bool hovered)
{
    // The hover look picks the table, then the level picks the row. A level found in neither table
    // gets zero opacity, which leaves the rim invisible.
    for (const RimRow &row : hovered ? kHover : kRest) {
        if (row.level == level) {
            return scheme == ColorScheme::light ? std::pair {row.lightTop, row.lightBottom}
                                                : std::pair {row.darkTop, row.darkBottom};
        }
    }
    return {0, 0};
}

ContentBox::Style ContentBox::style(BackgroundLevelColor level, ColorScheme scheme,
    ColorSchemeContrast contrast, bool hoverEffect, bool isHovering)
{
    const bool increased = contrast == ColorSchemeContrast::increased;
    const bool hoverLook = hoverEffect && isHovering;
    const QColor primary = ViewEnvironment::primaryColor(scheme);
    Style s;
    // Increased contrast removes the shadow. Otherwise the shadow is the primary colour with its
    // alpha scaled by 0.04 at rest, or by 0.12 under a hover look.
    s.shadowColor
        = increased ? QColor(Qt::transparent) : withAlpha(primary, hoverLook ? 0.12 : 0.04);
    // Widening reads the pointer alone, whether or not the box shows a hover look.
    s.rimWidth = isHovering && increased ? 2.0 : 1.0;
    if (increased) {
        // A single stop, which paint() strokes as a solid rim; the normal look has two stops,
        // forming a top-to-bottom gradient.
        s.rimStops = {ViewEnvironment::secondaryColor(scheme)};
    } else {
        const auto [top, bottom] = rimOpacities(level, scheme, hoverLook);
        s.rimStops = {withAlpha(primary, top), withAlpha(primary, bottom)};
    }
    return s;
}

std::optional<std::optional<platform::Animation>> ContentBox::hoverTransition(
    bool reduceMotion, ColorSchemeContrast contrast)
{
    // Reduced motion returns nullopt, and hoverChanged then ignores the pointer altogether.
    // Increased contrast returns an empty inner optional as the transition. Any other case gets a
    // 0.11 ease-in.
    if (reduceMotion)
        return std::nullopt;
    if (contrast == ColorSchemeContrast::increased)
        return std::optional<platform::Animation> {};
    return std::optional<platform::Animation> {platform::Animation::easeIn(0.11)};
}

ContentBox::Style ContentBox::interpolate(const Style &rest, const Style &hovered, double t)
{
    if (t <= 0)
        return rest;
    if (t >= 1)
        return hovered;
    Style s = rest;
    s.shadowColor = mix(rest.shadowColor, hovered.shadowColor, t);
    s.rimWidth = rest.rimWidth + (hovered.rimWidth - rest.rimWidth) * t;
    // Stops blend only when both styles have the same number of them. Otherwise the rest stops
    // stay, while the shadow and the width still blend.
    if (rest.rimStops.size() == hovered.rimStops.size()) {
        for (qsizetype i = 0; i < s.rimStops.size(); ++i)
            s.rimStops[i] = mix(rest.rimStops[i], hovered.rimStops[i], t);
    }
    return s;
}

ContentBox::ContentBox(double cornerRadius, std::optional<Image::Pattern> pattern,
    BackgroundLevelColor level, bool hoverEffect, platform::Animator *animator, QWidget *parent)
    : QWidget(parent), m_cornerRadius(cornerRadius), m_pattern(pattern), m_level(level),
      m_hoverEffect(hoverEffect)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Without an animator, m_hover stays null, and paintEvent always draws the current style with
    // no cross-fade.
    if (animator) {
        m_hover = new platform::AnimatedReal(animator, 0, this);
        connect(m_hover, &platform::AnimatedReal::changed, this, qOverload<>(&QWidget::update));
    }
}

void ContentBox::setEnvironment(const ViewEnvironment &environment)
{
    if (m_environment == environment)
        return;
    m_environment = environment;
    update();
}

QMargins ContentBox::shadowRoom()
{
    // The shadow's rings reach the blur past the shifted box, plus half a pixel of antialiasing.
    const Style s;
    const auto room = [](double reach) { return int(std::ceil(std::max(0.0, reach + 0.5))); };
    // Margins run left, top, right, bottom, and the shadow sits lower by its offset. For a blur of
    // 4 and an offset of 2, the top needs ceil(2.5) = 3 and the bottom needs ceil(6.5) = 7.
    return QMargins(room(s.shadowBlur), room(s.shadowBlur - s.shadowOffsetY), room(s.shadowBlur),
        room(s.shadowBlur + s.shadowOffsetY));
}

void ContentBox::setBoxMargins(const QMargins &margins)
{
    if (m_boxMargins == margins)
        return;
    m_boxMargins = margins;
    update();
}

QRectF ContentBox::boxRect() const
{
    // The panel is drawn inside these margins, so the shadow stays within the widget's own
    // rectangle.
    return QRectF(rect().marginsRemoved(m_boxMargins));
}

void ContentBox::changeEvent(QEvent *event)
{
    // The desktop switched its appearance or accessibility settings while the box is shown.
    if (event->type() == QEvent::ThemeChange)
        setEnvironment(m_environment.followingDesktop());
    QWidget::changeEvent(event);
}

ContentBox::Style ContentBox::currentStyle() const
{
    return style(m_level, m_environment.colorScheme, m_environment.colorSchemeContrast,
        m_hoverEffect, m_isHovering);
}

void ContentBox::hoverChanged(bool hovering)
{
    const auto transition
        = hoverTransition(m_environment.reduceMotion, m_environment.colorSchemeContrast);
    // Under reduced motion the hover is not even recorded, so neither the look nor the rim width
    // follows the pointer.
    if (!transition)
        return;
    m_isHovering = hovering;
    // m_isHovering is set first: once the tween ends, paintEvent draws currentStyle(), which reads
    // it.
    if (m_hover)
        m_hover->setTarget(hovering ? 1 : 0, *transition);
    update();
}

void ContentBox::enterEvent(QEnterEvent *)
{
    hoverChanged(true);
}

void ContentBox::leaveEvent(QEvent *)
{
    hoverChanged(false);
}

void ContentBox::paint(QPainter &painter, const QRectF &rect, double cornerRadius,
    const std::optional<Image::Pattern> &pattern, BackgroundLevelColor level, const Style &style,
    const ViewEnvironment &environment)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // The fill's clip has circular corners; only the rim is continuous.
    QPainterPath fillShape;
    fillShape.setFillRule(Qt::WindingFill);
    fillShape.addRoundedRect(rect, cornerRadius, cornerRadius);

    // Shadow: the shape, shifted down, spread in a few fading rings to stand for the blur.
    if (style.shadowColor.alpha() > 0) {
        // Drawn from the widest ring inwards, each ring at a quarter of the shadow's alpha, so the
        // rings pile up toward the centre. A blur of 8 grows the rings by 8, 6, 4 and 2. The fill
        // then covers the middle.
        const int rings = 4;
        for (int i = rings; i >= 1; --i) {
            const double grow = style.shadowBlur * i / rings;
            QColor c = style.shadowColor;
            c.setAlphaF(c.alphaF() / rings);
            QPainterPath ring;
            ring.addRoundedRect(
                rect.translated(0, style.shadowOffsetY).adjusted(-grow, -grow, grow, grow),
                cornerRadius + grow, cornerRadius + grow);
            painter.fillPath(ring, c);
        }
    }

    painter.save();
    // The fill and the pattern are clipped to the rounded shape; the shadow above and the rim
    // below are not.
    painter.setClipPath(fillShape);
    painter.fillRect(
        rect, BackgroundLevelColorInfo::color(level).resolve(environment.appearance()));
    // The tiles reach 1.5 points past every edge before the clip cuts them.
    if (pattern)
        ImagePattern::paint(painter, rect.adjusted(-1.5, -1.5, 1.5, 1.5), *pattern);
    painter.restore();

    // Rim: continuous corners, stroked inside the bounds.
    const QPainterPath rim = ContinuousCorners::strokePath(rect, cornerRadius, style.rimWidth);
    QBrush brush;
    // If there are no stops, the brush stays empty and no rim shows.
    if (style.rimStops.size() == 1) {
        brush = QBrush(style.rimStops.front());
    } else if (!style.rimStops.isEmpty()) {
        QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
        for (qsizetype i = 0; i < style.rimStops.size(); ++i)
            gradient.setColorAt(double(i) / double(style.rimStops.size() - 1), style.rimStops[i]);
        brush = QBrush(gradient);
    }
    QPen pen(brush, style.rimWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.strokePath(rim, pen);
    painter.restore();
}

// The box is one of a few pictures, each drawn once per geometry and colours (shadow rings,
// clipped pattern, rim) and then copied: at rest the current one, and during a hover tween the
// rest picture with the hovered one blended over it by the tween's progress.
QPixmap ContentBox::picture(const Style &s) const
{
    const qreal ratio = devicePixelRatioF();
    const QRectF box = boxRect();
    const QColor level = BackgroundLevelColorInfo::color(m_level).resolve(m_environment.appearance());
    // First the pictures this box made most recently, matched on everything that changes the
    // drawing.
    for (const Picture &known : m_pictures) {
        if (!known.pixmap.isNull() && known.size == size() && known.ratio == ratio
            && known.box == box && known.level == level.rgba64() && known.style == s)
            return known.pixmap;
    }
    const auto colour = [](const QColor &c) { return QString::number(quint64(c.rgba64()), 16); };
    // Next the shared pixmap cache, under a key built from the same inputs, so boxes with equal
    // geometry and colours share one picture.
    QString key = QStringLiteral("kestrin.box:%1x%2@%3:%4,%5,%6,%7:%8:%9")
                      .arg(width())
                      .arg(height())
                      .arg(ratio)
                      .arg(box.x())
                      .arg(box.y())
                      .arg(box.width())
                      .arg(box.height())
                      .arg(m_cornerRadius)
                      .arg(m_pattern ? int(*m_pattern) : -1);
    key += QStringLiteral(":%1:%2:%3,%4,%5")
               .arg(colour(level))
               .arg(colour(s.shadowColor))
               .arg(s.shadowBlur)
               .arg(s.shadowOffsetY)
               .arg(s.rimWidth);
    for (const QColor &stop : s.rimStops)
        key += QLatin1Char(':') + colour(stop);
    QPixmap result;
    if (!QPixmapCache::find(key, &result)) {
        // The pixmap is sized in device pixels and tagged with the ratio, so it is drawn back
        // without any scaling.
        result = QPixmap((QSizeF(size()) * ratio).toSize());
        result.setDevicePixelRatio(ratio);
        result.fill(Qt::transparent);
        QPainter p(&result);
        paint(p, box, m_cornerRadius, m_pattern, m_level, s, m_environment);
        p.end();
        QPixmapCache::insert(key, result);
    }
    // The newest picture overwrites the oldest slot: with n slots the index runs 0 to n-1, then
    // wraps to 0.
    m_pictures[m_nextPicture] = {size(), ratio, box, level.rgba64(), s, result};
    m_nextPicture = (m_nextPicture + 1) % m_pictures.size();
    return result;
}

void ContentBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // During a tween the rest picture is drawn at full strength, with the hovered one over it at
    // the animated value, clamped into 0..1.
    if (m_hover && m_hover->isAnimating()) {
        const Style rest = style(m_level, m_environment.colorScheme,
            m_environment.colorSchemeContrast, m_hoverEffect, false);
        const Style hovered = style(m_level, m_environment.colorScheme,
            m_environment.colorSchemeContrast, m_hoverEffect, true);
        painter.drawPixmap(0, 0, picture(rest));
        painter.setOpacity(std::clamp(m_hover->value(), 0.0, 1.0));
        painter.drawPixmap(0, 0, picture(hovered));
        return;
    }
    painter.drawPixmap(0, 0, picture(currentStyle()));
}

} // namespace kestrin
