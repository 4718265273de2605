/*
 * Builds a catalogue of font family members, finds the faces of a family, turns a member into a
 * font, and codes members as JSON. Members of the three system families come from fixed accessors
 * that each build their object once. Members of any other family are built from the font manager's
 * per-face entries through fromEntry, which rejects any entry not shaped as two strings and two
 * integers. Making a font first checks the PostScript name against the system-face table, then
 * asks the manager for the named face, and then falls back to the regular system font or a default
 * QFont. Decoding reports the first failing key as a message instead of a member.
 */
#include "Kestrin/media/FontFamilyMember.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>
#include <array>
#include <limits>

namespace kestrin {

namespace {

using Design = platform::FontManager::Design;
using Weight = platform::FontManager::Weight;

// Maps a system pseudo-name to the design and weight handed to the font manager; nsFont searches
// the table in order and stops at the first match.
struct SystemFace
{
    const char *postScriptName;
    Design design;
    Weight weight;
};

// Medium asks for regular and rounded medium for semibold, as the catalogue has always drawn
// them.
constexpr std::array<SystemFace, 14> kSystemFaces {{
    {"system.font.light", Design::system, Weight::light},
    {"system.font.regular", Design::system, Weight::regular},
    {"system.font.medium", Design::system, Weight::regular},
    {"system.font.bold", Design::system, Weight::bold},
    {"system.font.heavy", Design::system, Weight::heavy},
    {"system.font.rounded.light", Design::rounded, Weight::light},
    {"system.font.rounded.regular", Design::rounded, Weight::regular},
    {"system.font.rounded.medium", Design::rounded, Weight::semibold},
    {"system.font.rounded.bold", Design::rounded, Weight::bold},
    {"system.font.rounded.heavy", Design::rounded, Weight::heavy},
    {"system.font.serif.light", Design::serif, Weight::light},
    {"system.font.serif.regular", Design::serif, Weight::regular},
    {"system.font.serif.bold", Design::serif, Weight::bold},
    {"system.font.serif.heavy", Design::serif, Weight::heavy},
}};

// familyNames sorts these on every call, so the order written here has no effect.
constexpr std::array<const char *, 30> kFamilyNames {"American Typewriter", "Andale Mono",
    "Apple Chancery", "Arial", "Baskerville", "Bodoni 72", "Bradley Hand", "Chalkboard",
    "Chalkduster", "Charter", "Comic Sans MS", "Courier New", "Didot", "Futura", "Georgia",
    "Gill Sans", "Helvetica Neue", "Hoefler Text", "Impact", "Lucida Grande", "Marker Felt",
    "Menlo", "Monaco", "Noteworthy", "Optima", "Palatino", "Papyrus", "Times New Roman",
    "Trebuchet MS", "Verdana"};

// Keys shared by toJson and decode, so writing and reading use the same spelling.
const QString kFamilyName = QStringLiteral("familyName");
const QString kPostScriptName = QStringLiteral("postScriptName");
const QString kShortName = QStringLiteral("shortName");
const QString kWeight = QStringLiteral("weight");
const QString kTraits = QStringLiteral("traits");

// Weight and traits default to 0, which is what every system catalogue entry ends up with.
FontFamilyMember make(const QString &family, const char *postScriptName, const char *shortName,
    qint64 weight = 0, qint64 traits = 0)
{
    return {family, QString::fromLatin1(postScriptName), QString::fromLatin1(shortName), weight,
        traits};
}

// Only integer variant types pass. A double, a bool or a string holding digits is refused, so such
// a face entry makes no member.
bool isInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// An unsigned value above the qint64 maximum yields nothing instead of wrapping to a negative
// number; every signed type widens through toLongLong.
std::optional<qint64> toInt64(const QVariant &value)
{
    if (!isInteger(value))
        return std::nullopt;
    if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong) {
        const qulonglong u = value.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(u);
    }
    return value.toLongLong();
}

} // namespace

// Each use expands to an accessor holding a function-local static. The static is built on the
// first call, which the language makes safe across threads, and every caller gets the same object.
// The ## before __VA_ARGS__ drops the trailing comma when no weight and traits are given.
#define KESTRIN_FONT_MEMBER(name, family, ps, shortName, ...)                                      \
    const FontFamilyMember &FontFamilyMember::name()                                               \
    {                                                                                              \
        static const FontFamilyMember member = make(family, ps, shortName, ##__VA_ARGS__);         \
        return member;                                                                             \
    }

KESTRIN_FONT_MEMBER(systemLight, systemFamily(), "system.font.light", "Light")
KESTRIN_FONT_MEMBER(systemRegular, systemFamily(), "system.font.regular", "Regular")
KESTRIN_FONT_MEMBER(systemMedium, systemFamily(), "system.font.medium", "Medium")
KESTRIN_FONT_MEMBER(systemBold, systemFamily(), "system.font.bold", "Bold")
KESTRIN_FONT_MEMBER(systemHeavy, systemFamily(), "system.font.heavy", "Heavy")
KESTRIN_FONT_MEMBER(systemRoundedLight, systemRoundedFamily(), "system.font.rounded.light", "Light")
KESTRIN_FONT_MEMBER(
    systemRoundedRegular, systemRoundedFamily(), "system.font.rounded.regular", "Regular")
KESTRIN_FONT_MEMBER(
    systemRoundedMedium, systemRoundedFamily(), "system.font.rounded.medium", "Medium")
KESTRIN_FONT_MEMBER(systemRoundedBold, systemRoundedFamily(), "system.font.rounded.bold", "Bold")
KESTRIN_FONT_MEMBER(systemRoundedHeavy, systemRoundedFamily(), "system.font.rounded.heavy", "Heavy")
KESTRIN_FONT_MEMBER(systemSerifLight, systemSerifFamily(), "system.font.serif.light", "Light")
KESTRIN_FONT_MEMBER(systemSerifRegular, systemSerifFamily(), "system.font.serif.regular", "Regular")
KESTRIN_FONT_MEMBER(systemSerifBold, systemSerifFamily(), "system.font.serif.bold", "Bold")
KESTRIN_FONT_MEMBER(systemSerifHeavy, systemSerifFamily(), "system.font.serif.heavy", "Heavy")
KESTRIN_FONT_MEMBER(arialRegular, QStringLiteral("Arial"), "ArialMT", "Regular", 5, 0)
KESTRIN_FONT_MEMBER(
    bodoni72Book, QStringLiteral("Bodoni 72"), "BodoniSvtyTwoITCTT-Book", "Book", 5, 0)
KESTRIN_FONT_MEMBER(futuraCondensedMedium, QStringLiteral("Futura"), "Futura-CondensedMedium",
    "Condensed Medium", 6, 64)
KESTRIN_FONT_MEMBER(futuraCondensedExtraBold, QStringLiteral("Futura"), "Futura-CondensedExtraBold",
    "Condensed ExtraBold", 11, 66)
KESTRIN_FONT_MEMBER(monacoRegular, QStringLiteral("Monaco"), "Monaco", "Regular", 5, 1024)
KESTRIN_FONT_MEMBER(
    chalkdusterRegular, QStringLiteral("Chalkduster"), "Chalkduster", "Regular", 5, 0)

#undef KESTRIN_FONT_MEMBER

QStringList FontFamilyMember::familyNames()
{
    QStringList names;
    for (const char *name : kFamilyNames)
        names.append(QString::fromLatin1(name));
    // Sorted with QString's default comparison, which is case-sensitive and goes by UTF-16 code
    // unit.
    std::sort(names.begin(), names.end());
    return names;
}

QList<FontFamilyMember> FontFamilyMember::members(
    const QString &familyName, const platform::FontManager &fonts)
{
    // The three system families never reach the font manager, and each gives four members in
    // light-to-heavy order, without the medium entry.
    if (familyName == systemFamily())
        return {systemLight(), systemRegular(), systemBold(), systemHeavy()};
    if (familyName == systemRoundedFamily())
        return {systemRoundedLight(), systemRoundedRegular(), systemRoundedBold(),
            systemRoundedHeavy()};
    if (familyName == systemSerifFamily())
        return {systemSerifLight(), systemSerifRegular(), systemSerifBold(), systemSerifHeavy()};
    QList<FontFamilyMember> result;
    const auto entries = fonts.availableMembers(familyName);
    // A family the manager does not know gives an empty list, the same as a family whose faces all
    // fail fromEntry.
    if (!entries)
        return result;
    // Rejected entries are skipped without notice; the rest keep the manager's order.
    for (const QVariantList &entry : *entries)
        if (auto member = fromEntry(familyName, entry))
            result.append(*member);
    return result;
}

std::optional<FontFamilyMember> FontFamilyMember::fromEntry(
    const QString &familyName, const QVariantList &member)
{
    // Index 0 becomes the PostScript name and index 1 the short name. Both must hold a QString
    // exactly; a variant of another type that would convert to a string is still refused.
    if (member.size() != 4 || member[0].typeId() != QMetaType::QString
        || member[1].typeId() != QMetaType::QString)
        return std::nullopt;
    const auto weight = toInt64(member[2]);
    const auto traits = toInt64(member[3]);
    if (!weight || !traits)
        return std::nullopt;
    return FontFamilyMember {
        familyName, member[0].toString(), member[1].toString(), *weight, *traits};
}

std::optional<QFont> FontFamilyMember::nsFont(double size, const platform::FontManager &fonts) const
{
    // A pseudo-name never reaches fonts.font. For example, "system.font.medium" becomes
    // systemFont(size, regular, system).
    for (const SystemFace &face : kSystemFaces)
        if (postScriptName == QLatin1String(face.postScriptName))
            return fonts.systemFont(size, face.weight, face.design);
    // Any other name is looked up as a real face, and the manager's optional is returned as it
    // comes.
    return fonts.font(postScriptName, size);
}

QFont FontFamilyMember::font(double size, const platform::FontManager &fonts) const
{
    if (auto f = nsFont(size, fonts))
        return *f;
    if (auto f = fonts.systemFont(size, Weight::regular, Design::system))
        return *f;
    // Reached only when the system font is also unavailable; a default-constructed QFont is the
    // application's default font.
    return QFont();
}

QJsonObject FontFamilyMember::toJson() const
{
    return QJsonObject {{kFamilyName, familyName}, {kPostScriptName, postScriptName},
        {kShortName, shortName}, {kWeight, weight}, {kTraits, traits}};
}

QByteArray FontFamilyMember::encoded() const
{
    // The compact form has no whitespace between tokens.
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

std::variant<FontFamilyMember, QString> FontFamilyMember::decode(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // The message carries Qt's error text and the byte offset where parsing stopped.
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("The data is not valid JSON (%1 at byte %2).")
            .arg(error.errorString())
            .arg(error.offset);
    // Valid JSON that is an array or a scalar is refused before any key is read.
    if (!document.isObject())
        return QStringLiteral("The data is not an object.");
    return decode(document.object());
}

std::variant<FontFamilyMember, QString> FontFamilyMember::decode(const QJsonObject &object)
{
    // Fields are filled one at a time, and each failure returns at once, so a partly filled member
    // is never returned.
    FontFamilyMember member;
    // Each pair is a key and its destination field, so the three string keys share one check. The
    // keys are tried in this order, and the error names the first that fails.
    for (const auto &[key, field] : {std::pair {&kFamilyName, &member.familyName},
             std::pair {&kPostScriptName, &member.postScriptName},
             std::pair {&kShortName, &member.shortName}}) {
        if (!object.contains(*key))
            return QStringLiteral("No value for key \"%1\".").arg(*key);
        const QJsonValue value = object.value(*key);
        if (!value.isString())
            return QStringLiteral("The value for key \"%1\" is not a string.").arg(*key);
        *field = value.toString();
    }
    for (const auto &[key, field] :
        {std::pair {&kWeight, &member.weight}, std::pair {&kTraits, &member.traits}}) {
        if (!object.contains(*key))
            return QStringLiteral("No value for key \"%1\".").arg(*key);
        const QJsonValue value = object.value(*key);
        // toInteger() answers its default for a fraction or a value beyond 64 bits; two
        // different defaults tell that apart from a real value.
        const qint64 low = value.toInteger(0);
        // isDouble() is true for any JSON number. For example, 3 gives 3 with both defaults and
        // passes, while 3.5 gives 0 and 1 and fails.
        if (!value.isDouble() || low != value.toInteger(1))
            return QStringLiteral("The value for key \"%1\" is not a whole number.").arg(*key);
        *field = low;
    }
    return member;
}

std::optional<QFont> FontLookup::family(
    const QString &familyName, double size, const platform::FontManager &fonts)
{
    return fonts.font(familyName, 0, 1, size);
}

} // namespace kestrin
