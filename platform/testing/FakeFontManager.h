/*
 * Font manager for tests. Family members come from the families table, and fonts looked up by name
 * are made with the requested name as their family. System fonts use a fixed fake family for each
 * design unless that design is in unavailableDesigns. Every returned font passes through sized,
 * which applies the requested size as a pixel size.
 */
#pragma once

#include "platform/desktop/FontManager.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace platform::testing {

// Fonts from tables a test fills in. Faces come back as fonts whose family is the name asked
// for, so a test can see what was looked up.
class FakeFontManager final : public FontManager
{
public:
    QHash<QString, QList<QVariantList>> families;
    QSet<Design> unavailableDesigns;
    QFont menu {QStringLiteral("Fake Menu")};

    static QString designFamily(Design design)
    {
        switch (design) {
        case Design::serif:
            return QStringLiteral("Fake Serif");
        case Design::rounded:
            return QStringLiteral("Fake Rounded");
        case Design::system:
            break;
        }
        return QStringLiteral("Fake System");
    }

    std::optional<QList<QVariantList>> availableMembers(const QString &family) const override
    {
        const auto it = families.constFind(family);
        if (it == families.constEnd())
            return std::nullopt;
        return *it;
    }
    std::optional<QFont> font(const QString &postScriptName, double size) const override
    {
        return sized(QFont(postScriptName), size);
    }
    std::optional<QFont> font(
        const QString &family, int traits, int weight, double size) const override
    {
        // Lookups with traits fail for families missing from the table, although the overload that
        // takes only a name never fails.
        if (!families.contains(family))
            return std::nullopt;
        QFont f(family);
        // The weight is multiplied by 60 and clamped to Qt's range of 1 to 1000: weight 5 gives
        // 300, weight 20 gives 1200, clamped to 1000, and 0 or less gives 1.
        f.setWeight(QFont::Weight(std::clamp(weight * 60, 1, 1000)));
        f.setItalic((traits & kItalicTrait) != 0);
        return sized(f, size);
    }
    std::optional<QFont> systemFont(double size, Weight weight, Design design) const override
    {
        if (unavailableDesigns.contains(design))
            return std::nullopt;
        QFont f(designFamily(design));
        f.setWeight(QFont::Weight(qtWeight(weight)));
        return sized(f, size);
    }
    QFont menuFont() const override { return menu; }

private:
    static QFont sized(QFont f, double size)
    {
        // Sizes below 1, NaN or infinity leave the font's default size; other sizes are capped at
        // 4096 and rounded, so 12.5 gives 13 pixels.
        if (std::isfinite(size) && size >= 1)
            f.setPixelSize(int(std::lround(std::min(size, 4096.0))));
        return f;
    }
};

} // namespace platform::testing
