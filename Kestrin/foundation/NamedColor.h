#pragma once

#include "Kestrin/foundation/ColorAppearance.h"

#include <QColor>
#include <QString>

#include <optional>

namespace kestrin {

// A colour defined in the library bundle ("Colors/colors.json") with values for the light and
// the dark appearance, and optionally for increased contrast.
struct ColorDefinition
{
    QColor light;
    QColor dark;
    std::optional<QColor> lightHighContrast;
    std::optional<QColor> darkHighContrast;

    QColor resolve(const ColorAppearance &appearance) const;
};

// The bundle's colour definitions, loaded once.
std::optional<ColorDefinition> colorDefinition(const QString &name);
QStringList colorDefinitionNames();

// Effects the platform applies to a control colour while it is pressed or under the pointer.
enum class SystemEffect { none = 0, pressed = 1, deepPressed = 2, rollover = 4 };
QColor applySystemEffect(const QColor &color, SystemEffect effect, bool dark);

// A colour resolved when it is painted, for the appearance of that moment: a named colour of
// the bundle, the desktop's accent, or a fixed colour.
class DynamicColor
{
public:
    enum class Kind { fixed, named, controlAccent, systemBlue };

    DynamicColor() = default; // clear
    static DynamicColor fixed(const QColor &color);
    static DynamicColor named(const QString &name, SystemEffect effect = SystemEffect::none);
    static DynamicColor controlAccent(SystemEffect effect = SystemEffect::none);
    static DynamicColor systemBlue(SystemEffect effect = SystemEffect::none);

    Kind kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    SystemEffect effect() const { return m_effect; }

    QColor resolve(const ColorAppearance &appearance) const;
    // For the appearance installed by the application.
    QColor resolve() const { return resolve(ColorAppearance::current()); }
    DynamicColor withOpacity(double opacity) const;

    bool operator==(const DynamicColor &) const = default;

private:
    Kind m_kind = Kind::fixed;
    QColor m_fixed = QColor(Qt::transparent);
    QString m_name;
    SystemEffect m_effect = SystemEffect::none;
    double m_opacity = 1.0;
};

} // namespace kestrin
