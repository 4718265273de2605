/*
 * Maps a colour scheme to the header material's depth: light gives neutral style and level, any
 * other scheme gives lighten at primary1. make builds a new view with that depth, and apply
 * updates an existing one, so a bar calls make once and apply on each environment change.
 */
#include "Kestrin/controls/MacModalHeaderMaterial.h"

namespace kestrin {

VisualEffectView::DepthStyle MacModalHeaderMaterial::depthStyle(ColorScheme scheme)
{
    return scheme == ColorScheme::light ? VisualEffectView::DepthStyle::neutral
                                        : VisualEffectView::DepthStyle::lighten;
}

VisualEffectView::DepthLevel MacModalHeaderMaterial::depthLevel(ColorScheme scheme)
{
    return scheme == ColorScheme::light ? VisualEffectView::DepthLevel::neutral
                                        : VisualEffectView::DepthLevel::primary1;
}

VisualEffectView *MacModalHeaderMaterial::make(
    VisualEffectView::BlendingMode blendingMode, ColorScheme scheme, QWidget *parent)
{
    auto *view = new VisualEffectView(blendingMode, kMaterial, std::nullopt, std::nullopt,
        depthStyle(scheme), depthLevel(scheme), parent);
    view->setObjectName(QStringLiteral("material"));
    // Only the dark scheme sets the dark flag, so another non-light scheme gets the lighten depth
    // without it.
    view->setInheritedDark(scheme == ColorScheme::dark);
    return view;
}

void MacModalHeaderMaterial::apply(VisualEffectView &view, ColorScheme scheme)
{
    view.setDepth(depthStyle(scheme), depthLevel(scheme));
    view.setInheritedDark(scheme == ColorScheme::dark);
}

} // namespace kestrin
