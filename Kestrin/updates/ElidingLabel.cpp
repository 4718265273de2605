/*
 * Draws one line of plain text, cut with "…" on the right to the widget's current width. setText
 * stores the text, names it for accessibility and asks for a new layout and a repaint. The size
 * hints ask for the whole text's width, and accept as little as four ellipses' width.
 */
#include "Kestrin/updates/ElidingLabel.h"

#include <QEvent>
#include <QPainter>

namespace kestrin {

ElidingLabel::ElidingLabel(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidingLabel::setText(const QString &text)
{
    // An equal text returns early, so it causes no geometry update and no repaint.
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QString ElidingLabel::displayedText() const
{
    return fontMetrics().elidedText(m_text, Qt::ElideRight, width());
}

QSize ElidingLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return QSize(metrics.horizontalAdvance(m_text) + 1, metrics.height());
}

QSize ElidingLabel::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return QSize(metrics.horizontalAdvance(QStringLiteral("…")) * 4, metrics.height());
}

void ElidingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(
        rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, displayedText());
}

void ElidingLabel::changeEvent(QEvent *event)
{
    // A new font changes both size hints, so the layout is told to ask for them again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace kestrin
