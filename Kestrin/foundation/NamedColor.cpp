/*
 * Loads the bundle's colour catalogue from Colors/colors.json and resolves colours for an
 * appearance. catalog() keeps one parsed copy behind a mutex and reloads it whenever
 * libraryResourcesGeneration() changes; colorDefinition and colorDefinitionNames read through it.
 * DynamicColor stores only a kind, a name or a fixed value, an effect and an opacity. resolve
 * picks the base colour for the kind, then shifts it for the effect, and last scales its alpha by
 * the opacity.
 */
#include "Kestrin/foundation/NamedColor.h"

#include "Kestrin/foundation/LibraryResources.h"

#include "platform/desktop/DesktopSettingsProvider.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

namespace kestrin {

namespace {

// Accepts "#RRGGBB" or "#RRGGBBAA" in hex. "#ff8000" gives red 255, green 128, blue 0 and full
// alpha; "#fff", "ff8000" or a JSON number give nothing.
std::optional<QColor> parseColor(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    QString text = value.toString().trimmed();
    if (!text.startsWith(QLatin1Char('#')))
        return std::nullopt;
    text.remove(0, 1);
    bool ok = false;
    // Eight hex digits fill exactly 32 bits, so they fit. Any non-hex character leaves ok false.
    const quint32 v = text.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    if (text.size() == 6)
        return QColor::fromRgb((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff);
    if (text.size() == 8)
        return QColor::fromRgb((v >> 24) & 0xff, (v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff);
    return std::nullopt;
}

struct Catalog
{
    QHash<QString, ColorDefinition> definitions;
};

const Catalog &catalog()
{
    static QMutex mutex;
    static std::optional<Catalog> loaded;
    static int loadedGeneration = -1;
    QMutexLocker lock(&mutex);
    // Colours are resolved on every paint: read the file once per bundle.
    const int generation = libraryResourcesGeneration();
    // The cached copy is used while the bundle generation is unchanged; a new generation makes the
    // next lookup reparse the file.
    if (loaded && loadedGeneration == generation)
        return *loaded;
    const QString path = libraryResources().resourcePath(QStringLiteral("Colors/colors.json"));
    Catalog result;
    QFile file(path);
    // An empty path or an unreadable file leaves an empty catalogue. It is still cached for this
    // generation, so every named colour then resolves to transparent until the generation changes.
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
        // Malformed JSON or a root that is not an object gives an empty object, and so no entries.
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = root.begin(); it != root.end(); ++it) {
            const QJsonObject entry = it.value().toObject();
            const auto light = parseColor(entry.value(QStringLiteral("light")));
            // An entry without a valid light colour is skipped entirely. Dark falls back to light,
            // while a missing high-contrast value stays empty and resolve uses the normal pair
            // instead.
            if (!light)
                continue;
            ColorDefinition def;
            def.light = *light;
            def.dark = parseColor(entry.value(QStringLiteral("dark"))).value_or(*light);
            def.lightHighContrast = parseColor(entry.value(QStringLiteral("lightHighContrast")));
            def.darkHighContrast = parseColor(entry.value(QStringLiteral("darkHighContrast")));
            result.definitions.insert(it.key(), def);
        }
    }
    loaded = std::move(result);
    loadedGeneration = generation;
    return *loaded;
}

// A linear blend on each channel that keeps a's alpha. With t = 0.15, a grey of 0.5 moving towards
// black becomes 0.425.
QColor mix(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
        float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), a.alphaF());
}

} // namespace

QColor ColorDefinition::resolve(const ColorAppearance &appearance) const
{
    // A high-contrast value is used only when one exists for the current light or dark side;
    // otherwise the normal value for that side is used.
    if (appearance.increasedContrast) {
        if (appearance.dark && darkHighContrast)
            return *darkHighContrast;
        if (!appearance.dark && lightHighContrast)
            return *lightHighContrast;
    }
    return appearance.dark ? dark : light;
}

std::optional<ColorDefinition> colorDefinition(const QString &name)
{
    const auto &defs = catalog().definitions;
    const auto it = defs.constFind(name);
    if (it == defs.constEnd())
        return std::nullopt;
    return *it;
}

QStringList colorDefinitionNames()
{
    return catalog().definitions.keys();
}

QColor applySystemEffect(const QColor &color, SystemEffect effect, bool dark)
{
    // Rollover only hints at the pointer, so it mixes in half as much as a press.
    const double amount = effect == SystemEffect::rollover ? 0.075
        : effect == SystemEffect::pressed                  ? 0.15
        : effect == SystemEffect::deepPressed              ? 0.3
                                                           : 0.0;
    // Any other value, including none or a combined cast such as 3, leaves the colour unchanged.
    if (amount == 0.0)
        return color;
    // The dark appearance moves towards white and the light one towards black, so a pressed colour
    // in dark mode goes 15% of the way to white.
    return mix(color, dark ? QColor(Qt::white) : QColor(Qt::black), amount);
}

DynamicColor DynamicColor::fixed(const QColor &color)
{
    DynamicColor c;
    c.m_fixed = color;
    return c;
}

DynamicColor DynamicColor::named(const QString &name, SystemEffect effect)
{
    DynamicColor c;
    c.m_kind = Kind::named;
    c.m_name = name;
    c.m_effect = effect;
    return c;
}

DynamicColor DynamicColor::controlAccent(SystemEffect effect)
{
    DynamicColor c;
    c.m_kind = Kind::controlAccent;
    c.m_effect = effect;
    return c;
}

DynamicColor DynamicColor::systemBlue(SystemEffect effect)
{
    // Looked up as the named colour systemBlueColor through the catalogue like any name. Only the
    // kind differs, so equality tells a systemBlue colour from a plain named one.
    DynamicColor c = named(QStringLiteral("systemBlueColor"), effect);
    c.m_kind = Kind::systemBlue;
    return c;
}

DynamicColor DynamicColor::withOpacity(double opacity) const
{
    DynamicColor c = *this;
    // Opacities multiply: 0.5 applied to a colour already at 0.5 gives 0.25. The argument is
    // clamped to 0..1 first, so 2 keeps the current opacity.
    c.m_opacity = std::clamp(opacity, 0.0, 1.0) * m_opacity;
    return c;
}

QColor DynamicColor::resolve(const ColorAppearance &appearance) const
{
    QColor color;
    switch (m_kind) {
    case Kind::fixed:
        color = m_fixed;
        break;
    case Kind::named:
    case Kind::systemBlue: {
        // A name the catalogue lacks paints nothing, as a missing asset colour would.
        const auto def = colorDefinition(m_name);
        color = def ? def->resolve(appearance) : QColor(Qt::transparent);
        break;
    }
    case Kind::controlAccent: {
        // Read afresh at every paint: -1 (graphite) means system blue.
        const QVariant accent = appearance.globalValue(
            QLatin1String(platform::DesktopSettingsProvider::kAccentColorKey));
        const int type = accent.typeId();
        // The accent setting may arrive as an int or a long long. Only an integer -1 counts; a
        // string "-1" does not.
        if ((type == QMetaType::LongLong || type == QMetaType::Int) && accent.toLongLong() == -1) {
            const auto blue = colorDefinition(QStringLiteral("systemBlueColor"));
            color = blue ? blue->resolve(appearance) : QColor(Qt::transparent);
            break;
        }
        const QVariant desktop = appearance.globalValue(
            QLatin1String(platform::DesktopSettingsProvider::kDesktopAccentColorKey));
        // Any other accent falls back to the desktop's colour string, which must be a QString that
        // QColor can parse, such as "#3584e4". Failing that, the bundle's AccentColor is used, and
        // transparent when that is missing too.
        const QColor fromDesktop(desktop.toString());
        if (desktop.typeId() == QMetaType::QString && fromDesktop.isValid()) {
            color = fromDesktop;
        } else {
            const auto def = colorDefinition(QStringLiteral("AccentColor"));
            color = def ? def->resolve(appearance) : QColor(Qt::transparent);
        }
        break;
    }
    }
    color = applySystemEffect(color, m_effect, appearance.dark);
    // Opacity is applied after the effect, so a pressed, half-transparent colour has half the
    // alpha of the pressed colour. At 1.0 the alpha is left as it is.
    if (m_opacity < 1.0)
        color.setAlphaF(float(color.alphaF() * m_opacity));
    return color;
}

} // namespace kestrin
