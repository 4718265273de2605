#pragma once

#include "platform/desktop/FontManager.h"

#include <array>
#include <optional>

struct _FcConfig;

namespace platform {

// Fonts as fontconfig sees them: the desktop's configuration, or a private one read from a
// configuration file (tests use one over known font files).
class FontconfigFontManager final : public FontManager
{
public:
    explicit FontconfigFontManager(const std::optional<QString> &configFile = std::nullopt);
    ~FontconfigFontManager() override;
    FontconfigFontManager(const FontconfigFontManager &) = delete;
    FontconfigFontManager &operator=(const FontconfigFontManager &) = delete;

    // False when the configuration file could not be read; every lookup then finds nothing.
    bool isValid() const { return m_config != nullptr; }

    std::optional<QList<QVariantList>> availableMembers(const QString &family) const override;
    std::optional<QFont> font(const QString &postScriptName, double size) const override;
    std::optional<QFont> font(
        const QString &family, int traits, int weight, double size) const override;
    std::optional<QFont> systemFont(double size, Weight weight, Design design) const override;
    QFont menuFont() const override;

    // fontconfig's named weights on the 0–15 scale; weights between take the nearest step
    // (the lighter one on a tie).
    struct WeightStep
    {
        double fontconfig;
        int scale;
    };
    static constexpr std::array<WeightStep, 10> kWeightSteps {{
        {0, 2}, // thin
        {40, 3}, // extralight
        {50, 4}, // light
        {75, 5}, // book
        {80, 5}, // regular
        {100, 6}, // medium
        {180, 8}, // demibold
        {200, 9}, // bold
        {205, 10}, // extrabold
        {210, 11}, // black
    }};
    static constexpr int scaleWeight(double fontconfigWeight)
    {
        int best = kWeightSteps[0].scale;
        double bestDistance = -1;
        for (const auto &step : kWeightSteps) {
            const double d = fontconfigWeight > step.fontconfig
                ? fontconfigWeight - step.fontconfig
                : step.fontconfig - fontconfigWeight;
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = step.scale;
            }
        }
        return best;
    }

    // The family a generic or alias name ("serif", "ui-rounded") resolves to.
    std::optional<QString> resolvedFamily(const QString &name) const;

private:
    _FcConfig *m_config = nullptr;
};

} // namespace platform
