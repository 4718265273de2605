/*
 * Reads font faces through fontconfig and turns them into Qt fonts. familyFaces lists a family's
 * faces and match asks fontconfig for its best substitute for one property; both go through
 * faceOf, which reads a pattern's name, style, weight, slant, width and spacing and derives the
 * 0–15 weight and the trait mask. qtFont then maps a Face onto QFont settings. The manager holds
 * one FcConfig, null when a private configuration file failed to load; familyFaces and match
 * return nothing for a null config, so every lookup then finds nothing.
 */
#include "platform/desktop/FontconfigFontManager.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <set>

namespace platform {

namespace {

// Defaults are fontconfig's regular, roman, normal-width and proportional values, which faceOf
// keeps when a pattern lacks the property; weight 5 is regular on the 0–15 scale.
struct Face
{
    QString postScriptName;
    QString style;
    QString family;
    double fcWeight = FC_WEIGHT_REGULAR;
    double slant = FC_SLANT_ROMAN;
    double width = FC_WIDTH_NORMAL;
    int spacing = FC_PROPORTIONAL;
    int weight = 5;
    int traits = 0;
};

// Only the first value is read. Integers widen to double, and a non-finite double counts as
// absent, so the caller's default applies.
std::optional<double> number(FcPattern *pattern, const char *object)
{
    FcValue value;
    if (FcPatternGet(pattern, object, 0, &value) != FcResultMatch)
        return std::nullopt;
    switch (value.type) {
    case FcTypeInteger:
        return double(value.u.i);
    case FcTypeDouble:
        return std::isfinite(value.u.d) ? std::optional(value.u.d) : std::nullopt;
    default:
        return std::nullopt; // a range: a variable font's axis, not a face
    }
}

// The English name where the font gives names in several languages, else the first.
std::optional<QString> text(FcPattern *pattern, const char *object, const char *langObject)
{
    // Stays 0 when no language entry is "en".
    int chosen = 0;
    FcChar8 *lang = nullptr;
    for (int i = 0; FcPatternGetString(pattern, langObject, i, &lang) == FcResultMatch; ++i) {
        if (qstrcmp(reinterpret_cast<const char *>(lang), "en") == 0) {
            chosen = i;
            break;
        }
    }
    FcChar8 *value = nullptr;
    // Tries the English index first, then index 0, so a pattern with fewer names than languages
    // still yields a name.
    if (FcPatternGetString(pattern, object, chosen, &value) != FcResultMatch
        && FcPatternGetString(pattern, object, 0, &value) != FcResultMatch)
        return std::nullopt;
    return QString::fromUtf8(reinterpret_cast<const char *>(value));
}

std::optional<Face> faceOf(FcPattern *pattern)
{
    // A variable font yields no face, so it is neither listed nor returned by a match.
    FcBool variable = FcFalse;
    if (FcPatternGetBool(pattern, FC_VARIABLE, 0, &variable) == FcResultMatch && variable)
        return std::nullopt;
    Face face;
    FcChar8 *ps = nullptr;
    // A face without a PostScript name is dropped, since that name identifies it in
    // availableMembers and in duplicate removal.
    if (FcPatternGetString(pattern, FC_POSTSCRIPT_NAME, 0, &ps) != FcResultMatch)
        return std::nullopt;
    face.postScriptName = QString::fromUtf8(reinterpret_cast<const char *>(ps));
    face.style = text(pattern, FC_STYLE, FC_STYLELANG).value_or(QString());
    face.family = text(pattern, FC_FAMILY, FC_FAMILYLANG).value_or(QString());
    face.fcWeight = number(pattern, FC_WEIGHT).value_or(FC_WEIGHT_REGULAR);
    face.slant = number(pattern, FC_SLANT).value_or(FC_SLANT_ROMAN);
    face.width = number(pattern, FC_WIDTH).value_or(FC_WIDTH_NORMAL);
    face.spacing = int(number(pattern, FC_SPACING).value_or(FC_PROPORTIONAL));
    face.weight = FontconfigFontManager::scaleWeight(face.fcWeight);
    // Example: fontconfig weight 200 scales to 9 and sets the bold trait, while 180 scales to 8
    // and does not; any slant above roman sets italic, and a width of 75 sets condensed.
    if (face.slant > FC_SLANT_ROMAN)
        face.traits |= FontManager::kItalicTrait;
    if (face.weight >= 9)
        face.traits |= FontManager::kBoldTrait;
    if (face.width > FC_WIDTH_NORMAL)
        face.traits |= FontManager::kExpandedTrait;
    if (face.width < FC_WIDTH_NORMAL)
        face.traits |= FontManager::kCondensedTrait;
    if (face.spacing == FC_MONO || face.spacing == FC_CHARCELL)
        face.traits |= FontManager::kFixedPitchTrait;
    return face;
}

// Example: 12.6 becomes 13 pixels and 10000 becomes 4096; zero, a negative size or NaN leaves the
// pixel size unset.
void applySize(QFont &font, double size)
{
    // A size that is no size keeps the toolkit's default.
    if (std::isfinite(size) && size > 0)
        font.setPixelSize(int(std::lround(std::clamp(size, 1.0, 4096.0))));
}

QFont qtFont(const Face &face, double size)
{
    QFont font;
    font.setFamilies({face.family});
    font.setStyleName(face.style);
    // Converts to the OpenType 1–1000 scale that QFont::Weight uses; the clamp keeps any result
    // within QFont's bounds.
    const int openType = FcWeightToOpenType(int(std::lround(face.fcWeight)));
    font.setWeight(QFont::Weight(std::clamp(openType, 1, 1000)));
    font.setStyle(face.slant > FC_SLANT_ROMAN ? QFont::StyleItalic : QFont::StyleNormal);
    // fontconfig widths and QFont stretch are both percentages with 100 as normal, so the width
    // passes through rounded.
    font.setStretch(std::clamp(int(std::lround(face.width)), 1, 4000));
    font.setFixedPitch((face.traits & FontManager::kFixedPitchTrait) != 0);
    applySize(font, size);
    return font;
}

// Lets Pattern destroy its FcPattern on every return path of familyFaces and match.
struct PatternDeleter
{
    void operator()(FcPattern *p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

std::vector<Face> familyFaces(FcConfig *config, const QString &family)
{
    std::vector<Face> faces;
    if (!config)
        return faces;
    Pattern pattern(FcPatternCreate());
    const QByteArray name = family.toUtf8();
    FcPatternAddString(
        pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    // Lists only the properties faceOf reads.
    FcObjectSet *objects = FcObjectSetBuild(FC_POSTSCRIPT_NAME, FC_STYLE, FC_STYLELANG, FC_FAMILY,
        FC_FAMILYLANG, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_SPACING, FC_VARIABLE, nullptr);
    FcFontSet *set = FcFontList(config, pattern.get(), objects);
    FcObjectSetDestroy(objects);
    if (!set)
        return faces;
    for (int i = 0; i < set->nfont; ++i)
        if (auto face = faceOf(set->fonts[i]))
            faces.push_back(*face);
    FcFontSetDestroy(set);
    // Orders faces lightest first, then narrowest, then least slanted, then by style name; the
    // sort is stable, so full ties keep fontconfig's order.
    std::stable_sort(faces.begin(), faces.end(), [](const Face &a, const Face &b) {
        if (a.fcWeight != b.fcWeight)
            return a.fcWeight < b.fcWeight;
        if (a.width != b.width)
            return a.width < b.width;
        if (a.slant != b.slant)
            return a.slant < b.slant;
        return a.style < b.style;
    });
    // A face installed twice (two folders, two formats) is listed once.
    std::set<QString> seen;
    // Runs after sorting, so of several faces with one PostScript name the first in sort order is
    // kept.
    std::erase_if(faces, [&](const Face &f) { return !seen.insert(f.postScriptName).second; });
    return faces;
}

std::optional<Face> match(FcConfig *config, const char *object, const QString &value)
{
    if (!config)
        return std::nullopt;
    Pattern pattern(FcPatternCreate());
    const QByteArray bytes = value.toUtf8();
    FcPatternAddString(pattern.get(), object, reinterpret_cast<const FcChar8 *>(bytes.constData()));
    // The configuration's rules and defaults are filled in before matching, so an unknown name
    // still gets the desktop's substitute; the face returned may belong to another name or family.
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern matched(FcFontMatch(config, pattern.get(), &result));
    if (!matched)
        return std::nullopt;
    return faceOf(matched.get());
}

} // namespace

FontconfigFontManager::FontconfigFontManager(const std::optional<QString> &configFile)
{
    if (!configFile) {
        // Without a file, takes a reference to fontconfig's current configuration; the destructor
        // releases it like a private one.
        m_config = FcConfigReference(nullptr);
        return;
    }
    FcConfig *config = FcConfigCreate();
    const QByteArray path = QFile::encodeName(*configFile);
    if (!config
        || !FcConfigParseAndLoad(
            config, reinterpret_cast<const FcChar8 *>(path.constData()), FcTrue)
        || !FcConfigBuildFonts(config)) {
        // m_config stays null, which isValid reports.
        if (config)
            FcConfigDestroy(config);
        return;
    }
    m_config = config;
}

FontconfigFontManager::~FontconfigFontManager()
{
    if (m_config)
        FcConfigDestroy(m_config);
}

std::optional<QList<QVariantList>> FontconfigFontManager::availableMembers(
    const QString &family) const
{
    const std::vector<Face> faces = familyFaces(m_config, family);
    // A family whose faces are all variable or unnamed counts as absent, like an unknown one.
    if (faces.empty())
        return std::nullopt;
    QList<QVariantList> members;
    for (const Face &face : faces)
        members.append(QVariantList {face.postScriptName, face.style, face.weight, face.traits});
    return members;
}

std::optional<QFont> FontconfigFontManager::font(const QString &postScriptName, double size) const
{
    const auto face = match(m_config, FC_POSTSCRIPT_NAME, postScriptName);
    if (!face)
        return std::nullopt;
    return qtFont(*face, size);
}

std::optional<QFont> FontconfigFontManager::font(
    const QString &family, int traits, int weight, double size) const
{
    const Face *best = nullptr;
    int bestDistance = 0;
    int bestExtra = 0;
    // best points into faces, which lives until the return, so the pointer stays valid.
    const std::vector<Face> faces = familyFaces(m_config, family);
    for (const Face &face : faces) {
        if ((face.traits & traits) != traits)
            continue;
        const int distance = std::abs(face.weight - weight);
        // Of equally near faces, the one with the fewest traits beyond those asked for: the
        // upright, normal-width face rather than an oblique or condensed one.
        const int extra = std::popcount(unsigned(face.traits & ~traits));
        // Example: asking for bold (traits 2) at weight 9, Bold (9, traits 2) and Bold Italic (9,
        // traits 3) are both at distance 0, with 0 and 1 extra traits, so Bold wins. Faces lacking
        // the bold trait are skipped. A full tie keeps the earlier face in familyFaces order.
        if (!best || distance < bestDistance || (distance == bestDistance && extra < bestExtra)) {
            best = &face;
            bestDistance = distance;
            bestExtra = extra;
        }
    }
    if (!best)
        return std::nullopt;
    return qtFont(*best, size);
}

std::optional<QString> FontconfigFontManager::resolvedFamily(const QString &name) const
{
    const auto face = match(m_config, FC_FAMILY, name);
    // A match with no family name counts as no resolution.
    if (!face || face->family.isEmpty())
        return std::nullopt;
    return face->family;
}

std::optional<QFont> FontconfigFontManager::systemFont(
    double size, Weight weight, Design design) const
{
    std::optional<QString> family;
    switch (design) {
    case Design::system:
        // The plain design takes Qt's general font family rather than asking fontconfig.
        family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        break;
    case Design::serif:
        family = resolvedFamily(QStringLiteral("serif"));
        break;
    case Design::rounded: {
        // Without a rounded face the alias falls through to the plain sans-serif one, which
        // would pass a plain font off as rounded.
        family = resolvedFamily(QStringLiteral("ui-rounded"));
        if (family && family == resolvedFamily(QStringLiteral("sans-serif")))
            family.reset();
        break;
    }
    }
    if (!family)
        return std::nullopt;
    // The font names only a family and a weight; italic, stretch and pitch are left to Qt's own
    // matching.
    QFont font(*family);
    font.setWeight(QFont::Weight(qtWeight(weight)));
    applySize(font, size);
    return font;
}

QFont FontconfigFontManager::menuFont() const
{
    // Qt's font for the QMenu class, which may differ from the application default.
    return QApplication::font("QMenu");
}

} // namespace platform
