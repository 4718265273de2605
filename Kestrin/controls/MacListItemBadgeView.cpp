/*
 * Draws a small-caps caption badge: a rounded plate with a centred title that is cut with an
 * ellipsis at the end when space runs short. The static `look()`, `font()`, `badgeSize()` and
 * `paint()` need no widget, so other code can draw a badge directly. The widget holds only the
 * title and the selection flag, and works out its rectangle and colours on each paint. Its size
 * hints come from the title's measured width, so a new title updates the geometry while a new
 * selection only repaints.
 */
#include "Kestrin/controls/MacListItemBadgeView.h"

#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/Color.h"
#include "Kestrin/foundation/ContinuousCorners.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrin {

namespace {

QColor withOpacity(QColor c, double opacity)
{
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

} // namespace

MacListItemBadgeView::Look MacListItemBadgeView::look(
    bool isSelected, ControlActiveState activeState, const ColorAppearance &appearance)
{
    Look l;
    // White only when selected in an active window; selected in an inactive window, the badge
    // keeps the primary text colour at the stronger selected opacities.
    l.base = isSelected && isActive(activeState)
        ? QColor(Qt::white)
        : Color::Semantic::readingTextPrimary().resolve(appearance);
    // Text and plate share one base colour at different opacities: 0.78 and 0.18 when selected,
    // 0.64 and 0.1 otherwise.
    l.text = withOpacity(l.base, isSelected ? 0.78 : 0.64);
    l.plate = withOpacity(l.base, isSelected ? 0.18 : 0.1);
    return l;
}

QFont MacListItemBadgeView::font()
{
    QFont f = AppStyle::baseFont(AppStyle::BaseFont::caption);
    f.setWeight(QFont::Medium);
    f.setCapitalization(QFont::SmallCaps);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.1);
    return f;
}

QSizeF MacListItemBadgeView::badgeSize(const QString &title)
{
    const QFontMetricsF metrics(font());
    // The full title measured in the badge font, plus the padding, with no eliding.
    return QSizeF(metrics.horizontalAdvance(title) + kPadding.left() + kPadding.right(),
        metrics.height() + kPadding.top() + kPadding.bottom());
}

void MacListItemBadgeView::paint(
    QPainter &painter, const QRectF &rect, const QString &title, const Look &look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousCorners::path(rect, kCornerRadius), look.plate);
    const QFont f = font();
    const QRectF textRect = rect.marginsRemoved(kPadding);
    // A rect narrower than its padding gives a negative width, which is clamped to 0.
    const QString shown = QFontMetricsF(f).elidedText(
        title, Qt::ElideRight, std::max(0.0, textRect.width()), Qt::TextSingleLine);
    painter.setFont(f);
    painter.setPen(look.text);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, shown);
    painter.restore();
}

MacListItemBadgeView::MacListItemBadgeView(QString localizedTitle, bool isSelected, QWidget *parent)
    : ControlView(parent), m_title(std::move(localizedTitle)), m_isSelected(isSelected)
{
    // `Maximum` lets a layout shrink the badge below its size hint but never make it wider.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void MacListItemBadgeView::setLocalizedTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    // The size hint depends on the title, so the layout has to be told.
    updateGeometry();
    update();
}

void MacListItemBadgeView::setIsSelected(bool isSelected)
{
    if (m_isSelected == isSelected)
        return;
    m_isSelected = isSelected;
    update();
}

QSize MacListItemBadgeView::sizeHint() const
{
    const QSizeF s = badgeSize(m_title);
    // Adds `kOutset` to the height; the plate itself starts at `kOffsetY` in `badgeRect`.
    return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())) + kOutset);
}

QSize MacListItemBadgeView::minimumSizeHint() const
{
    // Room for the padding and an ellipsis.
    return QSize(int(std::ceil(badgeSize(QStringLiteral("…")).width())), sizeHint().height());
}

QRectF MacListItemBadgeView::badgeRect() const
{
    const QSizeF own = badgeSize(m_title);
    // Never wider than the widget, and centred, with any spare width split evenly on both sides.
    const double w = std::min(own.width(), double(width()));
    return QRectF((width() - w) / 2, kOffsetY, w, own.height());
}

QString MacListItemBadgeView::displayedTitle() const
{
    // Elides exactly as `paint` does with `badgeRect()`, so the text returned matches the text
    // drawn.
    return QFontMetricsF(font()).elidedText(m_title, Qt::ElideRight,
        std::max(0.0, badgeRect().marginsRemoved(kPadding).width()), Qt::TextSingleLine);
}

void MacListItemBadgeView::paintEvent(QPaintEvent *)
{
    const ControlEnvironment env = environment();
    QPainter painter(this);
    paint(painter, badgeRect(), m_title, look(m_isSelected, env.activeState, env.appearance()));
}

} // namespace kestrin
