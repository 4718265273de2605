#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QVariantList>

#include <array>
#include <optional>
#include <utility>

namespace platform {

// The desktop's font faces. Weights are on a 0–15 scale (5 regular, 9 bold); traits are a bit
// mask (kItalic, kBold, …). Sizes are logical pixels.
class FontManager
{
public:
    enum class Design { system, serif, rounded };
    enum class Weight { light, regular, semibold, bold, heavy };

    static constexpr int kItalicTrait = 1;
    static constexpr int kBoldTrait = 2;
    static constexpr int kExpandedTrait = 32;
    static constexpr int kCondensedTrait = 64;
    static constexpr int kFixedPitchTrait = 1024;

    static constexpr std::array<std::pair<Weight, int>, 5> kQtWeights {{
        {Weight::light, 300},
        {Weight::regular, 400},
        {Weight::semibold, 600},
        {Weight::bold, 700},
        {Weight::heavy, 800},
    }};
    static constexpr int qtWeight(Weight weight)
    {
        for (const auto &[w, qt] : kQtWeights)
            if (w == weight)
                return qt;
        return 400;
    }

    virtual ~FontManager() = default;

    // The faces of a family, each as [PostScript name, style name, weight, traits]; nothing for
    // a family the desktop does not have.
    virtual std::optional<QList<QVariantList>> availableMembers(const QString &family) const = 0;
    // The face with that PostScript name; any other name gives the desktop's substitute for it.
    virtual std::optional<QFont> font(const QString &postScriptName, double size) const = 0;
    // The family's face with at least `traits` whose weight is nearest `weight`.
    virtual std::optional<QFont> font(
        const QString &family, int traits, int weight, double size) const = 0;
    // The desktop's font of a design; nothing when the desktop has no font of that design.
    virtual std::optional<QFont> systemFont(double size, Weight weight, Design design) const = 0;
    virtual QFont menuFont() const = 0;
};

} // namespace platform
