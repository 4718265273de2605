#pragma once

#include "Kestrin/controls/ProgressView.h"

namespace kestrin {

// The optional settings of CustomProgressBarVertical and their defaults.
struct CustomProgressBarVerticalOptions
{
    QList<DynamicColor> foregroundColors = ProgressView::defaultForeground();
    FixedAngle foregroundAngle = FixedAngle::degree0;
    QList<DynamicColor> backgroundColors = ProgressView::defaultBackground();
    FixedAngle backgroundAngle = FixedAngle::degree0;
};

// A bar that fills upwards from the bottom edge; values above 1 run past the top and are cut off
// there. The foreground gradient spans the filled part, the background gradient the whole bar.
class CustomProgressBarVertical final : public ProgressView
{
    Q_OBJECT
public:
    using Options = CustomProgressBarVerticalOptions;

    struct Look
    {
        QRectF bounds;
        GradientFill background;
        QRectF fill;
        GradientFill foreground;
        bool operator==(const Look &) const = default;
    };
    static Look look(const ControlEnvironment &environment, const Options &options,
        double percentage, const QSizeF &size, Qt::LayoutDirection direction);

    CustomProgressBarVertical(double percentage, bool animates, platform::Animator &animator,
        Options options = {}, QWidget *parent = nullptr);

    const Options &options() const { return m_options; }
    Look currentLook() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Options m_options;
    std::optional<Look> m_painted;
};

} // namespace kestrin
