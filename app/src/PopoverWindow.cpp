#include "app/src/PopoverWindow.h"

#include "platform/x11/X11Compositing.h"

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

PopoverWindow::Placement PopoverWindow::place(
    const QRect &anchor, const QSize &size, const QRect &area)
{
    // The arrow's tip stays 2 pixels off the anchor; the shadow margin is part of `size`.
    const int anchorBottom = anchor.top() + anchor.height();
    const int belowY = anchorBottom + 2 - kShadow;
    const int aboveY = anchor.top() - 2 + kShadow - size.height();
    const int areaBottom = area.top() + area.height();
    Placement placement;
    if (belowY + size.height() <= areaBottom)
        placement.above = false;
    else if (aboveY >= area.top())
        placement.above = true;
    else
        placement.above = anchor.top() - area.top() > areaBottom - anchorBottom;
    int y = placement.above ? aboveY : belowY;
    // Too tall for either side: it covers the anchor rather than leave the screen.
    y = qBound(area.top(), y, qMax(area.top(), areaBottom - size.height()));
    const double anchorCentre = anchor.left() + anchor.width() / 2.0;
    const int x = qBound(area.left(), qRound(anchorCentre - size.width() / 2.0),
        qMax(area.left(), area.left() + area.width() - size.width()));
    placement.topLeft = QPoint(x, y);
    // The arrow points at the anchor even when the screen edge pushed the popover aside.
    placement.arrowX = anchorCentre - x;
    return placement;
}

void PopoverWindow::showAt(QWidget *anchor)
{
    adjustSize();
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QRect area(QPoint(-100000, -100000), QSize(200000, 200000));
    const QScreen *screen = QGuiApplication::screenAt(anchorRect.center());
    if (!screen)
        screen = anchor->screen();
    if (screen)
        area = screen->availableGeometry();
    const Placement placement = place(anchorRect, size(), area);
    if (placement.above != m_above) {
        m_above = placement.above;
        // The arrow takes room on the edge that faces the anchor.
        layout()->setContentsMargins(kShadow, kShadow + (m_above ? 0 : kArrowHeight), kShadow,
            kShadow + (m_above ? kArrowHeight : 0));
    }
    move(placement.topLeft);
    m_arrowX = placement.arrowX;
    // Without a compositing manager the see-through shadow would show as a black frame: the
    // window is cut to the popover's own outline instead, and goes without a shadow.
    m_masked = !platform::x11::compositingManagerRunning();
    if (m_masked)
        setMask(QRegion(outline().toFillPolygon().toPolygon()));
    else
        clearMask();
    show();
    raise();
    update();
}

QRectF PopoverWindow::bodyRect() const
{
    return QRectF(rect()).adjusted(kShadow, kShadow + (m_above ? 0 : kArrowHeight), -kShadow,
        -kShadow - (m_above ? kArrowHeight : 0));
}

QPainterPath PopoverWindow::outline() const
{
    const QRectF body = bodyRect();
    const double arrowX = qBound(body.left() + kCornerRadius + kArrowWidth / 2.0, m_arrowX,
        body.right() - kCornerRadius - kArrowWidth / 2.0);
    QPainterPath path;
    path.addRoundedRect(body, kCornerRadius, kCornerRadius);
    // The arrow's base overlaps the body by a pixel so no seam shows.
    const double base = m_above ? body.bottom() - 1 : body.top() + 1;
    const double tip = m_above ? body.bottom() + kArrowHeight : body.top() - kArrowHeight;
    QPainterPath arrow;
    arrow.moveTo(arrowX - kArrowWidth / 2.0, base);
    arrow.lineTo(arrowX, tip);
    arrow.lineTo(arrowX + kArrowWidth / 2.0, base);
    arrow.closeSubpath();
    return path.united(arrow);
}

void PopoverWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = outline();
    const QPalette &pal = palette();
    const bool dark = pal.color(QPalette::Window).lightness() < 128;
    const QColor fill = dark ? QColor(44, 44, 48) : QColor(252, 252, 253);
    if (m_masked) {
        // Every pixel the mask keeps is opaque: the edge's half-covered pixels would be black.
        p.fillRect(rect(), fill);
        p.setPen(QPen(dark ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 40), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        return;
    }
    for (int i = kShadow; i > 0; i -= 2) {
        QColor shade(0, 0, 0, int(10 * (1.0 - double(i) / kShadow)) + 2);
        p.setPen(QPen(shade, i));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path.translated(0, 2));
    }
    p.setPen(QPen(dark ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 40), 1));
    p.setBrush(fill);
    p.drawPath(path);
}

void PopoverWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    emit closed();
}

} // namespace lumaro
