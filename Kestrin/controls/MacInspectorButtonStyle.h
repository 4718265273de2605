#pragma once

#include "Kestrin/controls/CustomRoundButtonStyle.h"
#include "Kestrin/controls/StyledButton.h"
#include "Kestrin/foundation/NamedColor.h"

#include <array>
#include <optional>

namespace kestrin {

// The small buttons of an inspector column: a 24-point-high rounded cell whose fill and label
// take the accent colour while the pointer is over it. Rounded on one side only, two or more
// form a segmented group.
class MacInspectorButtonStyle final : public ButtonStyle
{
public:
    enum class InspectorButtonWidth { tiny, small, regular, infinite };
    struct WidthEntry
    {
        InspectorButtonWidth width;
        double points; // < 0: the label decides
    };
    static constexpr std::array<WidthEntry, 4> kWidths {{
        {InspectorButtonWidth::tiny, 18},
        {InspectorButtonWidth::small, 25},
        {InspectorButtonWidth::regular, 37},
        {InspectorButtonWidth::infinite, -1},
    }};
    static constexpr double kHeight = 24;
    static std::optional<double> fixedWidth(InspectorButtonWidth width);

    struct CornerEntry
    {
        RoundedCornerPosition position;
        double left, right;
    };
    // `none` and `all` are alike: radius 5 all round.
    static constexpr std::array<CornerEntry, 4> kCorners {{
        {RoundedCornerPosition::none, 5, 5},
        {RoundedCornerPosition::leading, 5, 1},
        {RoundedCornerPosition::trailing, 1, 5},
        {RoundedCornerPosition::all, 5, 5},
    }};
    static DifferentlyRoundedRectangle shape(RoundedCornerPosition position);

    // The hover flag after the pointer entered (true) or left (false): never in an inactive
    // window or on a disabled button.
    static bool hoveringAfter(const ControlEnvironment &environment, bool inside);

    struct Look
    {
        QColor fill;
        double fillOpacity;
        QColor label;
        double labelOffsetY;
        double opacity; // of the whole button
        DifferentlyRoundedRectangle shape;
        bool operator==(const Look &) const = default;
    };
    static Look look(const ControlEnvironment &environment, const DynamicColor &accentColor,
        RoundedCornerPosition position, bool isHovering, bool isPressed);

    MacInspectorButtonStyle(DynamicColor accentColor, InspectorButtonWidth widthStyle,
        RoundedCornerPosition roundedCornerPosition);

    bool isHovering() const { return m_isHovering; }

    void detach(StyledButton &button) override { m_isHovering = false; }
    QSizeF frameSize(
        const StyledButton &button, const ControlEnvironment &environment) const override;
    void paint(QPainter &painter, const QRectF &frame, const StyledButton &button,
        const ControlEnvironment &environment) override;
    void hoverChanged(
        StyledButton &button, bool inside, const ControlEnvironment &environment) override;

private:
    DynamicColor m_accentColor;
    InspectorButtonWidth m_widthStyle;
    RoundedCornerPosition m_position;
    bool m_isHovering = false;
};

} // namespace kestrin
