/*
 * Builds the bar as a fixed-height widget at the top of a vertical layout, with a stretch below
 * it, so any extra height given to the wrapper goes under the bar. The caller's controls sit in a
 * row pushed right by a stretch. The title is not a widget: it is painted into whatever room that
 * row leaves, elided to fit. paintBar draws the header background and divider clipped to the
 * wrapper's rounded outline, and paintEvent then draws the title over them.
 */
#include "Kestrin/controls/MacSettingsListTopBarWrapper.h"

#include "Kestrin/controls/MacSettingsListHeaderFooterBackground.h"
#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/Color.h"
#include "Kestrin/foundation/ContinuousCorners.h"
#include "Kestrin/windows/Divider.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrin {

MacSettingsListTopBarWrapper::MacSettingsListTopBarWrapper(
    QString title, QList<QWidget *> topBarContents, QWidget *parent)
    : ControlView(parent), m_title(std::move(title)), m_contents(std::move(topBarContents))
{
    // Null entries are dropped before layout. If no controls remain, titleRect runs the title all
    // the way to the right padding.
    m_contents.removeAll(nullptr);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(kHorizontalPadding, 0, kHorizontalPadding, 0);
    bar->setSpacing(0);
    // The title is painted in the room the row leaves it.
    bar->addStretch(1);
    m_row = new QWidget(this);
    m_row->setObjectName(QStringLiteral("topBarContents"));
    auto *row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (QWidget *w : m_contents)
        row->addWidget(w, 0, Qt::AlignVCenter);
    bar->addWidget(m_row, 0, Qt::AlignVCenter);
    auto *barWidget = new QWidget(this);
    barWidget->setObjectName(QStringLiteral("bar"));
    // The fixed height keeps the laid-out bar in line with barRect(), which paintEvent uses for
    // the background.
    barWidget->setFixedHeight(kBarHeight);
    barWidget->setLayout(bar);
    column->addWidget(barWidget);
    column->addStretch(1);
}

QFont MacSettingsListTopBarWrapper::titleFont()
{
    QFont f = AppStyle::baseFont(AppStyle::BaseFont::caption2);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.1);
    return f;
}

QRectF MacSettingsListTopBarWrapper::titleRect() const
{
    // m_row ends up inside barWidget, which sits at the wrapper's origin, so its x is also the
    // wrapper's x. Example: width 300 with no controls gives a title from 11 to 289, 278 wide. The
    // max clamps the width to 0 when the controls crowd into the padding.
    const double right = m_contents.isEmpty() ? width() - kHorizontalPadding : m_row->x();
    return QRectF(kHorizontalPadding, 0, std::max(0.0, right - kHorizontalPadding), kBarHeight);
}

QString MacSettingsListTopBarWrapper::displayedTitle() const
{
    return QFontMetricsF(titleFont())
        .elidedText(m_title, Qt::ElideRight, titleRect().width(), Qt::TextSingleLine);
}

void MacSettingsListTopBarWrapper::paintBar(QPainter &painter, const QRectF &wrapper,
    const QRectF &bar, bool dividerBelow, const ControlEnvironment &environment)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The clip is the whole wrapper's rounded outline, not the bar's. A bar at the top therefore
    // has only its top corners rounded.
    painter.setClipPath(ContinuousCorners::path(wrapper, kCornerRadius));
    const double line = Divider::kThickness;
    // The divider takes a strip one Divider::kThickness tall at the bar's bottom (or top) edge,
    // and the background shrinks by the same amount, so the two never overlap.
    const QRectF background
        = dividerBelow ? bar.adjusted(0, 0, 0, -line) : bar.adjusted(0, line, 0, 0);
    const QRectF divider = dividerBelow ? QRectF(bar.left(), bar.bottom() - line, bar.width(), line)
                                        : QRectF(bar.left(), bar.top(), bar.width(), line);
    MacSettingsListHeaderFooterBackground::paint(painter, background, environment.view.colorScheme);
    painter.fillRect(divider, Divider::defaultColor(environment.appearance()));
    painter.restore();
}

void MacSettingsListTopBarWrapper::paintEvent(QPaintEvent *)
{
    // The environment is read once and used for the bar, the divider and the title colour.
    const ControlEnvironment env = environment();
    QPainter painter(this);
    paintBar(painter, rect(), barRect(), true, env);
    painter.setFont(titleFont());
    painter.setPen(Color::Semantic::readingTextTertiary().resolve(env.appearance()));
    painter.drawText(
        titleRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, displayedTitle());
}

} // namespace kestrin
