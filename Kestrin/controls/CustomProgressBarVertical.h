#pragma once

#include "Kestrin/controls/LinearProgressBar.h"

namespace kestrin {

using CustomProgressBarVerticalOptions = LinearProgressBarOptions;

// A bar that fills upwards from the bottom edge; values above 1 run past the top and are cut off
// there.
class CustomProgressBarVertical final : public LinearProgressBar
{
    Q_OBJECT
public:
    static Look look(const ControlEnvironment &environment, const Options &options,
        double percentage, const QSizeF &size, Qt::LayoutDirection direction)
    {
        return LinearProgressBar::look(
            Axis::vertical, environment, options, percentage, size, direction);
    }

    CustomProgressBarVertical(double percentage, bool animates, platform::Animator &animator,
        Options options = {}, QWidget *parent = nullptr)
        : LinearProgressBar(
            Axis::vertical, percentage, animates, animator, std::move(options), parent)
    {
    }
};

} // namespace kestrin
