#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>
#include <string_view>

namespace kestrin {

// The library's material background. There is no blur behind windows here, so each material is
// a flat colour for the light or dark appearance, with the optional tint that darkens or
// lightens it by one of nine steps. It paints with the appearance of the moment, so it follows
// the desktop; an owner whose choice of material depends on the appearance changes it in place.
class VisualEffectView final : public QWidget
{
    Q_OBJECT
public:
    enum class BlendingMode { behindWindow, withinWindow };
    enum class Material {
        titlebar,
        selection,
        menu,
        popover,
        sidebar,
        headerView,
        sheet,
        windowBackground,
        hudWindow,
        fullScreenUI,
        toolTip,
        contentBackground,
        underWindowBackground,
        underPageBackground,
    };
    // followsWindowActiveState is the platform's first state value (0).
    enum class State { followsWindowActiveState, active, inactive };
    enum class DepthStyle { neutral, darken, lighten };
    enum class DepthLevel {
        neutral,
        primary1,
        secondary2,
        tertiary3,
        quaternary4,
        quinary5,
        senary6,
        septenary7,
        octonary8,
        nonary9,
    };

    struct DepthLevelEntry
    {
        DepthLevel level;
        double rawValue;
    };
    static constexpr std::array<DepthLevelEntry, 10> kDepthLevels {{
        {DepthLevel::neutral, 0.0},
        {DepthLevel::primary1, 0.1},
        {DepthLevel::secondary2, 0.2},
        {DepthLevel::tertiary3, 0.3},
        {DepthLevel::quaternary4, 0.4},
        {DepthLevel::quinary5, 0.5},
        {DepthLevel::senary6, 0.6},
        {DepthLevel::septenary7, 0.7},
        {DepthLevel::octonary8, 0.8},
        {DepthLevel::nonary9, 0.9},
    }};
    static double rawValue(DepthLevel level);
    // Exactly one of the ten raw values; anything else is no level.
    static std::optional<DepthLevel> depthLevelFromRaw(double rawValue);

    // Black at the level's raw value for darken, white at three quarters of it for lighten,
    // clear for the neutral style or level.
    static QColor tintColor(DepthStyle style, DepthLevel level);
    // The flat colour standing in for a material.
    static QColor materialColor(Material material, bool dark);

    // Appearance names: "light", "dark" (and their "vibrant" forms); an unknown name leaves
    // the appearance inherited.
    VisualEffectView(BlendingMode blendingMode, Material material,
        const std::optional<QString> &appearance, const std::optional<State> &state,
        DepthStyle depthStyle, DepthLevel depthLevel, QWidget *parent = nullptr);

    BlendingMode blendingMode() const { return m_blendingMode; }
    Material material() const { return m_material; }
    std::optional<bool> forcedDark() const { return m_forcedDark; }
    State state() const { return m_state; }
    DepthStyle depthStyle() const { return m_depthStyle; }
    DepthLevel depthLevel() const { return m_depthLevel; }

    void setMaterial(Material material);
    void setDepth(DepthStyle depthStyle, DepthLevel depthLevel);
    // The appearance around a view that has none of its own: a host showing a colour scheme
    // other than the desktop's hands it here; none follows the desktop.
    void setInheritedDark(std::optional<bool> dark);
    std::optional<bool> inheritedDark() const { return m_inheritedDark; }

    // What the view paints for an appearance: the material, then the tint over it.
    QColor backgroundColor(bool dark) const;
    QColor tint() const { return tintColor(m_depthStyle, m_depthLevel); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool isDark() const;
    // An opaque material hides whatever lies under the view, so the toolkit need not paint it.
    void updateOpaque();
    const BlendingMode m_blendingMode;
    Material m_material;
    const std::optional<bool> m_forcedDark;
    const State m_state;
    DepthStyle m_depthStyle;
    DepthLevel m_depthLevel;
    std::optional<bool> m_inheritedDark;
};

} // namespace kestrin
