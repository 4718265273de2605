/*
 * Shows one ScreenDeviceConfigCell per display in a scrolling column of fixed height. The set of
 * rows is read from the model once, in the constructor; after that each cell follows its own
 * setting through the model. setEnvironment passes appearance changes on to every cell.
 */
#include "Kestrin/displays/ScreenDeviceConfigList.h"

#include "Kestrin/displays/ScreenDeviceConfigCell.h"
#include "Kestrin/displays/ScreenDevicesHelperModel.h"

#include <QVBoxLayout>

namespace kestrin {

ScreenDeviceConfigList::ScreenDeviceConfigList(ScreenDevicesHelperModel &model, QWidget *parent)
    : QScrollArea(parent)
{
    setFixedHeight(kHeight);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    // Resizable so the content widget follows the viewport's size instead of keeping its own.
    setWidgetResizable(true);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *stack = new QVBoxLayout(content);
    // 21 vertically, then 21 more at the sides and the bottom.
    stack->setContentsMargins(kPadding, kPadding, kPadding, 2 * kPadding);
    stack->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (const ScreenDevice &device : model.screenDevices()) {
        auto *cell = new ScreenDeviceConfigCell(model, device, content);
        stack->addWidget(cell, 0, Qt::AlignLeft);
        m_cells.append(cell);
    }
    setWidget(content);
    // Neither the content nor the viewport fills its background, so the surface behind the list
    // shows through.
    viewport()->setAutoFillBackground(false);
}

void ScreenDeviceConfigList::setEnvironment(const ViewEnvironment &environment)
{
    for (auto *cell : std::as_const(m_cells))
        cell->setEnvironment(environment);
}

} // namespace kestrin
