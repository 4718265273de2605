#pragma once

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

namespace lumaro {

// A small floating panel with an arrow pointing at the control it belongs to. A transient
// popover never takes the pointer or the focus, so the control underneath still sees the pointer
// leave; a dismissable one closes when the user clicks outside it.
class PopoverWindow : public QWidget
{
    Q_OBJECT
public:
    enum class Behavior { transient, dismissable };
    static constexpr int kArrowHeight = 8;
    static constexpr int kArrowWidth = 18;
    static constexpr int kCornerRadius = 10;

    // Where a popover of `size` (shadow margins included) goes for an anchor at `anchor`, both
    // in global coordinates, on a screen whose usable area is `area`: below the anchor where it
    // fits, else above, else on the side with more room, and shifted along that edge to stay
    // inside the area. `arrowX` is the anchor's centre in the popover's coordinates.
    struct Placement
    {
        QPoint topLeft;
        bool above = false;
        double arrowX = 0;
    };
    static Placement place(const QRect &anchor, const QSize &size, const QRect &area);

    PopoverWindow(Behavior behavior, QWidget *content, QWidget *anchorOwner);

    Behavior behavior() const { return m_behavior; }
    QWidget *content() const { return m_content; }
    // Shows the popover next to `anchor`, arrow pointing at its centre.
    void showAt(QWidget *anchor);
    // Whether the last placement put the popover above its anchor (arrow on its bottom edge).
    bool opensAbove() const { return m_above; }
    double arrowX() const { return m_arrowX; }

signals:
    // Closed by the user (a click outside) or by the program.
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QRectF bodyRect() const;
    QPainterPath outline() const;

    Behavior m_behavior;
    QWidget *m_content;
    double m_arrowX = 0;
    bool m_above = false;
    bool m_masked = false;
};

} // namespace lumaro
