#pragma once

#include "Kestrin/controls/ProgressView.h"

namespace kestrin {

// The optional settings of CustomProgressBarCircleFull and their defaults.
struct CustomProgressBarCircleFullOptions
{
    double thickness = 12.0;
    double borderWidth = 0.0;
    QList<DynamicColor> foregroundColors = ProgressView::defaultForeground();
    FixedAngle foregroundAngle = FixedAngle::degree0;
    QList<DynamicColor> backgroundColors = ProgressView::defaultBackground();
    FixedAngle backgroundAngle = FixedAngle::degree0;
    double startAngleDegree = -90.0;
    DynamicColor shadowColor; // clear
    double shadowRadius = 0.0;
    double shadowOffsetX = 0.0;
    double shadowOffsetY = 0.0;
};

// A full ring: a gradient track with the progress arc laid over it, starting at
// `startAngleDegree` (clockwise from 3 o'clock; the default starts at 12 o'clock) and running
// clockwise. Values above 1 draw the full circle.
class CustomProgressBarCircleFull final : public ProgressView
{
    Q_OBJECT
public:
    using Options = CustomProgressBarCircleFullOptions;

    struct Look
    {
        QRectF circle; // the square inside the stroke that both arcs run on
        Arc track;
        Arc arc; // drawn turned by `rotation`, with its gradient and shadow
        double rotation = 0;
        Shadow shadow;
        bool operator==(const Look &) const = default;
    };
    static Look look(const ControlEnvironment &environment, const Options &options,
        double percentage, const QSizeF &size, Qt::LayoutDirection direction);

    CustomProgressBarCircleFull(double percentage, bool animates, platform::Animator &animator,
        Options options = {}, QWidget *parent = nullptr);

    const Options &options() const { return m_options; }
    Look currentLook() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Options m_options;
    std::optional<Look> m_painted;
};

// The square of side min(width, height) centred in `rect`, after insetting `rect` by `inset`.
QRectF insetCircleSquare(const QRectF &rect, double inset);

} // namespace kestrin
