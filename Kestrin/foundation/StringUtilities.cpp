/*
 * Implements the Strings helpers with ICU for Unicode properties, segmentation, case and
 * normalisation, and Qt for strings, JSON, randomness and the clipboard. The character-level
 * helpers (counting, truncating, padding, spacing, lower-casing the first letter) slice the
 * QString at UTF-16 offsets from graphemeBoundaries, which falls back to code points when ICU
 * break data is missing. toIcu and fromIcu copy text between the two string types unit for unit.
 * Search folding and file-name cleaning share the same trimming and dot-to-space steps.
 * isIllegalCharacter tests against a Unicode 3.2 set built on first use, and the fixed lists are
 * likewise built lazily and then shared.
 */
#include "Kestrin/foundation/StringUtilities.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>

#include <cmath>
#include <limits>
#include <memory>

namespace kestrin {

namespace {

// Copies the QString's UTF-16 code units into an ICU string; passing the length means no
// terminator is needed and embedded NULs survive.
icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

// The reverse copy, again by UTF-16 code units and explicit length, so no conversion or
// normalisation happens on the way back.
QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// UTF-16 offsets of grapheme cluster boundaries, including 0 and the end.
QList<qsizetype> graphemeBoundaries(const QString &text)
{
    QList<qsizetype> out {0};
    if (text.isEmpty())
        return out;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it) {
        // Without ICU data fall back to code points; never fail.
        for (qsizetype i = 0; i < text.size();) {
            // A high surrogate followed by another unit is stepped over as a pair; a lone one at
            // the very end counts as a single unit.
            i += (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
            out << i;
        }
        return out;
    }
    // The iterator keeps a reference to the text it is given, so u must live until the loop ends.
    const icu::UnicodeString u = toIcu(text);
    it->setText(u);
    // Starting from offset 0, next() yields each later boundary up to and including the text's
    // length.
    for (int32_t p = it->next(); p != icu::BreakIterator::DONE; p = it->next())
        out << qsizetype(p);
    return out;
}

// Leaves the first character unchanged and walks the rest code point by code point, inserting a
// space before each one the test accepts: "HelloWorld" gives "Hello World", and "page12" gives
// "page 1 2". Empty text has fewer than two boundaries and is returned as is.
QString spacedBefore(const QString &text, bool (*test)(char32_t))
{
    const auto bounds = graphemeBoundaries(text);
    if (bounds.size() < 2)
        return text;
    QString out = text.left(bounds[1]);
    const QString rest = text.mid(bounds[1]);
    for (const char32_t scalar : rest.toUcs4()) {
        if (test(scalar))
            out += QLatin1Char(' ');
        out += QString::fromUcs4(&scalar, 1);
    }
    return out;
}

bool isUppercaseLetter(char32_t c)
{
    // Titlecase letters count as well as uppercase ones.
    const int8_t type = u_charType(UChar32(c));
    return type == U_UPPERCASE_LETTER || type == U_TITLECASE_LETTER;
}

bool isAsciiDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

// Works on single UTF-16 units, so a surrogate half never matches; U+0085 is accepted explicitly
// alongside the Unicode white-space property.
bool isWhitespaceOrNewline(QChar c)
{
    const char32_t u = c.unicode();
    return u_isUWhiteSpace(UChar32(u)) || u == 0x85;
}

// Trims from both ends with that test; text made only of white space gives an empty string.
QString trimmedWhitespaceAndNewlines(const QString &text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && isWhitespaceOrNewline(text.at(start)))
        ++start;
    while (end > start && isWhitespaceOrNewline(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

const icu::UnicodeSet &unicode32Assigned()
{
    // Built once under C++ static initialisation and never deleted; freezing makes the set
    // read-only, and ICU allows frozen sets to be read from several threads at once.
    static const icu::UnicodeSet *set = [] {
        UErrorCode status = U_ZERO_ERROR;
        auto *s = new icu::UnicodeSet(icu::UnicodeString(u"[:age=3.2:]"), status);
        // A failed build leaves the pointer null, and every later call sees the empty set below.
        if (U_FAILURE(status)) {
            delete s;
            return static_cast<icu::UnicodeSet *>(nullptr);
        }
        s->freeze();
        return s;
    }();
    static const icu::UnicodeSet empty;
    return set ? *set : empty;
}

} // namespace

bool Strings::isIllegalCharacter(char32_t codePoint)
{
    const auto &assigned = unicode32Assigned();
    // Without the ICU data every code point counts as legal: dropping text is the worse fault.
    if (assigned.isEmpty())
        return false;
    return !assigned.contains(UChar32(codePoint));
}

const QStringList &Strings::lengthUnits()
{
    static const QStringList units {QStringLiteral("px"), QStringLiteral("pt"),
        QStringLiteral("em"), QStringLiteral("rem"), QStringLiteral("vw"), QStringLiteral("vh"),
        QStringLiteral("%")};
    return units;
}

QString Strings::localizedEllipsis(const QLocale &locale)
{
    // C and AnyLanguage have no language code worth matching, so they get the plain ellipsis.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return ellipsisCharacter;
    const QString code = QLocale::languageToCode(locale.language());
    // Matched as a substring of the code, not by equality: German ("de") gets U+00A0 U+2026, which
    // keeps the ellipsis on the same line as the word before it.
    if (code.contains(QLatin1String("de")))
        return QStringLiteral("\u00A0\u2026");
    return ellipsisCharacter;
}

qsizetype Strings::characterCount(const QString &text)
{
    // The number of boundaries minus the leading 0.
    return graphemeBoundaries(text).size() - 1;
}

QString Strings::truncated(const QString &text, qsizetype length, const QLocale &locale)
{
    // A negative length becomes 0, which yields just the ellipsis for any non-empty text.
    const qsizetype n = std::max<qsizetype>(length, 0);
    const auto bounds = graphemeBoundaries(text);
    // Text no longer than n characters comes back unchanged, with no ellipsis: "Straße" stays as
    // is with length 6, and becomes "Str…" with length 3.
    if (bounds.size() - 1 <= n)
        return text;
    return text.left(bounds[n]) + localizedEllipsis(locale);
}

QString Strings::zeroPadded(const QString &text, qsizetype length)
{
    // Counted in characters but padded with ASCII zeros: "7" to length 3 gives "007"; a length at
    // or below the count, including a negative one, returns the text.
    const qsizetype count = characterCount(text);
    if (count >= length)
        return text;
    return QString(length - count, QLatin1Char('0')) + text;
}

QString Strings::spacedBeforeUppercase(const QString &text)
{
    return spacedBefore(text, isUppercaseLetter);
}

QString Strings::spacedBeforeDigits(const QString &text)
{
    return spacedBefore(text, isAsciiDigit);
}

QString Strings::searchNormalized(const QString &text, const QLocale &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    // locale.name(), such as "tr_TR", is handed to ICU as its locale ID.
    const icu::Locale icuLocale(locale.name().toLatin1().constData());
    icu::UnicodeString u = toIcu(text);
    // Locale-aware lower-casing first (Turkish dotted and dotless i), then full case folding.
    u.toLower(icuLocale);
    u.foldCase(U_FOLD_CASE_DEFAULT);

    // Diacritics: decompose and drop the combining marks.
    const icu::Normalizer2 *nfd = icu::Normalizer2::getNFDInstance(status);
    // All three normalisers share one status, so any failure sends the text down the fallback
    // below, which keeps the case folding but skips the diacritic and width folding.
    const icu::Normalizer2 *nfc = icu::Normalizer2::getNFCInstance(status);
    const icu::Normalizer2 *nfkd = icu::Normalizer2::getNFKDInstance(status);
    if (U_FAILURE(status))
        return trimmedWhitespaceAndNewlines(fromIcu(u)).replace(QLatin1Char('.'), QLatin1Char(' '));
    // After NFD, accents are separate non-spacing marks (Mn) that the loop can drop; spacing and
    // enclosing marks are kept.
    icu::UnicodeString decomposed = nfd->normalize(u, status);
    icu::UnicodeString folded;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        // Advances by one or two units, depending on whether the code point needed a surrogate
        // pair.
        i += U16_LENGTH(c);
        if (u_charType(c) == U_NON_SPACING_MARK)
            continue;
        // Width: full-width and half-width forms become their ordinary form.
        const int dt = u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE);
        if (dt == U_DT_WIDE || dt == U_DT_NARROW) {
            // Only wide and narrow compatibility forms go through NFKD, so other compatibility
            // characters such as ligatures keep their form.
            folded.append(nfkd->normalize(icu::UnicodeString(c), status));
            continue;
        }
        folded.append(c);
    }
    // Recomposes what remains; if anything failed in the loop or here, the uncomposed result is
    // used instead.
    const icu::UnicodeString composed = nfc->normalize(folded, status);
    QString out = fromIcu(U_SUCCESS(status) ? composed : folded);
    out = trimmedWhitespaceAndNewlines(out);
    // Trimming runs before the replacement, so a trailing dot becomes a trailing space: "Café."
    // gives "cafe ".
    out.replace(QLatin1Char('.'), QLatin1Char(' '));
    return out;
}

QString Strings::sanitizedFileName(const QString &text)
{
    // The reserved characters are all in the BMP, so only code points below 0x10000 are checked
    // against them.
    static const QString reserved = QStringLiteral("\\/:*?\"<>|");
    QString out;
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x10000 && reserved.contains(QChar(char16_t(c))))
            continue;
        // 0x0A–0x0D covers line feed, vertical tab, form feed and carriage return; U+0085, U+2028
        // and U+2029 are the other line breaks.
        const bool newline = (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
        const int8_t type = u_charType(UChar32(c));
        // Format characters (Cf) include zero-width joiners and direction marks, so these are
        // removed as well.
        const bool control = type == U_CONTROL_CHAR || type == U_FORMAT_CHAR;
        // For example, "a/b:c.txt" loses "/" and ":" and then has its dot replaced, giving "abc
        // txt".
        if (newline || control || isIllegalCharacter(c))
            continue;
        out += QString::fromUcs4(&c, 1);
    }
    out = trimmedWhitespaceAndNewlines(out);
    out.replace(QLatin1Char('.'), QLatin1Char(' '));
    return out;
}

// Lowercases the whole first character with the root locale and leaves the rest untouched: "HTML"
// gives "hTML".
QString Strings::lowercasedFirstLetter(const QString &text)
{
    const auto bounds = graphemeBoundaries(text);
    if (bounds.size() < 2)
        return text;
    icu::UnicodeString first = toIcu(text.left(bounds[1]));
    first.toLower(icu::Locale::getRoot());
    return fromIcu(first) + text.mid(bounds[1]);
}

// Parses an optional sign followed by hex digits, with no "0x" prefix; empty text, a lone sign or
// any other character gives nullopt. For "ff" the value goes 0, then -15, then -255, and is
// finally negated to 255.
std::optional<qint64> Strings::hexadecimalValue(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('-')) {
        negative = text.at(0) == QLatin1Char('-');
        i = 1;
    }
    if (i >= text.size())
        return std::nullopt;
    // Accumulate negatively so that the most negative value still fits.
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        int d = -1;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d = c.unicode() - '0';
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            d = c.unicode() - 'a' + 10;
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            d = c.unicode() - 'A' + 10;
        if (d < 0)
            return std::nullopt;
        // In exact arithmetic, value·16 − d ≥ min means value ≥ (min + d)/16. Integer division
        // truncates towards zero, which for this negative quotient is the ceiling, so the test
        // rejects exactly the steps that would overflow.
        if (value < (std::numeric_limits<qint64>::min() + d) / 16)
            return std::nullopt;
        value = value * 16 - d;
    }
    // "-8000000000000000" yields the minimum itself, while "8000000000000000" would need that
    // minimum negated and is rejected here.
    if (!negative) {
        if (value == std::numeric_limits<qint64>::min())
            return std::nullopt;
        return -value;
    }
    return value;
}

// Unlike hexadecimalValue, no sign is allowed, and there is no length limit.
bool Strings::isHexadecimal(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        const bool ok = (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!ok)
            return false;
    }
    return true;
}

// For example, "  -0002", "yes" and "True" are true, while "000", "" and "no" are false.
bool Strings::boolValue(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size()
        && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')
            || u_isUWhiteSpace(text.at(i).unicode())))
        ++i;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    // Leading zeros are skipped, so "0" alone or "+00" reaches the end of the text and reads as
    // false.
    while (i < text.size() && text.at(i) == QLatin1Char('0'))
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text.at(i);
    return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T')
        || c == QLatin1Char('t') || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
}

QStringList Strings::numberedVariants(const QString &text, double from, double through)
{
    if (!std::isfinite(from) || !std::isfinite(through))
        return {};
    constexpr double lo = double(std::numeric_limits<qint64>::min());
    constexpr double hi = 9.2e18; // below the largest int64, so the cast stays defined
    // Bounds are clamped into the int64 range first so the conversion is defined, then truncated
    // towards zero: 1.7 through 3.2 gives "x-1", "x-2" and "x-3", and a from of -1.5 starts at -1.
    const qint64 lower = qint64(std::trunc(std::clamp(from, lo, hi)));
    const qint64 upper = qint64(std::trunc(std::clamp(through, lo, hi)));
    QStringList out;
    if (upper < lower)
        return out;
    // The size test stops a range of billions at kMaxVariants entries.
    for (qint64 n = lower; n <= upper && out.size() < kMaxVariants; ++n) {
        out << text + QLatin1Char('-') + QString::number(n);
        if (n == std::numeric_limits<qint64>::max())
            break;
    }
    return out;
}

std::optional<QByteArray> Strings::jsonData(const QStringList &list)
{
    // Produces compact JSON such as ["a","b"]; the optional is always filled here.
    return QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact);
}

std::optional<QStringList> Strings::jsonStringArray(const QByteArray &data)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    // Malformed JSON or a top-level object gives nullopt; an empty array gives an empty list.
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    QStringList out;
    for (const QJsonValue &v : doc.array()) {
        // A single non-string element rejects the whole array.
        if (!v.isString())
            return std::nullopt;
        out << v.toString();
    }
    return out;
}

const QStringList &Strings::syllables()
{
    // 8 consonants times 5 vowels give 40 two-letter syllables in consonant-major order: "wa",
    // "wi", "wo", "we", "wu", "ba", and so on.
    static const QStringList list = [] {
        QStringList s;
        for (const char *consonant : {"w", "b", "k", "l", "p", "r", "m", "n"}) {
            for (const char *vowel : {"a", "i", "o", "e", "u"})
                s << QLatin1String(consonant) + QLatin1String(vowel);
        }
        return s;
    }();
    return list;
}

const QStringList &Strings::quotes()
{
    static const QStringList list {
        QStringLiteral("Start small and finish what you start."),
        QStringLiteral("Take a short walk when the answer will not come."),
        QStringLiteral("Write it down before you forget it."),
        QStringLiteral("Measure twice, cut once."),
        QStringLiteral("Rest is part of the work."),
        QStringLiteral("Ask the question nobody else asks."),
        QStringLiteral("A tidy desk makes room for new ideas."),
        QStringLiteral("Drink a glass of water now."),
        QStringLiteral("Say thank you more often than you think you need to."),
        QStringLiteral("Read the error message twice."),
        QStringLiteral("Good enough today beats perfect never."),
        QStringLiteral("Look away from the screen every twenty minutes."),
        QStringLiteral("Keep the promises you make to yourself."),
        QStringLiteral("Leave the code a little better than you found it."),
        QStringLiteral("When in doubt, make it simpler."),
    };
    return list;
}

QString Strings::randomSyllableName(const std::optional<qint64> &length)
{
    auto *random = QRandomGenerator::system();
    qint64 count = 0;
    if (length)
        count = std::max<qint64>(0, qint64(float(*length) * 0.5f));
    else
        count = 1 + random->bounded(8);
    // Names are short; a huge request is cut rather than exhausting memory.
    count = std::min<qint64>(count, 4096);
    const QStringList &s = syllables();
    QString name;
    for (qint64 i = 0; i < count; ++i)
        name += s.at(random->bounded(quint32(s.size())));
    // Only the first letter is capitalised; the rest stays lower case.
    if (!name.isEmpty())
        name[0] = name.at(0).toUpper();
    return name;
}

QString Strings::randomHexLetters(qint64 count)
{
    // A count below 1 returns a fixed placeholder word instead of random letters.
    if (count < 1)
        return QStringLiteral("randomString");
    count = std::min<qint64>(count, 1 << 20);
    auto *random = QRandomGenerator::system();
    QString out;
    out.reserve(qsizetype(count));
    for (qint64 i = 0; i < count; ++i)
        out += QChar(char16_t(u'a' + random->bounded(6)));
    return out;
}

QString Strings::randomQuote()
{
    const QStringList &q = quotes();
    // Each quote is picked with equal chance.
    return q.at(QRandomGenerator::system()->bounded(quint32(q.size())));
}

bool Strings::copyToGeneralPasteboard(const QString &text)
{
    // qobject_cast rejects both a missing application and a QCoreApplication that is not a GUI
    // one, where QGuiApplication::clipboard() cannot be used.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    return true;
}

} // namespace kestrin
