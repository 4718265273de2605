#include "Kestrin/windows/ChoicePicker.h"

#include <QAbstractItemView>
#include <QApplication>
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
        // Its own list closing, or the window active again: the focus the pop-up had goes on. Had
        // it moved elsewhere meanwhile, the focus-out ended the permission; the program focusing
        // it while the window was inactive sends nothing before this.
        break;
    default:
        // Put here by the program, as a stacked page's change does with a plain setFocus().
        m_wheelSteps = false;
        break;
    }
    QComboBox::focusInEvent(event);
}

void ChoicePicker::focusOutEvent(QFocusEvent *event)
{
    // The focus moving elsewhere ends the permission. The window going inactive and its own list
    // taking the focus (PopupFocusReason as the list opens, then OtherFocusReason as the list's
    // view takes it) leave the focus where the user put it.
    if (event->reason() != Qt::ActiveWindowFocusReason && !listOpen())
        m_wheelSteps = false;
    QComboBox::focusOutEvent(event);
}

bool ChoicePicker::listOpen() const
{
    const QWidget *popup = QApplication::activePopupWidget();
    return popup && popup == view()->window();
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
