#include "Kestrin/windows/ChoicePicker.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace kestrin {

ChoicePicker::ChoicePicker(QWidget *parent) : QComboBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void ChoicePicker::focusInEvent(QFocusEvent *event)
{
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        m_wheelSteps = true;
        break;
    case Qt::PopupFocusReason:
    case Qt::ActiveWindowFocusReason:
        // Its own list closing, or the window active again: the focus the pop-up had goes on.
        break;
    default:
        // Put here by the program, as a stacked page's change does with a plain setFocus().
        m_wheelSteps = false;
        break;
    }
    QComboBox::focusInEvent(event);
}

void ChoicePicker::mousePressEvent(QMouseEvent *event)
{
    // A click on a pop-up that already holds the focus brings no new focus-in.
    m_wheelSteps = true;
    QComboBox::mousePressEvent(event);
}

void ChoicePicker::wheelEvent(QWheelEvent *event)
{
    // Strong focus alone still lets an unfocused combo box take the wheel (Qt 6.4); ignored, the
    // event goes on to the scroll area around it.
    if (!hasFocus() || !m_wheelSteps) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

} // namespace kestrin
