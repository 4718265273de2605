#include "Kestrin/windows/ChoicePicker.h"

#include <QWheelEvent>

namespace kestrin {

ChoicePicker::ChoicePicker(QWidget *parent) : QComboBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void ChoicePicker::wheelEvent(QWheelEvent *event)
{
    // Strong focus alone still lets an unfocused combo box take the wheel (Qt 6.4); ignored, the
    // event goes on to the scroll area around it.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

} // namespace kestrin
