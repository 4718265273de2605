/*
 * Joins claim, a space and text into one QTextLayout whose claim range is bold in the claim colour
 * and whose rest is in the text colour; prepare sets text, font and formats and layOut wraps it
 * into lines. heightForWidth, lineCount and draw each build a fresh layout through those two
 * steps, so sizes and painting agree on the same wrapping. Painting goes through a cached pixmap
 * that setColors and font changes drop and that paintEvent rebuilds when the widget size or device
 * pixel ratio no longer match.
 */
#include "Kestrin/onboarding/ClaimTextView.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>
#include <QTextLayout>

#include <cmath>

namespace kestrin {

// maxLines is clamped to at least 1, so zero or a negative count still shows one line.
ClaimTextView::ClaimTextView(
    QString claim, QString text, QColor claimColor, QColor textColor, int maxLines, QWidget *parent)
    : QWidget(parent), m_claim(std::move(claim)), m_text(std::move(text)), m_claimColor(claimColor),
      m_textColor(textColor), m_maxLines(std::max(1, maxLines))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // With height-for-width set, layouts ask heightForWidth for the height that matches the width
    // they give.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ClaimTextView::setColors(const QColor &claimColor, const QColor &textColor)
{
    m_claimColor = claimColor;
    m_textColor = textColor;
    // Dropping the cached pixmap makes the next paintEvent draw the text again in the new colours.
    m_picture = QPixmap();
    update();
}

void ClaimTextView::prepare(QTextLayout &layout, const QString &text, int claimLength) const
{
    layout.setText(text);
    layout.setFont(font());
    QTextOption option(Qt::AlignLeading);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    QTextLayout::FormatRange bold;
    bold.start = 0;
    // The bold range is clamped to the text's length, which matters when draw passes an elided
    // text shorter than the claim.
    bold.length = std::min<int>(claimLength, int(text.size()));
    bold.format.setFontWeight(QFont::Bold);
    bold.format.setForeground(m_claimColor);
    formats << bold;
    // For the full text this always holds, since the joining space follows the claim; the space
    // itself therefore takes the text colour.
    if (claimLength < text.size()) {
        QTextLayout::FormatRange rest;
        rest.start = claimLength;
        rest.length = int(text.size()) - claimLength;
        rest.format.setForeground(m_textColor);
        formats << rest;
    }
    layout.setFormats(formats);
}

int ClaimTextView::layOut(QTextLayout &layout, int width) const
{
    layout.beginLayout();
    double y = 0;
    int lines = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // A zero or negative width is raised to 1, so lines are still created and the loop ends
        // when the text runs out.
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++lines;
    }
    layout.endLayout();
    return lines;
}

int ClaimTextView::lineCount(int width) const
{
    QTextLayout layout;
    prepare(layout, fullText(), int(m_claim.size()));
    return layOut(layout, width);
}

int ClaimTextView::heightForWidth(int width) const
{
    QTextLayout layout;
    prepare(layout, fullText(), int(m_claim.size()));
    const int lines = layOut(layout, width);
    double height = 0;
    // Only the first maxLines lines count: three lines of 17.2 with a maximum of 2 sum to 34.4,
    // returned as 35.
    for (int i = 0; i < std::min(lines, m_maxLines); ++i)
        height += layout.lineAt(i).height();
    return int(std::ceil(height));
}

QSize ClaimTextView::sizeHint() const
{
    // The preferred width is a fixed 290, with the height derived from it.
    const int width = 290;
    return QSize(width, heightForWidth(width));
}

QSize ClaimTextView::minimumSizeHint() const
{
    // The minimum is one line of the current font at a width of 40.
    return QSize(40, QFontMetrics(font()).height());
}

void ClaimTextView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        // A new font changes both the drawn text and the height for a width, so the cache is
        // dropped and the layout is told the geometry changed.
        m_picture = QPixmap();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

// The card beneath repaints on every frame of its hover tween: the text is laid out and drawn
// once per size, font and colours, and copied on those frames.
void ClaimTextView::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels, so a 100×40 widget at ratio 2 needs a 200×80 pixmap;
    // any mismatch redraws.
    if (m_picture.isNull() || m_picture.devicePixelRatio() != ratio
        || m_picture.size() != (QSizeF(size()) * ratio).toSize()) {
        m_picture = QPixmap((QSizeF(size()) * ratio).toSize());
        m_picture.setDevicePixelRatio(ratio);
        m_picture.fill(Qt::transparent);
        QPainter painter(&m_picture);
        draw(painter);
    }
    QPainter(this).drawPixmap(0, 0, m_picture);
}

void ClaimTextView::draw(QPainter &painter) const
{
    QTextLayout layout;
    const QString text = fullText();
    const int claimLength = int(m_claim.size());
    prepare(layout, text, claimLength);
    const int lines = layOut(layout, width());
    const int shown = std::min(lines, m_maxLines);
    for (int i = 0; i < shown; ++i) {
        const QTextLine line = layout.lineAt(i);
        if (i < shown - 1 || lines <= m_maxLines) {
            line.draw(&painter, QPointF(0, 0));
            continue;
        }
        // The last line shown takes the rest of the text, cut to fit with an ellipsis.
        const int start = line.textStart();
        // If the cut starts inside the claim, the whole rest is measured in bold for eliding.
        const bool boldRest = start < claimLength;
        QFont measure = font();
        if (boldRest)
            measure.setWeight(QFont::Bold);
        const QString elided = QFontMetricsF(measure).elidedText(
            text.mid(start).simplified(), Qt::ElideRight, width());
        QTextLayout last;
        // The claim part left in the elided text is claimLength minus start: with a 20-character
        // claim and a cut at 12, its first 8 characters stay bold.
        prepare(last, elided, std::max(0, claimLength - start));
        QTextOption option = last.textOption();
        // No wrapping keeps the elided text on the single line created below.
        option.setWrapMode(QTextOption::NoWrap);
        last.setTextOption(option);
        last.beginLayout();
        QTextLine single = last.createLine();
        single.setLineWidth(width());
        // The replacement line takes the wrapped line's place, so the lines above keep their
        // positions.
        single.setPosition(line.position());
        last.endLayout();
        single.draw(&painter, QPointF(0, 0));
    }
}

} // namespace kestrin
