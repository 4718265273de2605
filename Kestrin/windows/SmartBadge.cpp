/*
 * Shows a nonzero count as a pill-shaped label on a widget. SmartBadge formats the count once.
 * apply() finds the badge by object name among the widget's direct children, then removes it,
 * reuses it, or replaces it with a BadgeLabel. The label watches its parent's resize and
 * layout-direction changes so it stays at the trailing edge.
 */
#include "Kestrin/windows/SmartBadge.h"

#include "Kestrin/foundation/Color.h"
#include "Kestrin/foundation/ColorAppearance.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace kestrin {

namespace {

// Tags the label and finds it again in badge(). Any direct-child QLabel with this name is found,
// and apply() deletes such a label if it is not a BadgeLabel.
const char *const kBadgeName = "smartBadge";

// The pill: secondary fill, the count in a small bold font, kept at the trailing edge of the
// view it is on, vertically centred.
class BadgeLabel final : public QLabel
{
public:
    explicit BadgeLabel(QWidget *content) : QLabel(content)
    {
        setObjectName(QLatin1String(kBadgeName));
        setAlignment(Qt::AlignCenter);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont f = font();
        f.setPointSizeF(f.pointSizeF() * 0.85);
        f.setWeight(QFont::DemiBold);
        setFont(f);
        // Filtering the parent's events lets place() run on each resize or direction change
        // without the parent knowing about the badge.
        content->installEventFilter(this);
    }

    void setCount(const QString &text)
    {
        setText(text);
        place();
        show();
        raise();
    }

    void place()
    {
        const QWidget *content = parentWidget();
        if (!content)
            return;
        const QFontMetrics metrics(font());
        const int height = metrics.height() + 2;
        // The badge is never narrower than it is tall, so short counts become a circle. For
        // example, height 16 with text 8 wide gives max(16, 20) = 20.
        const int width = std::max(height, metrics.horizontalAdvance(text()) + 12);
        // The trailing edge is the right edge in left-to-right layouts and the left edge in
        // right-to-left ones, 4 pixels in either way.
        const bool rtl = content->layoutDirection() == Qt::RightToLeft;
        const int margin = 4;
        const int x = rtl ? margin : content->width() - width - margin;
        setGeometry(x, (content->height() - height) / 2, width, height);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget()
            && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange))
            place();
        // Returning false lets the parent handle its own events as usual.
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ColorAppearance appearance = ColorAppearance::current();
        QColor fill = Color::Semantic::labelTextSecondary().resolve(appearance);
        // The secondary label colour at 35% of its own alpha, so an opaque colour ends up at 0.35.
        fill.setAlphaF(fill.alphaF() * 0.35);
        QPainterPath pill;
        const QRectF r = QRectF(rect());
        // A corner radius of half the height makes both ends semicircles.
        pill.addRoundedRect(r, r.height() / 2, r.height() / 2);
        painter.fillPath(pill, fill);
        painter.setPen(Color::Semantic::labelTextPrimary().resolve(appearance));
        painter.drawText(r, Qt::AlignCenter, text());
    }
};

} // namespace

SmartBadge::SmartBadge(std::int64_t count)
    : m_formattedCount(count == 0 ? QString() : QString::number(count))
{
}

QLabel *SmartBadge::badge(const QWidget *content)
{
    return content
        ? content->findChild<QLabel *>(QLatin1String(kBadgeName), Qt::FindDirectChildrenOnly)
        : nullptr;
}

void SmartBadge::apply(QWidget *content) const
{
    if (!content)
        return;
    QLabel *existing = badge(content);
    if (m_formattedCount.isEmpty()) {
        // Deleting a null pointer does nothing, so applying a zero count to a bare view changes
        // nothing.
        delete existing;
        return;
    }
    auto *label = dynamic_cast<BadgeLabel *>(existing);
    if (!label) {
        delete existing;
        label = new BadgeLabel(content);
    }
    label->setCount(m_formattedCount);
}

} // namespace kestrin
