#pragma once

#include "Kestrin/controls/StyledButton.h"
#include "Kestrin/windows/DifferentlyRoundedRectangle.h"

#include "platform/Animation.h"

#include <QColor>
#include <QFont>

#include <array>
#include <memory>
#include <optional>

namespace kestrin {

// Which side's corners of a button are fully rounded, so buttons can be set side by side as one
// segmented row.
enum class RoundedCornerPosition { none, leading, trailing, all };

// A compact pill-like button: an optional symbol before the label, a translucent rounded fill, and
// a soft white glow that follows the pointer while it is over the button.
class CustomRoundButtonStyle final : public ButtonStyle
{
public:
    struct CornerEntry
    {
        RoundedCornerPosition position;
        double leading; // top-left and bottom-left
        double trailing; // top-right and bottom-right
    };
    static constexpr std::array<CornerEntry, 4> kCorners {{
        {RoundedCornerPosition::none, 1, 1},
        {RoundedCornerPosition::leading, 12, 1},
        {RoundedCornerPosition::trailing, 1, 12},
        {RoundedCornerPosition::all, 12, 12},
    }};

    struct SizeEntry
    {
        ControlSize controlSize;
        double fontSize; // points at a 13-point body font
        QFont::Weight weight;
        double horizontalPadding;
        double verticalPadding;
    };
    // extraLarge stands for any size the table does not know.
    static constexpr std::array<SizeEntry, 5> kSizes {{
        {ControlSize::mini, 10, QFont::DemiBold, 8, 4},
        {ControlSize::small, 11, QFont::Bold, 11, 6},
        {ControlSize::regular, 14, QFont::Bold, 13, 8},
        {ControlSize::large, 16, QFont::Bold, 16, 10},
        {ControlSize::extraLarge, 13, QFont::Bold, 13, 8},
    }};
    static const SizeEntry &sizeEntry(ControlSize size);

    // The label font of a control size, scaled with the body font as the base fonts are.
    static QFont labelFont(ControlSize size);
    static double horizontalPadding(ControlSize size) { return sizeEntry(size).horizontalPadding; }
    static double verticalPadding(ControlSize size) { return sizeEntry(size).verticalPadding; }
    static DifferentlyRoundedRectangle shape(RoundedCornerPosition position);

    static constexpr double kGlowDiameter = 84;
    static constexpr double kSymbolSpacing = 2;
    static platform::Animation glowAnimation() { return platform::Animation::easeOut(0.35); }
    // 1 while the pointer is over the button in a window that is not inactive.
    static double glowTarget(const ControlEnvironment &environment, bool mouseOver);

    struct State
    {
        bool isDown = false;
        bool mouseOver = false;
        QPointF mouseOffset;
        double glowOpacity = 0; // as tweened now
    };
    struct Look
    {
        QFont font;
        QColor labelColor;
        double contentOpacity;
        double leadingPadding, trailingPadding, verticalPadding;
        DifferentlyRoundedRectangle shape;
        QColor fill;
        bool hasGlow;
        QPointF glowCentre; // in the frame
        QColor glowColor; // at the centre; clear at the rim
        double glowOpacity;
        bool operator==(const Look &) const = default;
    };
    static Look look(
        const ControlEnvironment &environment, RoundedCornerPosition position, const State &state);

    CustomRoundButtonStyle(platform::Animator &animator,
        std::optional<QString> systemImageName = std::nullopt,
        RoundedCornerPosition position = RoundedCornerPosition::all);
    ~CustomRoundButtonStyle() override;

    RoundedCornerPosition roundedCornerPosition() const { return m_position; }
    bool mouseOver() const { return m_mouseOver; }
    QPointF mouseOffset() const { return m_mouseOffset; }
    double glowOpacity() const;

    void attach(StyledButton &button) override;
    void detach(StyledButton &button) override;
    QSizeF frameSize(
        const StyledButton &button, const ControlEnvironment &environment) const override;
    void paint(QPainter &painter, const QRectF &frame, const StyledButton &button,
        const ControlEnvironment &environment) override;
    void environmentChanged(StyledButton &button, const ControlEnvironment &environment) override;
    void trackedMouseOverChanged(StyledButton &button, bool mouseOver) override;
    void trackedOffsetChanged(StyledButton &button, QPointF offset) override;

private:
    QSizeF contentSize(const StyledButton &button, const QFont &font) const;

    platform::Animator &m_animator;
    std::optional<QString> m_systemImageName;
    CatalogImage m_symbol;
    RoundedCornerPosition m_position;
    bool m_mouseOver = false;
    QPointF m_mouseOffset;
    std::unique_ptr<platform::AnimatedReal> m_glow;
};

// The glow both round styles draw: a white radial gradient in an 84-point circle centred at
// `centre`, screened onto what lies below, inside `mask`, at `opacity`.
void paintPointerGlow(QPainter &painter, const QPainterPath &mask, QPointF centre,
    const QColor &colour, double opacity);

} // namespace kestrin
