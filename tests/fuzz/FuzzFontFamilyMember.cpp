// A stored font choice: what decodes, encoded and decoded again, is the same member with the same
// display name; what does not decode is refused with one of the known descriptions.
#include "tests/fuzz/FuzzTarget.h"

#include "Kestrin/media/FontFamilyMember.h"

#include <QRegularExpression>

LUMARO_FUZZ_TARGET(font_family_member)
{
    using kestrin::FontFamilyMember;
    const auto decoded = FontFamilyMember::decode(input);
    if (const auto *error = std::get_if<QString>(&decoded)) {
        static const QRegularExpression known(QStringLiteral(
            "^(The data is not valid JSON \\([^()]* at byte \\d+\\)|The data is not an object|"
            "No value for key \"\\w+\"|The value for key \"\\w+\" is not a "
            "(string|whole number))\\.$"));
        FUZZ_CHECK_MSG(known.match(*error).hasMatch(), *error);
        return;
    }
    const FontFamilyMember &member = std::get<FontFamilyMember>(decoded);
    const QByteArray encoded = member.encoded();
    const auto again = FontFamilyMember::decode(encoded);
    FUZZ_CHECK_MSG(std::holds_alternative<FontFamilyMember>(again), QString::fromUtf8(encoded));
    const FontFamilyMember &back = std::get<FontFamilyMember>(again);
    FUZZ_CHECK_MSG(
        back == member && back.shortName == member.shortName, QString::fromUtf8(encoded));
    FUZZ_CHECK(qHash(back) == qHash(member));
}
