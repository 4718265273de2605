/*
 * Paints a material background as a flat colour from a fixed table, with a depth tint blended over
 * it. Darkness comes from the appearance forced at construction, then the value a host passes in,
 * then the desktop's current appearance. updateOpaque() has to run again whenever the material or
 * the darkness can change. paintEvent() fills once with the pre-blended colour when the material
 * is opaque, and twice otherwise.
 */
#include "Kestrin/windows/VisualEffectView.h"

#include "Kestrin/foundation/ColorAppearance.h"

#include <QEvent>
#include <QPainter>

namespace kestrin {

namespace {

struct MaterialColors
{
    VisualEffectView::Material material;
    QRgb light;
    QRgb dark;
};

// Flat stand-ins for the blurred materials: the colours the materials settle on over a plain
// desktop, opaque so that text on them stays legible.
constexpr MaterialColors kMaterials[] = {
    {VisualEffectView::Material::titlebar, 0xffe8e6e8, 0xff2c2b2e},
    {VisualEffectView::Material::selection, 0xffb3d7ff, 0xff3f638b},
    {VisualEffectView::Material::menu, 0xfff0eff0, 0xff2a292c},
    {VisualEffectView::Material::popover, 0xfff4f3f4, 0xff2f2e31},
    {VisualEffectView::Material::sidebar, 0xffe6e4e6, 0xff29282b},
    {VisualEffectView::Material::headerView, 0xfff6f6f6, 0xff242326},
    {VisualEffectView::Material::sheet, 0xfff2f1f2, 0xff2d2c2f},
    {VisualEffectView::Material::windowBackground, 0xffececec, 0xff323232},
    {VisualEffectView::Material::hudWindow, 0xffdcdcdc, 0xff1e1e1f},
    {VisualEffectView::Material::fullScreenUI, 0xffe9e8e9, 0xff262528},
    {VisualEffectView::Material::toolTip, 0xfff5f5f5, 0xff353437},
    {VisualEffectView::Material::contentBackground, 0xffffffff, 0xff1e1e1e},
    {VisualEffectView::Material::underWindowBackground, 0xffdedddf, 0xff1c1b1e},
    {VisualEffectView::Material::underPageBackground, 0xffd9d8da, 0xff282729},
};

// The comparison is case-sensitive, so "Dark", like an absent name, gives no forced value and the
// view inherits its appearance.
std::optional<bool> darkForAppearance(const std::optional<QString> &name)
{
    if (!name)
        return std::nullopt;
    if (*name == QLatin1String("light") || *name == QLatin1String("vibrantLight"))
        return false;
    if (*name == QLatin1String("dark") || *name == QLatin1String("vibrantDark"))
        return true;
    return std::nullopt;
}

} // namespace

// Linear scan; every level has a row, so the 0.0 fallback is reached only for a value outside the
// enum.
double VisualEffectView::rawValue(DepthLevel level)
{
    for (const auto &e : kDepthLevels) {
        if (e.level == level)
            return e.rawValue;
    }
    return 0.0;
}

// Exact double comparison: a literal 0.3 finds tertiary3, but a computed 0.1 + 0.2 matches no row
// and yields none.
std::optional<VisualEffectView::DepthLevel> VisualEffectView::depthLevelFromRaw(double raw)
{
    for (const auto &e : kDepthLevels) {
        if (e.rawValue == raw)
            return e.level;
    }
    return std::nullopt;
}

// For example, secondary2 gives black at alpha 0.2 with darken and white at alpha 0.15 with
// lighten.
QColor VisualEffectView::tintColor(DepthStyle style, DepthLevel level)
{
    const double raw = rawValue(level);
    switch (style) {
    case DepthStyle::neutral:
        return QColor(Qt::transparent);
    case DepthStyle::darken:
        return QColor::fromRgbF(0, 0, 0, float(raw));
    case DepthStyle::lighten:
        return QColor::fromRgbF(1, 1, 1, float(raw * 0.75));
    }
    return QColor(Qt::transparent);
}

QColor VisualEffectView::materialColor(Material material, bool dark)
{
    for (const auto &m : kMaterials) {
        if (m.material == material)
            return QColor::fromRgba(dark ? m.dark : m.light);
    }
    return QColor(Qt::transparent);
}

// An absent state becomes followsWindowActiveState. Opacity is decided here so it is already right
// at the first paint.
VisualEffectView::VisualEffectView(BlendingMode blendingMode, Material material,
    const std::optional<QString> &appearance, const std::optional<State> &state,
    DepthStyle depthStyle, DepthLevel depthLevel, QWidget *parent)
    : QWidget(parent), m_blendingMode(blendingMode), m_material(material),
      m_forcedDark(darkForAppearance(appearance)),
      m_state(state.value_or(State::followsWindowActiveState)), m_depthStyle(depthStyle),
      m_depthLevel(depthLevel)
{
    updateOpaque();
}

bool VisualEffectView::isDark() const
{
    return m_forcedDark.value_or(m_inheritedDark.value_or(ColorAppearance::current().dark));
}

void VisualEffectView::updateOpaque()
{
    // Only a fully opaque colour sets the attribute. setDepth() need not call this, because the
    // tint never changes the alpha painted on the opaque path.
    setAttribute(Qt::WA_OpaquePaintEvent, materialColor(m_material, isDark()).alpha() == 255);
}

void VisualEffectView::setMaterial(Material material)
{
    if (m_material == material)
        return;
    m_material = material;
    updateOpaque();
    update();
}

void VisualEffectView::setDepth(DepthStyle depthStyle, DepthLevel depthLevel)
{
    if (m_depthStyle == depthStyle && m_depthLevel == depthLevel)
        return;
    m_depthStyle = depthStyle;
    m_depthLevel = depthLevel;
    update();
}

void VisualEffectView::setInheritedDark(std::optional<bool> dark)
{
    if (m_inheritedDark == dark)
        return;
    m_inheritedDark = dark;
    updateOpaque();
    update();
}

// A theme change can flip the darkness of a view that has neither a forced nor an inherited value,
// so opacity and the picture are refreshed.
void VisualEffectView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ThemeChange) {
        updateOpaque();
        update();
    }
    QWidget::changeEvent(event);
}

QColor VisualEffectView::backgroundColor(bool dark) const
{
    // A forced appearance overrides the requested one. Each channel mixes as base·(1−a) + tint·a
    // and keeps the material's alpha. A base channel of 0.8 under darken at quinary5 (a = 0.5,
    // tint 0) becomes 0.4, and a neutral tint (a = 0) leaves the base unchanged.
    const QColor base = materialColor(m_material, m_forcedDark.value_or(dark));
    const QColor t = tint();
    const double a = t.alphaF();
    return QColor::fromRgbF(float(base.redF() * (1 - a) + t.redF() * a),
        float(base.greenF() * (1 - a) + t.greenF() * a),
        float(base.blueF() * (1 - a) + t.blueF() * a), base.alphaF());
}

void VisualEffectView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool dark = isDark();
    const QColor material = materialColor(m_material, dark);
    if (material.alpha() == 255) {
        // The tint blended over an opaque material once: one fill instead of two.
        painter.fillRect(rect(), backgroundColor(dark));
        return;
    }
    // For a translucent material the tint is a second fill, composited by the painter over the
    // first.
    painter.fillRect(rect(), material);
    painter.fillRect(rect(), tint());
}

} // namespace kestrin
