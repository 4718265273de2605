/*
 * Draws and drives a row of equal-width segments, at most one of them selected, with `m_current`
 * holding the selected index or -1 for none. Segments are only ever appended, and each one is laid
 * out by `segmentRect`, which both painting and mouse hit testing use, so a click lands on the
 * segment drawn under it. `setCurrentIndex` is the program's path: it changes the selection and
 * repaints, but never emits. `choose` is the user's path, reached from mouse presses and the Left
 * and Right keys: it filters the index, then emits `activated`.
 */
#include "app/src/SegmentedControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace lumaro {

namespace {
constexpr double kInset = 2;
constexpr int kHeight = 28;
constexpr int kMinimumSegmentWidth = 64;
} // namespace

SegmentedControl::SegmentedControl(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SegmentedControl::addSegment(const QString &text, const QIcon &icon)
{
    m_segments.push_back({text, icon});
    updateGeometry();
    update();
}

void SegmentedControl::setCurrentIndex(int index)
{
    // Any index outside -1..count()-1, for example 5 with three segments or -2, becomes -1, so a
    // bad index clears the selection instead of being stored.
    if (index < -1 || index >= count())
        index = -1;
    if (index == m_current)
        return;
    m_current = index;
    update();
}

QString SegmentedControl::segmentText(int index) const
{
    return index >= 0 && index < count() ? m_segments[std::size_t(index)].text : QString();
}

void SegmentedControl::choose(int index)
{
    // Disabled, out-of-range and already-selected indices are dropped without a signal. This also
    // ends arrow-key stepping: Left on segment 0 asks for -1 and is ignored, while Right with
    // nothing selected asks for 0 and selects the first segment.
    if (!isEnabled() || index < 0 || index >= count() || index == m_current)
        return;
    m_current = index;
    update();
    // The index is stored before emitting, so a slot that reads `currentIndex()` already sees the
    // new choice.
    emit activated(index);
}

QSize SegmentedControl::sizeHint() const
{
    const QFontMetrics fm(font());
    int widest = kMinimumSegmentWidth;
    for (const auto &s : m_segments) {
        // Each segment gets 24 pixels beyond its text and 20 more for an icon. The widest segment
        // sets the width of all of them: three segments whose widest needs 80 ask for 240. With no
        // segments, one 64-pixel minimum segment is asked for.
        int w = fm.horizontalAdvance(s.text) + 24;
        if (!s.icon.isNull())
            w += 20;
        widest = qMax(widest, w);
    }
    return QSize(widest * qMax(1, count()), kHeight);
}

QRectF SegmentedControl::segmentRect(int index) const
{
    const QRectF track = QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset);
    // The track is the widget inset by 2 on each side, split evenly; `qMax` keeps an empty control
    // from dividing by zero. Example: a 200-wide widget gives a 196-wide track, so with 4 segments
    // each is 49 wide and segment 2 starts at 2 + 98 = 100.
    const double w = track.width() / qMax(1, count());
    return QRectF(track.left() + w * index, track.top(), w, track.height());
}

void SegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    const bool dark = pal.color(QPalette::Window).lightness() < 128;
    if (!isEnabled())
        p.setOpacity(0.5);

    QColor track = pal.color(QPalette::WindowText);
    track.setAlphaF(dark ? 0.14 : 0.07);
    p.setPen(Qt::NoPen);
    p.setBrush(track);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);

    for (int i = 0; i < count(); ++i) {
        const QRectF r = segmentRect(i);
        const bool selected = i == m_current;
        if (selected) {
            p.setBrush(QColor(0, 0, 0, 22));
            // A faint copy shifted 0.6 down, painted first, shows as a shadow under the raised
            // segment.
            p.drawRoundedRect(r.translated(0, 0.6), 5.5, 5.5);
            p.setBrush(dark ? QColor(110, 110, 116) : QColor(255, 255, 255));
            p.drawRoundedRect(r, 5.5, 5.5);
        } else if (i > 0 && i - 1 != m_current) {
            QColor sep = pal.color(QPalette::WindowText);
            sep.setAlphaF(0.15);
            p.fillRect(QRectF(r.left() - 0.5, r.top() + 6, 1, r.height() - 12), sep);
        }
        const auto &segment = m_segments[std::size_t(i)];
        QColor text = pal.color(QPalette::WindowText);
        if (!selected)
            text.setAlphaF(0.75);
        QFont f = font();
        if (selected)
            f.setWeight(QFont::DemiBold);
        p.setFont(f);
        p.setPen(text);
        const QFontMetricsF fm(f);
        const double iconSize = 16;
        const double textWidth = segment.text.isEmpty() ? 0 : fm.horizontalAdvance(segment.text);
        // Icon and text are centred as one block, with the 6-pixel gap only when both are present:
        // a 16-pixel icon, the gap and 40-pixel text make 62, starting 31 left of the centre.
        const double total
            = textWidth + (segment.icon.isNull() ? 0 : iconSize + (textWidth > 0 ? 6 : 0));
        double x = r.center().x() - total / 2;
        if (!segment.icon.isNull()) {
            const QRectF iconRect(x, r.center().y() - iconSize / 2, iconSize, iconSize);
            segment.icon.paint(
                &p, iconRect.toRect(), Qt::AlignCenter, selected ? QIcon::Normal : QIcon::Disabled);
            x += iconSize + 6;
        }
        if (!segment.text.isEmpty())
            p.drawText(
                QRectF(x, r.top(), textWidth + 1, r.height()), Qt::AlignCenter, segment.text);
    }
    if (hasFocus()) {
        QColor focus = pal.color(QPalette::Highlight);
        focus.setAlphaF(0.6);
        p.setPen(QPen(focus, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 7, 7);
    }
}

void SegmentedControl::mousePressEvent(QMouseEvent *event)
{
    // A press in the 2-pixel inset around the track lies in no segment rectangle and chooses
    // nothing.
    for (int i = 0; i < count(); ++i)
        if (segmentRect(i).contains(event->position()))
            choose(i);
}

void SegmentedControl::keyPressEvent(QKeyEvent *event)
{
    // Arrow keys step from the current index; the bounds checks in `choose` keep this from
    // wrapping or leaving the range.
    if (event->key() == Qt::Key_Left)
        choose(m_current - 1);
    else if (event->key() == Qt::Key_Right)
        choose(m_current + 1);
    else
        QWidget::keyPressEvent(event);
}

} // namespace lumaro
