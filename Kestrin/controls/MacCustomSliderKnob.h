#pragma once

#include "Kestrin/controls/ControlView.h"

#include "platform/Animation.h"

#include <QFont>

namespace kestrin {

// The thumb of the library's sliders: a small plate of light material with a faint shadow and a
// gradient rim, optionally showing the slider's value, lit while the pointer is over it. Whoever
// places it moves it and hands it the value to show.
class MacCustomSliderKnob final : public ControlView
{
    Q_OBJECT
public:
    static constexpr QSizeF kDefaultKnobSize {44, 26};
    // Room around the plate for the outer half of the rim and the shadow below.
    static constexpr int kOutset = 3;

    // The highlight's corner radius: the plate's × 0.7, to the nearest tenth.
    static double highlightRadius(double cornerRadius);
    static platform::Animation fadeOutAnimation();

    struct Look
    {
        QRectF plate;
        double cornerRadius;
        QColor plateColor; // the material with its lightening tint over it
        QColor shadowColor;
        QRectF highlight;
        double highlightRadius;
        std::optional<QColor> highlightAccent;
        QColor highlightShade;
        double highlightOpacity;
        QColor rimTop, rimBottom;
        std::optional<QString> text;
        QFont font;
        bool monospacedDigits;
        QColor textColor;
        bool operator==(const Look &) const = default;
    };
    static Look look(const ControlEnvironment &environment,
        const std::optional<DynamicColor> &accentColor, double cornerRadius, const QSizeF &knobSize,
        const std::optional<QString> &displayedValue, double hover,
        const QPointF &origin = QPointF(kOutset, kOutset));

    MacCustomSliderKnob(std::optional<DynamicColor> accentColor, double cornerRadius,
        std::optional<QSizeF> knobSize, std::optional<QString> displayedValue,
        platform::Animator &animator, QWidget *parent = nullptr);

    void setDisplayedValue(const std::optional<QString> &value);
    const std::optional<QString> &displayedValue() const { return m_displayedValue; }
    QSizeF knobSize() const { return m_knobSize; }
    bool isHovering() const { return m_isHovering; }
    double hoverProgress() const { return m_hover.value(); }
    Look currentLook() const;
    QSize sizeHint() const override;

    // The pointer entered (true) or left the knob.
    void hoverChanged(bool hovering);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void environmentChanged() override;

private:
    std::optional<DynamicColor> m_accentColor;
    double m_cornerRadius;
    QSizeF m_knobSize;
    std::optional<QString> m_displayedValue;
    bool m_isHovering = false;
    platform::AnimatedReal m_hover;
    QImage m_shadowMask; // blurred once per plate size and radius
    QSizeF m_shadowFor;
};

} // namespace kestrin
