/*
 * Draws an item's caption into a cached image and keeps that image's inputs current. look turns
 * environment, active state, selection and hover into font, colours and shadows; render paints the
 * plate, the selection pill with its blurred shadow, the text shadow and the text at the screen's
 * pixel ratio. paintEvent reuses that image until refresh, a resize or a change of size or ratio
 * discards it. The setters call refresh only on a real change, and theme, activation and show
 * events update the environment and active state unless the host has set the state.
 */
#include "Kestrin/grid/MacGridItemCaption.h"

#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/BoxBlur.h"
#include "Kestrin/grid/MacGridSurfaces.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kestrin {

namespace {

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

// Multiplies the existing alpha: a half-transparent colour scaled by 0.5 ends at a quarter.
QColor scaledAlpha(QColor c, double factor)
{
    c.setAlphaF(float(c.alphaF() * factor));
    return c;
}

// A blurred copy of whatever `draw` paints in `color`, for glows and soft shadows.
QImage glow(QSize pixels, qreal ratio, double radius, const std::function<void(QPainter &)> &draw)
{
    // Drawn at full pixel size on a transparent image so the blur can spread past the shape; the
    // radius is scaled to pixels, so 3 points at ratio 2 blur by 6.
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
    }
    QImage blurred = boxBlurred(image, radius * ratio);
    blurred.setDevicePixelRatio(ratio);
    return blurred;
}

} // namespace

QFont MacGridItemCaption::captionFont(ColorScheme scheme)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const double body = AppStyle::baseFont(AppStyle::BaseFont::body).pointSizeF();
    // Falls back to 10 points when the body size is not positive; a 13-point body gives 11.44
    // points.
    font.setPointSizeF((body > 0 ? body : 10.0) * 0.88);
    font.setWeight(scheme == ColorScheme::light ? QFont::DemiBold : QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.1);
    return font;
}

MacGridItemCaption::Look MacGridItemCaption::look(const ViewEnvironment &environment,
    ControlActiveState activeState, bool isSelected, bool isHovering)
{
    const bool light = environment.colorScheme == ColorScheme::light;
    const bool active = isActive(activeState);
    Look l;
    l.font = captionFont(environment.colorScheme);
    // White only on an accent pill; a selected caption in an inactive window keeps the reading
    // colour on its grey pill.
    l.textColor = isSelected && active
        ? QColor(Qt::white)
        : Color::Semantic::readingTextPrimary().resolve(environment.appearance());
    l.textOpacity = isSelected || isHovering ? 1.0 : 0.8;
    // No text shadow unless selected; a zero alpha tells render to skip it.
    l.textShadow = withAlpha(Qt::black, isSelected ? (light ? 0.14 : 0.28) : 0.0);
    if (isSelected) {
        l.selectionFill = active ? Color::controlAccent().resolve(environment.appearance())
            : light              ? withAlpha(Qt::black, 0.16)
                                 : withAlpha(Qt::white, 0.24);
        // The pill's shadow takes the fill's colour at a fraction of its alpha.
        l.selectionShadow = scaledAlpha(*l.selectionFill, light ? 0.28 : 0.54);
        l.selectionShadowRadius = light ? 4 : 5;
    } else {
        // selectionFill stays empty here, so render draws neither pill nor shadow.
        l.selectionShadow = QColor(Qt::transparent);
        l.selectionShadowRadius = 0;
    }
    return l;
}

MacGridItemCaption::MacGridItemCaption(const std::optional<QString> &caption, double cornerRadius,
    const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_caption(caption.value_or(QString::fromLatin1(kMissingCaption))),
      m_cornerRadius(cornerRadius), m_environment(environment)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFont(captionFont(environment.colorScheme));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void MacGridItemCaption::refresh()
{
    // Dropping the cache makes the next paint call render.
    m_cache = QImage();
    update();
}

void MacGridItemCaption::setSelected(bool selected)
{
    if (selected == m_isSelected)
        return;
    m_isSelected = selected;
    refresh();
}

void MacGridItemCaption::setHovering(bool hovering)
{
    if (hovering == m_isHovering)
        return;
    m_isHovering = hovering;
    refresh();
}

void MacGridItemCaption::setEnvironment(const ViewEnvironment &environment)
{
    if (environment == m_environment)
        return;
    m_environment = environment;
    // The font depends on the colour scheme, so the size hint can change too.
    setFont(captionFont(environment.colorScheme));
    updateGeometry();
    refresh();
}

void MacGridItemCaption::setControlActiveState(ControlActiveState state)
{
    // Set before applying, so window activation stops overriding the state from now on.
    m_activeStateIsExplicit = true;
    applyControlActiveState(state);
}

void MacGridItemCaption::applyControlActiveState(ControlActiveState state)
{
    if (state == m_activeState)
        return;
    m_activeState = state;
    refresh();
}

ControlActiveState MacGridItemCaption::windowActiveState() const
{
    return isActiveWindow() ? ControlActiveState::key : ControlActiveState::inactive;
}

QSize MacGridItemCaption::sizeHint() const
{
    const QFontMetricsF metrics(captionFont(m_environment.colorScheme));
    // Text advance plus 24 points of padding in all: an advance of 80.3 gives 104.3, rounded up to
    // 105.
    const double w = metrics.horizontalAdvance(m_caption) + 2 * (kTextPaddingH + kOuterPaddingH);
    const double h = metrics.height() + 2 * kTextPaddingV;
    return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

QSize MacGridItemCaption::minimumSizeHint() const
{
    // Room for the padding and an ellipsis; the caption gives way to its container.
    const QFontMetricsF metrics(captionFont(m_environment.colorScheme));
    return QSize(int(std::ceil(metrics.horizontalAdvance(QStringLiteral("…"))
                     + 2 * (kTextPaddingH + kOuterPaddingH))),
        sizeHint().height());
}

QRectF MacGridItemCaption::plateRect() const
{
    return QRectF(rect()).adjusted(kOuterPaddingH, 0, -kOuterPaddingH, 0);
}

QRectF MacGridItemCaption::textRect() const
{
    return plateRect().adjusted(kTextPaddingH, kTextPaddingV, -kTextPaddingH, -kTextPaddingV);
}

QString MacGridItemCaption::shownText() const
{
    const QFontMetricsF metrics(captionFont(m_environment.colorScheme));
    // One line: line breaks in the name show as spaces.
    QString line = m_caption;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The text rectangle is the width less 24 points; a narrower view elides against zero instead
    // of a negative width.
    return metrics.elidedText(line, Qt::ElideRight, std::max(0.0, textRect().width()));
}

QImage MacGridItemCaption::render(qreal ratio) const
{
    const Look l = look(m_environment, m_activeState, m_isSelected, m_isHovering);
    // Rounded up so the image covers a fractional logical size; paintEvent checks the cache with
    // the same formula.
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    const QRectF plate = plateRect();
    const QRectF textArea = textRect();
    const QString text = shownText();
    QPainterPath pill;
    // The pill shares the plate's rectangle and radius, covering it exactly.
    pill.addRoundedRect(plate, m_cornerRadius, m_cornerRadius);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The plate always has the unselected depth, whatever the caption's selection.
    MacGridItemBackgroundMaterial::paint(
        p, plate, m_environment.colorScheme, false, m_cornerRadius);
    if (l.selectionFill) {
        if (l.selectionShadow.alpha() > 0) {
            // The shadow is a blurred fill of the pill, drawn before the pill so it lies
            // underneath.
            p.drawImage(QPointF(0, 0),
                glow(pixels, ratio, l.selectionShadowRadius,
                    [&](QPainter &g) { g.fillPath(pill, l.selectionShadow); }));
        }
        p.fillPath(pill, *l.selectionFill);
    }
    p.setFont(l.font);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    if (l.textShadow.alpha() > 0) {
        // Blurred text in the shadow colour, drawn under the real text.
        p.drawImage(QPointF(0, 0), glow(pixels, ratio, kTextShadowRadius, [&](QPainter &g) {
            g.setFont(l.font);
            g.setPen(l.textShadow);
            g.drawText(textArea, flags, text);
        }));
    }
    // Opacity folds into the pen's alpha: 0.8 of the text colour's alpha while neither selected
    // nor hovered.
    p.setPen(scaledAlpha(l.textColor, l.textOpacity));
    p.drawText(textArea, flags, text);
    return image;
}

void MacGridItemCaption::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    // Rendered again when there is no cache, the ratio changed, or the size no longer matches.
    if (m_cache.isNull() || m_cache.devicePixelRatio() != ratio
        || m_cache.size()
            != QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))))
        m_cache = render(ratio);
    QPainter p(this);
    p.drawImage(QPointF(0, 0), m_cache);
}

void MacGridItemCaption::resizeEvent(QResizeEvent *event)
{
    // Dropped at once on resize, so the next paint renders at the new size.
    m_cache = QImage();
    QWidget::resizeEvent(event);
}

void MacGridItemCaption::changeEvent(QEvent *event)
{
    // A theme change takes the environment from the desktop, and setEnvironment then resets the
    // font, size hint and cache.
    if (event->type() == QEvent::ThemeChange)
        setEnvironment(m_environment.followingDesktop());
    else if (event->type() == QEvent::ActivationChange && !m_activeStateIsExplicit)
        applyControlActiveState(windowActiveState());
    QWidget::changeEvent(event);
}

bool MacGridItemCaption::event(QEvent *event)
{
    // A child widget hears of its window's activation only through these: ActivationChange
    // goes to the window alone.
    if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        && !m_activeStateIsExplicit)
        applyControlActiveState(windowActiveState());
    return QWidget::event(event);
}

void MacGridItemCaption::showEvent(QShowEvent *event)
{
    // Activation changes reach a view only after it is shown; until one comes, the window it is
    // shown in decides.
    if (!m_activeStateIsExplicit)
        applyControlActiveState(windowActiveState());
    QWidget::showEvent(event);
}

} // namespace kestrin
