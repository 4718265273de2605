// Hexadecimal colours: any text reads as an opaque colour whose six-digit form reads back as the
// same colour; the table of named hex colours matches raw values exactly.
#include "tests/fuzz/FuzzTarget.h"

#include "Kestrin/foundation/ColorUtilities.h"
#include "Kestrin/foundation/HexColor.h"

#include <QRegularExpression>

LUMARO_FUZZ_TARGET(hex_color)
{
    using kestrin::ColorUtilities;
    using kestrin::HexColorInfo;

    const QString text = QString::fromUtf8(input);
    const QColor color = ColorUtilities::fromHex(text);
    FUZZ_CHECK(color.isValid());
    FUZZ_CHECK(color.alpha() == 255);
    const QString hex = ColorUtilities::hexString(color);
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9A-F]{6}$"));
    FUZZ_CHECK_MSG(sixDigits.match(hex).hasMatch(), hex);
    FUZZ_CHECK_MSG(ColorUtilities::fromHex(hex) == color, text + QStringLiteral(" → ") + hex);
    FUZZ_CHECK(ColorUtilities::fromHex(QStringLiteral("0x") + hex.toLower()) == color);

    if (const auto named = HexColorInfo::fromRaw(text)) {
        FUZZ_CHECK(HexColorInfo::rawValue(*named) == text);
        FUZZ_CHECK(ColorUtilities::hexString(HexColorInfo::color(*named)) == text.toUpper());
    }
}
