#include "app/src/PopoverWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace lumaro {

namespace {
constexpr int kShadow = 10;
}

PopoverWindow::PopoverWindow(Behavior behavior, QWidget *content, QWidget *anchorOwner)
    : QWidget(anchorOwner,
        behavior == Behavior::dismissable
            ? Qt::Popup | Qt::FramelessWindowHint
            // A tool tip window is never given the pointer grab or the focus.
            : Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_behavior(behavior), m_content(content)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating, behavior == Behavior::transient);
    if (behavior == Behavior::transient)
        setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kShadow, kShadow + kArrowHeight, kShadow, kShadow);
    layout->setSpacing(0);
    content->setParent(this);
    layout->addWidget(content);
}

void PopoverWindow::showBelow(QWidget *anchor)
{
    adjustSize();
    const QPoint anchorBottom = anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height()));
    QPoint topLeft(anchorBottom.x() - width() / 2, anchorBottom.y() - kShadow + 2);
    if (const QScreen *screen = anchor->screen()) {
        const QRect area = screen->availableGeometry();
        topLeft.setX(qBound(area.left(), topLeft.x(), qMax(area.left(), area.right() - width())));
    }
    move(topLeft);
    // The arrow points at the anchor even when the screen edge pushed the popover aside.
    m_arrowX = anchorBottom.x() - topLeft.x();
    show();
    raise();
    update();
}

void PopoverWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body
        = QRectF(rect()).adjusted(kShadow, kShadow + kArrowHeight, -kShadow, -kShadow);
    const double arrowX = qBound(body.left() + kCornerRadius + kArrowWidth / 2.0, m_arrowX,
        body.right() - kCornerRadius - kArrowWidth / 2.0);
    QPainterPath path;
    path.addRoundedRect(body, kCornerRadius, kCornerRadius);
    QPainterPath arrow;
    arrow.moveTo(arrowX - kArrowWidth / 2.0, body.top() + 1);
    arrow.lineTo(arrowX, body.top() - kArrowHeight);
    arrow.lineTo(arrowX + kArrowWidth / 2.0, body.top() + 1);
    arrow.closeSubpath();
    path = path.united(arrow);

    for (int i = kShadow; i > 0; i -= 2) {
        QColor shade(0, 0, 0, int(10 * (1.0 - double(i) / kShadow)) + 2);
        p.setPen(QPen(shade, i));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path.translated(0, 2));
    }
    const QPalette &pal = palette();
    const bool dark = pal.color(QPalette::Window).lightness() < 128;
    p.setPen(QPen(dark ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 40), 1));
    p.setBrush(dark ? QColor(44, 44, 48) : QColor(252, 252, 253));
    p.drawPath(path);
}

void PopoverWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    emit closed();
}

} // namespace lumaro
