#pragma once

#include "Kestrin/controls/ControlView.h"

#include <optional>

namespace kestrin {

// The background of one settings-list row: the selection colour when selected (the quieter one
// in an inactive window), otherwise alternating stripes by the row's index, starting with the
// second alternating colour at row 0.
class MacSettingsListItemBackground final : public ControlView
{
    Q_OBJECT
public:
    MacSettingsListItemBackground(
        std::optional<int> index, bool isSelected, QWidget *parent = nullptr);

    std::optional<int> index() const { return m_index; }
    void setIndex(std::optional<int> index);
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool isSelected);

    // Clear for a positive odd index. A negative odd index keeps its sign in the remainder
    // (−1 % 2 is −1), so it is striped like the even rows.
    static DynamicColor fill(
        std::optional<int> index, bool isSelected, ControlActiveState activeState);
    static void paint(QPainter &painter, const QRectF &rect, std::optional<int> index,
        bool isSelected, const ControlEnvironment &environment);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<int> m_index;
    bool m_isSelected;
};

} // namespace kestrin
