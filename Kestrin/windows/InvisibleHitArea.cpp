#include "Kestrin/windows/InvisibleHitArea.h"

namespace kestrin {

InvisibleHitArea::InvisibleHitArea(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    // Hit testing is the widget's rectangle, never what it paints; clear the opt-out explicitly.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void InvisibleHitArea::paintEvent(QPaintEvent *)
{
}

} // namespace kestrin
