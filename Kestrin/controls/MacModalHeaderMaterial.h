#pragma once

#include "Kestrin/foundation/AppColorSchemePreference.h"
#include "Kestrin/windows/VisualEffectView.h"

namespace kestrin {

// The material behind a modal sheet's title and bottom bars: the header material, plain in the
// light scheme and lightened by the first level in any other.
struct MacModalHeaderMaterial
{
    static constexpr auto kMaterial = VisualEffectView::Material::headerView;

    static VisualEffectView::DepthStyle depthStyle(ColorScheme scheme);
    static VisualEffectView::DepthLevel depthLevel(ColorScheme scheme);

    static VisualEffectView *make(
        VisualEffectView::BlendingMode blendingMode, ColorScheme scheme, QWidget *parent);
    // Sets the depth for `scheme` in place, and the scheme the material is drawn in.
    static void apply(VisualEffectView &view, ColorScheme scheme);
};

} // namespace kestrin
