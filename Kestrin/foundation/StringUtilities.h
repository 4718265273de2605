#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrin {

// Typographic constants and text transforms. "Characters" are user-perceived characters
// (grapheme clusters), as a reader counts them.
struct Strings
{
    static inline const QString ellipsisCharacter = QStringLiteral("\u2026");
    static inline QString commaSeparator = QStringLiteral(",");
    static inline const QString comma = QStringLiteral(",");
    static inline const QString newline = QStringLiteral("\n");
    static inline const QString degreeSign = QStringLiteral("\u00B0");
    static inline const QString percentSign = QStringLiteral("%");
    static inline const QString space = QStringLiteral(" ");
    static inline const QString hairSpace = QStringLiteral("\u200A");
    static inline const QString multiplicationSign = QStringLiteral("\u00D7");
    static inline const QString timesSign = QStringLiteral("\u00D7");
    static inline const QString escapeCharacter = QStringLiteral("\u001B");
    static inline const QString carriageReturn = QStringLiteral("\r");
    static inline const QString notSign = QStringLiteral("\u00AC");
    static inline const QString enDash = QStringLiteral("\u2013");
    static inline const QString emDash = QStringLiteral("\u2014");
    static inline const QString commandKeySymbol = QStringLiteral("\u2318");
    static inline const QString commandKeySymbolB = QStringLiteral("\u2318");
    static inline const QString optionKeySymbol = QStringLiteral("\u2325");
    static inline const QString commandKeySymbolC = QStringLiteral("\u2318");
    static inline const QString infinitySign = QStringLiteral("\u221E");
    static const QStringList &lengthUnits();

    // A no-break space and the ellipsis where the language code contains "de", the ellipsis
    // alone elsewhere. Asked anew at each use (default: the process's locale).
    static QString localizedEllipsis(const QLocale &locale = QLocale());
    static QString ellipsis(const QLocale &locale = QLocale()) { return localizedEllipsis(locale); }

    static qsizetype characterCount(const QString &text);
    // The first `length` characters and the localised ellipsis when the text is longer;
    // a negative length counts as 0.
    static QString truncated(
        const QString &text, qsizetype length, const QLocale &locale = QLocale());
    static QString zeroPadded(const QString &text, qsizetype length);

    static QString spacedBeforeUppercase(const QString &text);
    static QString spacedBeforeDigits(const QString &text);
    // Case, diacritic and width folded under the locale, trimmed, "." turned into spaces.
    static QString searchNormalized(const QString &text, const QLocale &locale = QLocale());
    // Path separators, reserved punctuation, line breaks, control characters and code points
    // Unicode 3.2 did not define are dropped; then trimmed and "." turned into spaces.
    static QString sanitizedFileName(const QString &text);
    static QString lowercasedFirstLetter(const QString &text);

    static std::optional<qint64> hexadecimalValue(const QString &text);
    static bool isHexadecimal(const QString &text);
    // True when, after white space, a sign and leading zeros, the text starts with Y, y, T, t
    // or a digit 1 to 9.
    static bool boolValue(const QString &text);

    // "tile-1", "tile-2", … for the truncated bounds, ascending. Non-finite or inverted bounds
    // give an empty list; a range longer than kMaxVariants is cut there.
    static constexpr qsizetype kMaxVariants = 100000;
    static QStringList numberedVariants(const QString &text, double from, double through);

    static std::optional<QByteArray> jsonData(const QStringList &list);
    static std::optional<QStringList> jsonStringArray(const QByteArray &data);

    // Without a count 1…8 syllables; with one, half of it (negative counts as 0). Capitalised.
    static QString randomSyllableName(const std::optional<qint64> &length = std::nullopt);
    static QString randomHexLetters(qint64 count);
    static QString randomQuote();
    static const QStringList &syllables();
    static const QStringList &quotes();

    // Puts the text on the clipboard as plain text; false without a clipboard.
    static bool copyToGeneralPasteboard(const QString &text);

    // Code points that Unicode 3.2 did not assign ("illegal characters").
    static bool isIllegalCharacter(char32_t codePoint);
};

} // namespace kestrin
