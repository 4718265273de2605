#pragma once

#include "engine/src/CursorSettings.h"

#include <QColor>

#include <array>

namespace lumaro {

class CursorModel;

// The momentary states the highlight draws: buttons held, magnifying, hidden, attention.
struct CursorFlags
{
    bool leftMouseDown = false;
    bool otherMouseDown = false;
    bool rightMouseDown = false;
    bool magnifying = false;
    bool cursorHidden = false;
    bool gainAttention = false;

    bool operator==(const CursorFlags &) const = default;
};

// The settings the highlight is drawn from, colours already resolved for the current appearance.
struct CursorStyle
{
    CircleShape shape = EnumTraits<CircleShape>::defaultValue;
    CircleLength length = EnumTraits<CircleLength>::defaultValue;
    CircleGlow glow = EnumTraits<CircleGlow>::defaultValue;
    CircleBorderWidth borderWidth = EnumTraits<CircleBorderWidth>::defaultValue;
    CircleStyle style = EnumTraits<CircleStyle>::defaultValue;
    ClickBehavior clickBehavior = EnumTraits<ClickBehavior>::defaultValue;
    bool clickUsesPerspective = true;
    MagnifierLength magnifierLength = EnumTraits<MagnifierLength>::defaultValue;
    // The primary colour, or the accent when the model says to use it.
    QColor primaryColor;
    QColor leftClickColor;
    QColor rightClickColor;
    bool leftClickColorEnabled = true;
    bool rightClickColorEnabled = true;

    // The model's settings now; the accent is read afresh.
    static CursorStyle fromModel(const CursorModel &model);
    bool operator==(const CursorStyle &) const = default;
};

enum class CornerCurve { circular, continuous };

// Per-width values: the edge line drawn along the outer side of the band.
struct BorderWidthDrawing
{
    CircleBorderWidth width;
    double edgeLineWidth;
};
inline constexpr std::array<BorderWidthDrawing, 5> kBorderWidthDrawing {{
    {CircleBorderWidth::thin, 2},
    {CircleBorderWidth::regular, 3},
    {CircleBorderWidth::medium, 4},
    {CircleBorderWidth::bold, 6},
    {CircleBorderWidth::heavy, 8},
}};
inline constexpr double kPressedWidthFactor = 1.4;
inline constexpr double kMagnifyingWidthFactor = 0.7;
inline constexpr double kAttentionWidthFactor = 0.7;

// Per-length scale of a click without perspective.
struct CircleLengthDrawing
{
    CircleLength length;
    double clickScale;
};
inline constexpr std::array<CircleLengthDrawing, 7> kCircleLengthDrawing {{
    {CircleLength::tiny, 0.84},
    {CircleLength::extraSmall, 0.76},
    {CircleLength::small, 0.68},
    {CircleLength::regular, 0.74},
    {CircleLength::medium, 0.8},
    {CircleLength::large, 0.86},
    {CircleLength::extraLarge, 0.92},
}};

inline constexpr double kBandOpacity = 0.23;
inline constexpr double kContinuousRadiusFactor = 0.4;
inline constexpr double kRhombusLensExtra = 24;
inline constexpr double kRhombusRotation = 45; // degrees
inline constexpr double kTiltAngle = 0.2617993877991494; // 15 degrees, radians
inline constexpr double kAttentionScale = 1.2;
inline constexpr double kAttentionBrightness = 0.5;
inline constexpr double kMagnifyingShadowRadius = 18;
inline constexpr double kMagnifyingGlowDivisor = 4;
inline constexpr double kDashFraction = 0.15; // of the outline width, dash and gap alike
inline constexpr double kDashPhaseFraction = 0.25;

double edgeLineWidth(CircleBorderWidth width);
double clickScale(CircleLength length);

// Everything the painter needs, derived once per change from the settings and the flags.
struct CursorDrawParams
{
    double lensLength = 0; // the lens shape's edge
    double lensImageFrame = 0; // the frame the lens image is placed in
    double length = 0; // the highlight's edge now
    double outlineWidth = 0;
    double cornerRadius = 0;
    CornerCurve cornerCurve = CornerCurve::circular;
    QColor color;
    double glowRadius = 0;
    double rotation = 0; // degrees
    double edgeLineWidth = 0;
    bool dashed = false;

    double attentionScale = 1;
    double brightness = 0;
    double opacity = 1;
    double leftTilt = 0; // radians, anchored at the trailing edge
    double rightTilt = 0; // radians, anchored at the leading edge
    double clickScale = 1;
    double shadowOpacity = 0; // the black shadow under the edge line while magnifying
    double glowOpacity = 0; // the coloured glow of the edge line
    bool showsPermissionBadge = false;
    double capturedEdge = 0; // the overlay's square edge

    bool operator==(const CursorDrawParams &) const = default;
};

// The pure derivation. `captureAllowed` is the screen-capture pre-flight answer; the preview
// never shows the permission badge.
CursorDrawParams deriveDrawParams(
    const CursorStyle &style, const CursorFlags &flags, bool isPreview, bool captureAllowed);

} // namespace lumaro
