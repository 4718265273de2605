#pragma once

#include "platform/desktop/FontManager.h"

#include <QByteArray>
#include <QFont>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <variant>

namespace kestrin {

// One selectable face of a font family: a real face by its PostScript name, or one of the
// system designs by a pseudo-name ("system.font.light"). The display name (`shortName`) takes
// no part in equality or hashing.
struct FontFamilyMember
{
    QString familyName;
    QString postScriptName;
    QString shortName;
    qint64 weight = 0;
    qint64 traits = 0;

    bool operator==(const FontFamilyMember &other) const
    {
        return familyName == other.familyName && postScriptName == other.postScriptName
            && weight == other.weight && traits == other.traits;
    }

    // The catalogue, each made once on first use.
    static const FontFamilyMember &systemLight();
    static const FontFamilyMember &systemRegular();
    static const FontFamilyMember &systemMedium();
    static const FontFamilyMember &systemBold();
    static const FontFamilyMember &systemHeavy();
    static const FontFamilyMember &systemRoundedLight();
    static const FontFamilyMember &systemRoundedRegular();
    static const FontFamilyMember &systemRoundedMedium();
    static const FontFamilyMember &systemRoundedBold();
    static const FontFamilyMember &systemRoundedHeavy();
    static const FontFamilyMember &systemSerifLight();
    static const FontFamilyMember &systemSerifRegular();
    static const FontFamilyMember &systemSerifBold();
    static const FontFamilyMember &systemSerifHeavy();
    static const FontFamilyMember &arialRegular();
    static const FontFamilyMember &bodoni72Book();
    static const FontFamilyMember &futuraCondensedMedium();
    static const FontFamilyMember &futuraCondensedExtraBold();
    static const FontFamilyMember &monacoRegular();
    static const FontFamilyMember &chalkdusterRegular();

    static QString systemFamily() { return QStringLiteral("System Font"); }
    static QString systemRoundedFamily() { return QStringLiteral("System Font Rounded"); }
    static QString systemSerifFamily() { return QStringLiteral("System Font Serif"); }

    // The families offered for choice, sorted.
    static QStringList familyNames();
    // The members of a family: the catalogue's for the three system designs (no medium entry),
    // otherwise the font manager's faces that make a member; empty for an unknown family.
    static QList<FontFamilyMember> members(
        const QString &familyName, const platform::FontManager &fonts);
    // A member from one entry of the font manager's list: exactly a string, a string, an
    // integer and an integer.
    static std::optional<FontFamilyMember> fromEntry(
        const QString &familyName, const QVariantList &member);

    // The font for this member at a size, decided by the PostScript name alone. A system design
    // the desktop cannot give yields nothing.
    std::optional<QFont> nsFont(double size, const platform::FontManager &fonts) const;
    // nsFont(), or the regular system font of the size when that yields nothing.
    QFont font(double size, const platform::FontManager &fonts) const;

    QJsonObject toJson() const;
    QByteArray encoded() const;
    // All five keys required; strings as strings, "weight" and "traits" as whole numbers.
    // The error names the key at fault.
    static std::variant<FontFamilyMember, QString> decode(const QByteArray &json);
    static std::variant<FontFamilyMember, QString> decode(const QJsonObject &object);
};

inline size_t qHash(const FontFamilyMember &member, size_t seed = 0)
{
    return qHashMulti(seed, member.familyName, member.postScriptName, member.weight, member.traits);
}

// The declarative font helpers: the standard menu font, and a family's lightest upright face.
struct FontLookup
{
    static QFont menuFont(const platform::FontManager &fonts) { return fonts.menuFont(); }
    // The family's face nearest weight 1 on the 0–15 scale with no particular traits.
    static std::optional<QFont> family(
        const QString &familyName, double size, const platform::FontManager &fonts);
};

} // namespace kestrin
