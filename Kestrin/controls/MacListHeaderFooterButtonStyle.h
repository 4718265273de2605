#pragma once

#include "Kestrin/controls/StyledButton.h"
#include "Kestrin/windows/DifferentlyRoundedRectangle.h"

namespace kestrin {

// The compact text or symbol button of a settings list's bars: a small label in the secondary
// colour that turns to the accent with a soft glow and a faint rounded highlight while the
// pointer is over it in an active window. Pressed, the whole button dims to 0.64.
class MacListHeaderFooterButtonStyle final : public ButtonStyle
{
public:
    static constexpr double kPadding = 6.0;
    static constexpr double kGlowRadius = 3.0;
    static constexpr double kGlowOpacity = 0.24;
    static constexpr double kLightHighlightOpacity = 0.14;
    static constexpr double kDarkHighlightOpacity = 0.1;
    static constexpr double kPressedOpacity = 0.64;
    static constexpr double kHoveringOpacity = 1.0;
    static constexpr double kRestingOpacity = 0.8;

    MacListHeaderFooterButtonStyle(double topLeftCornerRadius, double topRightCornerRadius,
        double bottomLeftCornerRadius, double bottomRightCornerRadius);

    struct Look
    {
        QColor label;
        QColor glow; // the label's colour at the glow's opacity
        QColor highlight;
        double opacity;
        bool operator==(const Look &) const = default;
    };
    static Look look(bool isHovering, bool isPressed, const ControlEnvironment &environment);
    // Whether a pointer event leaves the button lit: inside, and the window not inactive.
    static bool hovering(bool inside, ControlActiveState activeState);
    // Caption 2, 0.1 apart.
    static QFont labelFont();

    const DifferentlyRoundedRectangle &highlightShape() const { return m_shape; }
    bool isHovering() const { return m_isHovering; }

    QSizeF frameSize(
        const StyledButton &button, const ControlEnvironment &environment) const override;
    void paint(QPainter &painter, const QRectF &frame, const StyledButton &button,
        const ControlEnvironment &environment) override;
    void hoverChanged(
        StyledButton &button, bool inside, const ControlEnvironment &environment) override;

private:
    const DifferentlyRoundedRectangle m_shape;
    bool m_isHovering = false;
};

} // namespace kestrin
