#pragma once

#include "Kestrin/controls/ProgressView.h"

namespace kestrin {

// The optional settings of CustomProgressBarHorizontal and their defaults.
struct CustomProgressBarHorizontalOptions
{
    QList<DynamicColor> foregroundColors = ProgressView::defaultForeground();
    FixedAngle foregroundAngle = FixedAngle::degree0;
    QList<DynamicColor> backgroundColors = ProgressView::defaultBackground();
    FixedAngle backgroundAngle = FixedAngle::degree0;
};

// A bar that fills from the leading edge; values above 1 run past the trailing edge and are cut off
// there. The foreground gradient spans the filled part, the background gradient the whole bar.
class CustomProgressBarHorizontal final : public ProgressView
{
    Q_OBJECT
public:
    using Options = CustomProgressBarHorizontalOptions;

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

    CustomProgressBarHorizontal(double percentage, bool animates, platform::Animator &animator,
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
