#pragma once

#include <QPointer>
#include <QWidget>

namespace lumaro {

// A small floating panel with an arrow pointing up at the control it belongs to. A transient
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

    PopoverWindow(Behavior behavior, QWidget *content, QWidget *anchorOwner);

    Behavior behavior() const { return m_behavior; }
    QWidget *content() const { return m_content; }
    // Shows the popover below `anchor`, arrow centred on it.
    void showBelow(QWidget *anchor);

signals:
    // Closed by the user (a click outside) or by the program.
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    Behavior m_behavior;
    QWidget *m_content;
    double m_arrowX = 0;
};

} // namespace lumaro
