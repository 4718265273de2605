/*
 * Turns the highlight's settings and momentary states into the values the painter draws with.
 * CursorStyle::fromModel copies the model's settings and resolves their colours. deriveDrawParams
 * then combines that style with the flags, reading no other state, so equal inputs give equal
 * parameters. Two helpers look up per-setting values in the header's tables, each with a fallback.
 */
#include "engine/src/CursorDrawParams.h"

#include "engine/src/Model.h"

#include "Kestrin/foundation/Color.h"

#include <cmath>

namespace lumaro {

double edgeLineWidth(CircleBorderWidth width)
{
    // Searches the five rows in order. A width missing from the table gets the first row's value,
    // 2.
    for (const auto &row : kBorderWidthDrawing)
        if (row.width == width)
            return row.edgeLineWidth;
    return kBorderWidthDrawing.front().edgeLineWidth;
}

double clickScale(CircleLength length)
{
    // A length missing from the table gets 1.0, which leaves the click unscaled.
    for (const auto &row : kCircleLengthDrawing)
        if (row.length == length)
            return row.clickScale;
    return 1.0;
}

CursorStyle CursorStyle::fromModel(const CursorModel &model)
{
    CursorStyle style;
    style.shape = model.circleShape();
    style.length = model.circleLength();
    style.glow = model.circleGlow();
    style.borderWidth = model.circleBorderWidth();
    style.style = model.circleStyle();
    style.clickBehavior = model.clickBehavior();
    style.clickUsesPerspective = model.clickUsesPerspective();
    style.magnifierLength = model.magnifierLength();
    // Colours are resolved at each call, so a change of accent or appearance shows on the next
    // derivation.
    style.primaryColor = model.primaryCursorColorUsesAccent()
        ? kestrin::Color::controlAccent().resolve()
        : model.primaryCursorColor().resolve();
    style.leftClickColor = model.leftClickCursorColor().resolve();
    style.rightClickColor = model.rightClickCursorColor().resolve();
    style.leftClickColorEnabled = model.leftClickCursorColorEnabled();
    style.rightClickColorEnabled = model.rightClickCursorColorEnabled();
    return style;
}

CursorDrawParams deriveDrawParams(
    const CursorStyle &style, const CursorFlags &flags, bool isPreview, bool captureAllowed)
{
    CursorDrawParams p;
    // Shown clicks decide three things below: whether a held button widens the outline, whether a
    // click tilts, and whether it scales.
    const bool clicksShown = style.clickBehavior != ClickBehavior::none;
    const bool anyButton = flags.leftMouseDown || flags.otherMouseDown || flags.rightMouseDown;

    p.lensLength = rawValue(style.magnifierLength);
    p.lensImageFrame = p.lensLength + (style.shape == CircleShape::rhombus ? kRhombusLensExtra : 0);
    // While magnifying, the highlight takes the lens's size instead of its own length.
    p.length = flags.magnifying ? p.lensLength : rawValue(style.length);

    const double rawWidth = rawValue(style.borderWidth);
    // A held button beats magnifying, which beats attention. From a raw width of 10, a press gives
    // 14, magnifying gives 7, attention gives 7 and none of them gives 10.
    if (clicksShown && anyButton)
        p.outlineWidth = rawWidth * kPressedWidthFactor;
    else if (flags.magnifying)
        p.outlineWidth = rawWidth * kMagnifyingWidthFactor;
    else
        p.outlineWidth = rawWidth * (flags.gainAttention ? kAttentionWidthFactor : 1.0);

    // For a length of 50, a circle gets radius 25, a squircle or rhombus round(50 × 0.4) = 20, and
    // a square 0.
    switch (style.shape) {
    case CircleShape::square:
        p.cornerRadius = 0;
        break;
    case CircleShape::circle:
        p.cornerRadius = p.length / 2;
        break;
    case CircleShape::squircle:
    case CircleShape::rhombus:
        p.cornerRadius = std::round(p.length * kContinuousRadiusFactor);
        break;
    }
    const bool plainShape
        = style.shape == CircleShape::square || style.shape == CircleShape::circle;
    // Dashed outlines always use circular corners; only an undashed squircle or rhombus gets
    // continuous ones.
    p.cornerCurve = plainShape || style.style == CircleStyle::dashed ? CornerCurve::circular
                                                                     : CornerCurve::continuous;
    p.dashed = style.style == CircleStyle::dashed;

    p.color = style.primaryColor;
    // With both buttons held and both click colours enabled, right wins, since it is assigned
    // last.
    if (style.leftClickColorEnabled && flags.leftMouseDown)
        p.color = style.leftClickColor;
    if (style.rightClickColorEnabled && flags.rightMouseDown)
        p.color = style.rightClickColor;

    const double glow = rawValue(style.glow);
    // Magnifying cuts the glow radius to a quarter; the glow's opacity is 0 only when the glow
    // setting is none.
    p.glowRadius = flags.magnifying ? glow / kMagnifyingGlowDivisor : glow;
    p.glowOpacity = style.glow == CircleGlow::none ? 0 : 1;
    p.shadowOpacity = flags.magnifying ? 1 : 0;
    p.rotation = style.shape == CircleShape::rhombus ? kRhombusRotation : 0;
    p.edgeLineWidth = edgeLineWidth(style.borderWidth);

    p.attentionScale = flags.gainAttention ? kAttentionScale : 1.0;
    p.brightness = flags.gainAttention ? kAttentionBrightness : 0.0;
    p.opacity = flags.cursorHidden ? 0.0 : 1.0;
    const bool tilts = clicksShown && style.clickUsesPerspective;
    // With perspective, left and right tilt in opposite directions, and both apply when both
    // buttons are held.
    p.leftTilt = tilts && flags.leftMouseDown ? -kTiltAngle : 0.0;
    p.rightTilt = tilts && flags.rightMouseDown ? kTiltAngle : 0.0;
    const bool scales = clicksShown && !style.clickUsesPerspective;
    // Scaling replaces tilting when perspective is off. The other button neither tilts nor scales,
    // though it does widen the outline above.
    p.clickScale = (flags.leftMouseDown || flags.rightMouseDown) && scales
        ? lumaro::clickScale(style.length)
        : 1.0;
    // The badge shows only while magnifying, outside the preview, and when screen capture is not
    // allowed.
    p.showsPermissionBadge = flags.magnifying && !isPreview && !captureAllowed;
    p.capturedEdge = roundedCapturedEdge(style.magnifierLength);
    return p;
}

} // namespace lumaro
