#pragma once

#include "Kestrin/controls/LinearProgressBar.h"

namespace kestrin {

using CustomProgressBarHorizontalOptions = LinearProgressBarOptions;

// A bar that fills from the leading edge; values above 1 run past the trailing edge and are cut off
// there.
class CustomProgressBarHorizontal final : public LinearProgressBar
{
    Q_OBJECT
public:
    static Look look(const ControlEnvironment &environment, const Options &options,
        double percentage, const QSizeF &size, Qt::LayoutDirection direction)
    {
        return LinearProgressBar::look(
            Axis::horizontal, environment, options, percentage, size, direction);
    }

    CustomProgressBarHorizontal(double percentage, bool animates, platform::Animator &animator,
        Options options = {}, QWidget *parent = nullptr)
        : LinearProgressBar(
            Axis::horizontal, percentage, animates, animator, std::move(options), parent)
    {
    }
};

} // namespace kestrin
