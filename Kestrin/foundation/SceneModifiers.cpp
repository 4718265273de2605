/*
 * Window and form helpers that act directly on Qt widgets. Centring uses the window's frame
 * geometry against its screen's work area. Resizability uses the layout's size constraint when
 * there is a layout, and otherwise fixes or floors the widget's size from its hints.
 */
#include "Kestrin/foundation/SceneModifiers.h"

#include <QFormLayout>
#include <QScreen>
#include <QWidget>

namespace kestrin {

void SceneModifiers::defaultPositionCentered(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    // The frame includes the window decorations, so centring the frame rather than the client area
    // keeps the whole window centred.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void SceneModifiers::defaultSize(QWidget *window, double width, double height)
{
    // Points are the toolkit's device-independent pixels.
    window->resize(qRound(width), qRound(height));
}

void SceneModifiers::windowResizability(QWidget *window, WindowResizability resizability)
{
    const bool fixed = resizability == WindowResizability::contentSize;
    // With a layout, its constraint keeps the size tracking the content, so no explicit size is
    // set.
    if (QLayout *layout = window->layout()) {
        layout->setSizeConstraint(fixed ? QLayout::SetFixedSize : QLayout::SetMinimumSize);
        return;
    }
    // Without a layout the content's size is whatever the window has now.
    const QSize hint = window->sizeHint().isValid() ? window->sizeHint() : window->size();
    const QSize minimum = window->minimumSizeHint().isValid() ? window->minimumSizeHint() : hint;
    if (fixed)
        window->setFixedSize(hint);
    else
        window->setMinimumSize(minimum);
}

void SceneModifiers::groupedFormStyle(QFormLayout *form)
{
    // Rows never wrap: labels stay beside their fields, right-aligned, and the form sits at the
    // top centre.
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFormAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

} // namespace kestrin
