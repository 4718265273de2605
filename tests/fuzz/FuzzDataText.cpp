// Text from outside bytes: UTF-8 decodes exactly when the bytes are well-formed UTF-8 (no
// overlong forms, surrogates, values past U+10FFFF or cut-off sequences) and encodes back to the
// same bytes; strict base64 of UTF-8 text decodes only from padded text of the alphabet, and
// encoding the result gives the input back (up to unused bits of the last character).
#include "tests/fuzz/FuzzTarget.h"

#include "Kestrin/foundation/DataExtension.h"

namespace {

using kestrin::DataExtension;

// Well-formed UTF-8 as Unicode defines it; the length of the last sequence goes to `lastLength`.
bool wellFormedUtf8(const QByteArray &bytes, int *lastLength)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    *lastLength = 0;
    for (qsizetype i = 0; i < n;) {
        const unsigned c = p[i];
        int length = 0;
        unsigned lo = 0x80, hi = 0xBF; // range of the second byte
        if (c < 0x80)
            length = 1;
        else if (c >= 0xC2 && c <= 0xDF)
            length = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            lo = c == 0xE0 ? 0xA0 : 0x80;
            hi = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            lo = c == 0xF0 ? 0x90 : 0x80;
            hi = c == 0xF4 ? 0x8F : 0xBF;
        } else
            return false;
        if (i + length > n)
            return false;
        for (int k = 1; k < length; ++k) {
            const unsigned b = p[i + k];
            if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF))
                return false;
        }
        *lastLength = length;
        i += length;
    }
    return true;
}

int alphabetIndex(char c)
{
    static const QByteArray alphabet(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    return int(alphabet.indexOf(c));
}

// Whole quads of the standard alphabet, with one or two '=' only at the very end.
bool strictBase64(const QByteArray &text)
{
    if (text.size() % 4 != 0)
        return false;
    qsizetype padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    for (qsizetype i = 0; i < text.size() - padding; ++i)
        if (alphabetIndex(text[i]) < 0)
            return false;
    return true;
}

} // namespace

LUMARO_FUZZ_TARGET(data_text)
{
    int lastLength = 0;
    const bool wellFormed = wellFormedUtf8(input, &lastLength);
    const auto text = DataExtension::utf8String(input);
    FUZZ_CHECK_MSG(text.has_value() == wellFormed, QString::fromLatin1(input.toHex()));
    if (text) {
        FUZZ_CHECK(text->toUtf8() == input);
        // Cut inside its last character, the text is no longer UTF-8.
        if (lastLength > 1)
            FUZZ_CHECK(!DataExtension::utf8String(input.chopped(1)));

        const QByteArray encoded = input.toBase64();
        FUZZ_CHECK(DataExtension::base64Decoded(encoded) == input);
        const QByteArray unpadded = input.toBase64(QByteArray::OmitTrailingEquals);
        if (unpadded != encoded)
            FUZZ_CHECK(!DataExtension::base64Decoded(unpadded));
        if (encoded.size() > 4)
            FUZZ_CHECK(
                !DataExtension::base64Decoded(encoded.left(4) + "\r\n\r\n" + encoded.mid(4)));
        // Padding belongs at the end only.
        if (encoded.endsWith('='))
            FUZZ_CHECK(!DataExtension::base64Decoded(encoded + encoded));
        const QByteArray urlSafe = input.toBase64(QByteArray::Base64UrlEncoding);
        if (urlSafe != encoded)
            FUZZ_CHECK(!DataExtension::base64Decoded(urlSafe));
    }

    const auto decoded = DataExtension::base64Decoded(input);
    if (!decoded)
        return;
    FUZZ_CHECK_MSG(strictBase64(input), QString::fromLatin1(input));
    FUZZ_CHECK(DataExtension::utf8String(*decoded).has_value());
    const QByteArray again = decoded->toBase64();
    FUZZ_CHECK_MSG(again.size() == input.size(), QString::fromLatin1(input));
    FUZZ_CHECK(DataExtension::base64Decoded(again) == decoded);
    // Only the unused low bits of the last character before the padding may differ.
    const qsizetype padding = input.endsWith("==") ? 2 : input.endsWith('=') ? 1 : 0;
    const qsizetype last = input.size() - padding - 1;
    FUZZ_CHECK_MSG(padding == 0
            ? again == input
            : again.left(last) == input.left(last) && again.mid(last + 1) == input.mid(last + 1),
        QString::fromLatin1(input) + QStringLiteral(" → ") + QString::fromLatin1(again));
    if (padding > 0) {
        const int unusedBits = padding == 2 ? 4 : 2;
        FUZZ_CHECK((alphabetIndex(again[last]) >> unusedBits)
            == (alphabetIndex(input[last]) >> unusedBits));
    }
}
