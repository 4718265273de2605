#pragma once

#include "Kestrin/controls/ConditionalAspectRatio.h"
#include "Kestrin/controls/ControlView.h"
#include "Kestrin/controls/GradientFill.h"

#include "platform/Animation.h"

#include <QPainterPath>

namespace kestrin {

// The optional settings of ResizableBorderedProgressBar and their defaults.
struct ResizableBorderedProgressBarOptions
{
    std::optional<QList<DynamicColor>> frameColors; // none: the scheme's primary colour
    FixedAngle frameColorsAngle = FixedAngle::degree0;
    std::optional<QList<DynamicColor>> tintColors; // none: the frame colours
    FixedAngle tintColorsAngle = FixedAngle::degree0;
};

// A horizontal bar in a rounded frame with a gradient border, a faint tinted track and a tinted
// fill growing from the leading edge; optionally a knob on the trailing side makes it a battery.
// Its paddings scale with the border width.
class ResizableBorderedProgressBar final : public ControlView
{
    Q_OBJECT
    Q_PROPERTY(double percentage READ percentage WRITE setPercentage NOTIFY percentageChanged)
public:
    static constexpr double kMaxCornerRadius = 16.0;

    using Options = ResizableBorderedProgressBarOptions;

    // The lengths that follow from the border width s and the corner radius r.
    struct Metrics
    {
        double inset; // frame edge to track
        double innerCornerRadius;
        double knobWidth;
        double knobHeight;
        double knobGap;
        bool operator==(const Metrics &) const = default;
    };
    static Metrics metrics(double strokeWidth, double cornerRadius);

    struct Look
    {
        QRectF frame;
        double cornerRadius;
        double strokeWidth;
        GradientFill frameFill;
        QRectF track;
        QRectF fill;
        double innerCornerRadius;
        GradientFill trackFill; // drawn at kTrackOpacity
        GradientFill fillFill;
        std::optional<QRectF> knob;
        bool knobOnLeft = false; // right-to-left: the knob's round corners face left
        GradientFill knobFill;
        bool operator==(const Look &) const = default;
    };
    static constexpr double kTrackOpacity = 0.2;

    struct Configuration
    {
        std::optional<double> aspectRatio;
        double strokeWidth;
        double cornerRadius; // stored as at most kMaxCornerRadius
        bool showsBatteryKnob;
        Options options;
    };
    static Look look(const ControlEnvironment &environment, const Configuration &configuration,
        double percentage, const QSizeF &size, Qt::LayoutDirection direction);

    ResizableBorderedProgressBar(double percentage, std::optional<double> aspectRatio,
        double strokeWidth, double cornerRadius, bool showsBatteryKnob, bool animates,
        platform::Animator &animator, Options options = {}, QWidget *parent = nullptr);

    double percentage() const { return m_percentage; }
    void setPercentage(double percentage);
    double drawnPercentage() const { return m_drawn.value(); }
    const Configuration &configuration() const { return m_configuration; }
    bool animates() const { return m_animates; }
    Look currentLook() const;

signals:
    void percentageChanged(double percentage);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Configuration m_configuration;
    double m_percentage;
    bool m_animates;
    platform::AnimatedReal m_drawn;
};

} // namespace kestrin
