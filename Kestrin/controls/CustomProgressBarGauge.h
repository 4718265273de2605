#pragma once

#include "Kestrin/controls/ProgressView.h"

namespace kestrin {

// The optional settings of CustomProgressBarGauge and their defaults.
struct CustomProgressBarGaugeOptions
{
    double thickness = 12.0;
    double borderWidth = 0.0;
    QList<DynamicColor> foregroundColors = ProgressView::defaultForeground();
    FixedAngle foregroundAngle = FixedAngle::degree0;
    QList<DynamicColor> backgroundColors = ProgressView::defaultBackground();
    FixedAngle backgroundAngle = FixedAngle::degree0;
    Qt::PenCapStyle lineCap = Qt::RoundCap;
    DynamicColor shadowColor; // clear
    double shadowRadius = 0.0;
    double shadowOffsetX = 0.0;
    double shadowOffsetY = 0.0;
};

// An open ring whose gap (`gapPercentage` of the circle) is centred at 6 o'clock; the track and
// the progress arc run clockwise from the gap's left end. Values above 1 run past the gap's
// other end, at most once round.
class CustomProgressBarGauge final : public ProgressView
{
    Q_OBJECT
public:
    using Options = CustomProgressBarGaugeOptions;

    struct Look
    {
        QRectF circle;
        double rotation = 0; // both arcs, their gradients and the shadow turn by it
        Arc track;
        Arc arc;
        Shadow shadow;
        bool operator==(const Look &) const = default;
    };
    static Look look(const ControlEnvironment &environment, double gapPercentage,
        const Options &options, double percentage, const QSizeF &size,
        Qt::LayoutDirection direction);

    CustomProgressBarGauge(double percentage, double gapPercentage, bool animates,
        platform::Animator &animator, Options options = {}, QWidget *parent = nullptr);

    double gapPercentage() const { return m_gapPercentage; }
    const Options &options() const { return m_options; }
    Look currentLook() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_gapPercentage;
    Options m_options;
    std::optional<Look> m_painted;
};

} // namespace kestrin
