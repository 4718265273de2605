#pragma once

#include "Kestrin/controls/ProgressView.h"

namespace kestrin {

// The optional settings of the straight progress bars and their defaults.
struct LinearProgressBarOptions
{
    QList<DynamicColor> foregroundColors = ProgressView::defaultForeground();
    FixedAngle foregroundAngle = FixedAngle::degree0;
    QList<DynamicColor> backgroundColors = ProgressView::defaultBackground();
    FixedAngle backgroundAngle = FixedAngle::degree0;
};

// A straight bar, horizontal or vertical: the two differ only in where the filled part lies. The
// foreground gradient spans the filled part, the background gradient the whole bar; values above
// 1 run past the far edge and are cut off there.
class LinearProgressBar : public ProgressView
{
    Q_OBJECT
public:
    using Options = LinearProgressBarOptions;
    enum class Axis {
        horizontal, // fills from the leading edge
        vertical, // fills upwards from the bottom edge
    };

    struct Look
    {
        QRectF bounds;
        GradientFill background;
        QRectF fill;
        GradientFill foreground;
        bool operator==(const Look &) const = default;
    };
    static Look look(Axis axis, const ControlEnvironment &environment, const Options &options,
        double percentage, const QSizeF &size, Qt::LayoutDirection direction);

    const Options &options() const { return m_options; }
    Look currentLook() const;

protected:
    LinearProgressBar(Axis axis, double percentage, bool animates, platform::Animator &animator,
        Options options, QWidget *parent);
    void paintEvent(QPaintEvent *event) override;

private:
    Axis m_axis;
    Options m_options;
    std::optional<Look> m_painted;
};

} // namespace kestrin
