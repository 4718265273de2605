#pragma once

#include "Kestrin/controls/ControlView.h"

#include "platform/Animation.h"

#include <array>

namespace kestrin {

// An on/off switch drawn by the library: a rounded track with a soft shadow line and a rim, a
// fill that turns to the accent colour when on, a knob that springs across, and a check mark
// on the free side at the regular and large sizes. Its size follows the control size; a click
// toggles it, and every change of `isOn` animates.
class MacCustomSwitch final : public ControlView
{
    Q_OBJECT
    Q_PROPERTY(bool isOn READ isOn WRITE setIsOn NOTIFY isOnChanged)
public:
    struct SizeEntry
    {
        ControlSize controlSize;
        double width;
        double height;
    };
    // extraLarge stands for any size the table does not know.
    static constexpr std::array<SizeEntry, 5> kSizes {{
        {ControlSize::mini, 37, 15},
        {ControlSize::small, 41, 17},
        {ControlSize::regular, 52, 24},
        {ControlSize::large, 63, 29},
        {ControlSize::extraLarge, 52, 23},
    }};
    static QSizeF switchSize(ControlSize size);
    static bool showsCheckmark(ControlSize size)
    {
        return size == ControlSize::regular || size == ControlSize::large;
    }

    // The bundle colours it paints with.
    static constexpr std::array<const char *, 6> kColorNames {"customSwitchBackgroundColor",
        "customSwitchShadowColor", "customSwitchStrokeColor", "customSwitchInnerStrokeColor",
        "customSwitchKnobColor", "customSwitchKnobShadowColor"};

    static constexpr double kCornerRadius = 5.0;
    // Room around the switch for the track's shadow line below it.
    static constexpr int kOutset = 2;

    static platform::Animation onAnimation();
    static platform::Animation offAnimation();
    static platform::Animation hoverAnimation();

    struct Look
    {
        QRectF frame;
        double radius, innerRadius, knobRadius;
        QColor track, trackShadow;
        QColor rimTop, rimBottom;
        QRectF fill;
        QColor fillLeading, fillTrailing;
        QColor innerStroke;
        bool showsCheckmark;
        QRectF checkArea; // the check mark is clipped to it
        QRectF checkmark;
        QColor checkColor; // its alpha includes the on-opacity
        QRectF knob;
        QColor knobColor;
        QColor knobShadow;
        double opacity;
        bool operator==(const Look &) const = default;
    };
    // `on` may overshoot 0…1 (the knob and the check mark follow it); colours use it clamped.
    static Look look(const ControlEnvironment &environment, double on, double hover,
        const QPointF &origin = QPointF(kOutset, kOutset));

    explicit MacCustomSwitch(bool isOn, platform::Animator &animator, QWidget *parent = nullptr);

    bool isOn() const { return m_isOn; }
    void setIsOn(bool isOn);
    bool isHovering() const { return m_isHovering; }
    double onProgress() const { return m_on.value(); }
    double hoverProgress() const { return m_hover.value(); }
    Look currentLook() const;
    QSize sizeHint() const override;

signals:
    void isOnChanged(bool isOn);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void environmentChanged() override;

private:
    void setHovering(bool hovering);

    bool m_isOn;
    bool m_isHovering = false;
    bool m_pressed = false;
    platform::AnimatedReal m_on;
    platform::AnimatedReal m_hover;
    QImage m_knobShadowMask; // blurred once per knob size
    QSizeF m_knobShadowFor;
};

} // namespace kestrin
