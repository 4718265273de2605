/*
 * Paints three flat surfaces for a grid: the background behind the whole content, one item's
 * background, and the caption plate of an empty grid. Each widget keeps a ViewEnvironment,
 * repaints only when setEnvironment receives a different one, and takes the desktop's on a theme
 * change. Colours come from static functions that take their inputs explicitly, and each
 * paintEvent just feeds them the widget's state. MacGridItemBackgroundMaterial::paint can draw
 * with any painter, not only its own widget's.
 */
#include "Kestrin/grid/MacGridSurfaces.h"

#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/windows/ImagePattern.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kestrin {

namespace {

using DepthLevel = VisualEffectView::DepthLevel;
using DepthStyle = VisualEffectView::DepthStyle;
using Material = VisualEffectView::Material;

QColor withAlpha(QColor c, double alpha)
{
    // The alpha is used as given; every call in this file passes a constant within 0…1.
    c.setAlphaF(float(alpha));
    return c;
}

} // namespace

double MacContentBackgroundMaterial::patternOpacity(
    Image::Pattern pattern, ColorSchemeContrast contrast)
{
    const bool increased = contrast == ColorSchemeContrast::increased;
    // dotsOpaque gets 1.5 times the opacity of any other pattern, and increased contrast doubles
    // both: 0.06 becomes 0.12 and 0.04 becomes 0.08.
    if (pattern == Image::Pattern::dotsOpaque)
        return increased ? 0.12 : 0.06;
    return increased ? 0.08 : 0.04;
}

QColor MacContentBackgroundMaterial::veil(ColorScheme scheme, bool reduceVisualNoise)
{
    // In the dark scheme the white veil is 0.02 with reduced noise and otherwise 0, so paintEvent
    // skips it. In the light scheme the black veil is 0.04 or 0.02.
    if (scheme == ColorScheme::dark)
        return withAlpha(Qt::white, reduceVisualNoise ? 0.02 : 0.0);
    return withAlpha(Qt::black, reduceVisualNoise ? 0.04 : 0.02);
}

MacContentBackgroundMaterial::Look MacContentBackgroundMaterial::look(
    const ViewEnvironment &environment, std::optional<Image::Pattern> pattern,
    bool reduceVisualNoise)
{
    Look l;
    l.material = VisualEffectView::materialColor(Material::windowBackground, environment.isDark());
    // Reduced noise drops even a requested pattern, leaving the pattern empty and the opacity at
    // 0.
    if (pattern && !reduceVisualNoise) {
        l.pattern = pattern;
        l.patternOpacity = patternOpacity(*pattern, environment.colorSchemeContrast);
    }
    l.veil = veil(environment.colorScheme, reduceVisualNoise);
    return l;
}

MacContentBackgroundMaterial::MacContentBackgroundMaterial(std::optional<Image::Pattern> pattern,
    bool reduceVisualNoise, const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_pattern(pattern), m_reduceVisualNoise(reduceVisualNoise),
      m_environment(environment)
{
    // Qt then skips erasing the background, and paintEvent starts by filling the whole rect with
    // the material.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MacContentBackgroundMaterial::setEnvironment(const ViewEnvironment &environment)
{
    if (environment == m_environment)
        return;
    m_environment = environment;
    update();
}

void MacContentBackgroundMaterial::paintEvent(QPaintEvent *)
{
    const Look l = look(m_environment, m_pattern, m_reduceVisualNoise);
    QPainter p(this);
    p.fillRect(rect(), l.material);
    if (l.pattern && l.patternOpacity > 0) {
        // The opacity is reset after the pattern so the veil draws at its own alpha.
        p.setOpacity(l.patternOpacity);
        ImagePattern::paint(p, QRectF(rect()), *l.pattern);
        p.setOpacity(1);
    }
    if (l.veil.alpha() > 0)
        p.fillRect(rect(), l.veil);
}

void MacContentBackgroundMaterial::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ThemeChange)
        setEnvironment(m_environment.followingDesktop());
    QWidget::changeEvent(event);
}

MacGridItemBackgroundMaterial::Look MacGridItemBackgroundMaterial::look(
    ColorScheme scheme, bool isSelected)
{
    Look l;
    const bool dark = scheme == ColorScheme::dark;
    l.depthStyle = dark ? DepthStyle::darken : DepthStyle::lighten;
    // Selection raises the depth level in both schemes: primary1 → secondary2 in dark, tertiary3 →
    // nonary9 in light.
    if (dark)
        l.depthLevel = isSelected ? DepthLevel::secondary2 : DepthLevel::primary1;
    else
        l.depthLevel = isSelected ? DepthLevel::nonary9 : DepthLevel::tertiary3;
    l.material = VisualEffectView::materialColor(Material::windowBackground, dark);
    l.tint = VisualEffectView::tintColor(l.depthStyle, l.depthLevel);
    return l;
}

void MacGridItemBackgroundMaterial::paint(
    QPainter &painter, const QRectF &rect, ColorScheme scheme, bool isSelected, double cornerRadius)
{
    const Look l = look(scheme, isSelected);
    QPainterPath clip;
    // One rounded path is filled twice: first the material, then the tint on top.
    clip.addRoundedRect(rect, cornerRadius, cornerRadius);
    // save() and restore() hand the caller's painter back with its pen, brush and hints as they
    // were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(l.material);
    painter.drawPath(clip);
    if (l.tint.alpha() > 0) {
        painter.setBrush(l.tint);
        painter.drawPath(clip);
    }
    painter.restore();
}

MacGridItemBackgroundMaterial::MacGridItemBackgroundMaterial(
    bool isSelected, double cornerRadius, const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_isSelected(isSelected), m_cornerRadius(cornerRadius),
      m_environment(environment)
{
    // Keeps the area outside the rounded corners see-through.
    setAttribute(Qt::WA_TranslucentBackground);
}

void MacGridItemBackgroundMaterial::setSelected(bool selected)
{
    if (selected == m_isSelected)
        return;
    m_isSelected = selected;
    update();
}

void MacGridItemBackgroundMaterial::setEnvironment(const ViewEnvironment &environment)
{
    if (environment == m_environment)
        return;
    m_environment = environment;
    update();
}

void MacGridItemBackgroundMaterial::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, QRectF(rect()), m_environment.colorScheme, m_isSelected, m_cornerRadius);
}

void MacGridItemBackgroundMaterial::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ThemeChange)
        setEnvironment(m_environment.followingDesktop());
    QWidget::changeEvent(event);
}

QFont MacGridEmptyStateLabel::titleFont()
{
    QFont font = AppStyle::baseFont(AppStyle::BaseFont::body);
    // For example, a 13 pt body font gives 17 pt.
    font.setPointSizeF(font.pointSizeF() * 17.0 / 13.0);
    return font;
}

QColor MacGridEmptyStateLabel::textColor(ColorScheme scheme)
{
    return withAlpha(ViewEnvironment::primaryColor(scheme), kTextOpacity);
}

MacGridEmptyStateLabel::MacGridEmptyStateLabel(
    const QString &caption, const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_caption(caption), m_environment(environment)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The font is set once here; plateRect and sizeHint both measure with font().
    setFont(titleFont());
}

void MacGridEmptyStateLabel::setEnvironment(const ViewEnvironment &environment)
{
    if (environment == m_environment)
        return;
    m_environment = environment;
    update();
}

QRectF MacGridEmptyStateLabel::plateRect() const
{
    const QFontMetricsF metrics(font());
    const QSizeF text(metrics.horizontalAdvance(m_caption), metrics.height());
    const QSizeF plate(text.width() + 16, text.height() + 8);
    // The plate is 16 wider and 8 taller than the text. For example, text 100×17 gives a 116×25
    // plate, centred in a 200×100 view at (42, 37.5).
    return QRectF(QPointF((width() - plate.width()) / 2, (height() - plate.height()) / 2), plate);
}

QSize MacGridEmptyStateLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // This is the same plate size, rounded up, so the hint always fits the plate.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_caption) + 16)),
        int(std::ceil(metrics.height() + 8)));
}

void MacGridEmptyStateLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plate = plateRect();
    QPainterPath path;
    path.addRoundedRect(plate, kPlateRadius, kPlateRadius);
    p.fillPath(
        path, VisualEffectView::materialColor(Material::windowBackground, m_environment.isDark()));
    p.setPen(textColor(m_environment.colorScheme));
    p.setFont(font());
    // The text sits in the plate minus its 8 by 4 inset, on one line.
    p.drawText(plate.adjusted(8, 4, -8, -4), Qt::AlignCenter | Qt::TextSingleLine, m_caption);
}

void MacGridEmptyStateLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ThemeChange)
        setEnvironment(m_environment.followingDesktop());
    else if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace kestrin
