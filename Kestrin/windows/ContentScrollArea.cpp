/*
 * Wraps one content widget in a frameless scroll area whose own bars stay hidden, and lays a
 * separate styled scroll bar over its right edge as an indicator. The area's hidden vertical bar
 * stays the source of the position. Its range and steps are copied to the indicator, and the
 * values are mirrored both ways, so the wheel, the keyboard and dragging the indicator all move
 * the same position. The size hints pass the content's own width and height through, so a layout
 * gives the area what the content asks for.
 */
#include "Kestrin/windows/ContentScrollArea.h"

#include <QResizeEvent>
#include <QScrollBar>

namespace kestrin {

ContentScrollArea::ContentScrollArea(QWidget *content, QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The wheel, the keyboard and focus changes still move the hidden bar, and the indicator
    // follows it.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Resizable, so the content is stretched to the viewport's width. With both bars off, that
    // width never loses room to a bar.
    setWidgetResizable(true);
    setWidget(content);
    // The viewport paints no background of its own, so whatever lies behind it shows through the
    // content's gaps.
    viewport()->setAutoFillBackground(false);

    m_indicator = new QScrollBar(Qt::Vertical, this);
    m_indicator->setObjectName(QStringLiteral("scrollIndicator"));
    // A slim handle on a clear track: it lies over the content, which shows through beside it.
    m_indicator->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 11px; margin: 3px 3px 3px 0; }"
        "QScrollBar::handle:vertical { background: rgba(128, 128, 128, 150);"
        " border-radius: 4px; min-height: 28px; }"
        "QScrollBar::handle:vertical:hover { background: rgba(128, 128, 128, 210); }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    m_indicator->hide();
    QScrollBar *bar = verticalScrollBar();
    // The page and single steps are copied with the range, so the indicator's handle length and
    // steps match the hidden bar. The indicator is hidden when maximum equals minimum, meaning the
    // content fits. It is placed again because it may just have appeared.
    connect(bar, &QScrollBar::rangeChanged, m_indicator, [this, bar](int minimum, int maximum) {
        m_indicator->setRange(minimum, maximum);
        m_indicator->setPageStep(bar->pageStep());
        m_indicator->setSingleStep(bar->singleStep());
        m_indicator->setVisible(maximum > minimum);
        placeIndicator();
    });
    // The values are mirrored both ways. setValue emits nothing for an unchanged value, so the
    // pair stops after one round.
    connect(bar, &QScrollBar::valueChanged, m_indicator, &QScrollBar::setValue);
    connect(m_indicator, &QScrollBar::valueChanged, bar, &QScrollBar::setValue);
}

QSize ContentScrollArea::sizeHint() const
{
    // QScrollArea caps its hint at 24 lines of text; this area is as high as its content.
    const QWidget *content = widget();
    if (!content)
        return QScrollArea::sizeHint();
    const QSize hint = content->sizeHint();
    // When the content trades height for width, it is asked for its height at its preferred width.
    const int height
        = content->hasHeightForWidth() ? content->heightForWidth(hint.width()) : hint.height();
    return QSize(hint.width(), height);
}

QSize ContentScrollArea::minimumSizeHint() const
{
    const QWidget *content = widget();
    // There is no minimum height, so the area can be squeezed to any height and scroll. The width
    // never goes below the content's minimum.
    return QSize(content ? content->minimumSizeHint().width() : 0, 0);
}

bool ContentScrollArea::hasHeightForWidth() const
{
    return widget() && widget()->hasHeightForWidth();
}

int ContentScrollArea::heightForWidth(int width) const
{
    // -1 is Qt's answer for having no height-for-width.
    return widget() ? widget()->heightForWidth(width) : -1;
}

void ContentScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    placeIndicator();
}

void ContentScrollArea::placeIndicator()
{
    // The indicator covers the area's full height at its right edge, as wide as the style sheet
    // makes it. Raising keeps it above the viewport it lies over.
    const int width = m_indicator->sizeHint().width();
    m_indicator->setGeometry(this->width() - width, 0, width, height());
    m_indicator->raise();
}

} // namespace kestrin
