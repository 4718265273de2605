/*
 * Chooses a row's fill from its selection, the window's active state and its index, and resolves
 * it against the environment's appearance when painting. The setters repaint only when the value
 * actually changes.
 */
#include "Kestrin/controls/MacSettingsListItemBackground.h"

#include "Kestrin/foundation/Color.h"

#include <QPainter>

namespace kestrin {

MacSettingsListItemBackground::MacSettingsListItemBackground(
    std::optional<int> index, bool isSelected, QWidget *parent)
    : ControlView(parent), m_index(index), m_isSelected(isSelected)
{
}

void MacSettingsListItemBackground::setIndex(std::optional<int> index)
{
    if (m_index == index)
        return;
    m_index = index;
    update();
}

void MacSettingsListItemBackground::setIsSelected(bool isSelected)
{
    if (m_isSelected == isSelected)
        return;
    m_isSelected = isSelected;
    update();
}

DynamicColor MacSettingsListItemBackground::fill(
    std::optional<int> index, bool isSelected, ControlActiveState activeState)
{
    // Selection wins over the index: an inactive window gets the unemphasized selection colour,
    // any other active state the emphasized one.
    if (isSelected) {
        return activeState == ControlActiveState::inactive
            ? Color::Semantic::unemphasizedSelectedContentBackgroundColor()
            : Color::Semantic::selectedContentBackgroundColor();
    }
    // Odd rows get a default DynamicColor; even rows and rows without an index get the first
    // alternating colour. Index 3 gives 3 % 2 == 1, so the default; index 4 gives 0, and -1 gives
    // -1, so both take the alternating colour.
    if (index && *index % 2 == 1)
        return DynamicColor();
    return Color::Semantic::alternatingContentBackgroundColor1();
}

void MacSettingsListItemBackground::paint(QPainter &painter, const QRectF &rect,
    std::optional<int> index, bool isSelected, const ControlEnvironment &environment)
{
    painter.fillRect(
        rect, fill(index, isSelected, environment.activeState).resolve(environment.appearance()));
}

void MacSettingsListItemBackground::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), m_index, m_isSelected, environment());
}

} // namespace kestrin
