#pragma once

#include "Kestrin/controls/ControlView.h"
#include "Kestrin/windows/VisualEffectView.h"

namespace kestrin {

// The background of a settings list's header or footer bar: the header material, darkened by
// black at 0.3 in the dark scheme.
class MacSettingsListHeaderFooterBackground final : public ControlView
{
    Q_OBJECT
public:
    static constexpr auto kMaterial = VisualEffectView::Material::headerView;
    static constexpr double kDarkVeilOpacity = 0.3;

    explicit MacSettingsListHeaderFooterBackground(QWidget *parent = nullptr);

    // What lies over the material: clear in the light scheme.
    static QColor veil(ColorScheme scheme);
    static void paint(QPainter &painter, const QRectF &rect, ColorScheme scheme);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kestrin
