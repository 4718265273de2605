#include "Kestrin/controls/MonoWidthControlLabel.h"

#include "Kestrin/foundation/AppStyle.h"
#include "Kestrin/foundation/Color.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrin {

MonoWidthControlLabel::MonoWidthControlLabel(
    QString stringValue, SharedWidth *width, Qt::Alignment alignment, QWidget *parent)
    : ControlView(parent), m_stringValue(std::move(stringValue)), m_width(width),
      m_alignment(alignment)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    if (width) {
        m_frameWidth = width->value();
        connect(width, &SharedWidth::changed, this, &MonoWidthControlLabel::sharedWidthChanged);
    }
}

QFont MonoWidthControlLabel::font()
{
    // Monospaced digits: the desktop's sans fonts draw their digits at one width already (Qt
    // 6.4 has no switch for the OpenType feature).
    QFont f = AppStyle::baseFont(AppStyle::BaseFont::caption);
    f.setWeight(QFont::Medium);
    return f;
}

double MonoWidthControlLabel::measuredWidth(const QString &text)
{
    return QFontMetricsF(font()).horizontalAdvance(text);
}

DynamicColor MonoWidthControlLabel::textColor()
{
    return Color::Semantic::readingTextSecondary();
}

void MonoWidthControlLabel::setStringValue(const QString &stringValue)
{
    if (m_stringValue == stringValue)
        return;
    m_stringValue = stringValue;
    // A widget cannot draw past its edge: grown text on a shown label would be cut, so it
    // measures again (still only ever widening).
    if (m_measured)
        measure();
    update();
}

void MonoWidthControlLabel::showEvent(QShowEvent *event)
{
    if (!m_measured) {
        m_measured = true;
        measure();
    }
    ControlView::showEvent(event);
}

void MonoWidthControlLabel::measure()
{
    if (m_width)
        m_width->raiseTo(measuredWidth(m_stringValue));
}

void MonoWidthControlLabel::sharedWidthChanged()
{
    if (!m_width || m_width->value() == m_frameWidth)
        return;
    m_frameWidth = m_width->value();
    updateGeometry();
    update();
}

QSize MonoWidthControlLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSize(int(std::ceil(std::min(m_frameWidth, double(QWIDGETSIZE_MAX)))),
        int(std::ceil(metrics.height())));
}

void MonoWidthControlLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(textColor().resolve(environment().appearance()));
    // The text keeps its own width even in a narrower frame.
    const double textWidth = measuredWidth(m_stringValue);
    const double w = std::max(double(width()), textWidth);
    double x = 0;
    if (m_alignment & Qt::AlignRight)
        x = width() - w;
    else if (m_alignment & Qt::AlignHCenter)
        x = (width() - w) / 2;
    const QRectF box(x, 0, w, height());
    painter.drawText(box, int(m_alignment) | Qt::TextSingleLine | Qt::TextDontClip, m_stringValue);
}

} // namespace kestrin
