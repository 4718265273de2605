// Feedback mail links, with any subject and body (the input split at its first NUL): a mailto:
// URL with no raw CR, LF or reserved character in its fields, whose subject decodes back
// unchanged and whose body decodes back with every line break as CR LF.
#include "tests/fuzz/FuzzTarget.h"

#include "Kestrin/sharing/MailComposer.h"

namespace {

bool unreservedOrEscape(const QByteArray &field)
{
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || c == '-' || c == '.' || c == '_' || c == '~')
            continue;
        auto hex = [](char h) {
            return (h >= '0' && h <= '9') || (h >= 'A' && h <= 'F') || (h >= 'a' && h <= 'f');
        };
        if (c == '%' && i + 2 < field.size() && hex(field.at(i + 1)) && hex(field.at(i + 2))) {
            i += 2;
            continue;
        }
        return false;
    }
    return true;
}

// Every line break of the body, whatever its form, as CR LF.
QString crLfBody(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

} // namespace

LUMARO_FUZZ_TARGET(mailto_url)
{
    const qsizetype split = input.indexOf('\0');
    const QString subject = QString::fromUtf8(split < 0 ? input : input.left(split));
    const QString body = split < 0 ? QString() : QString::fromUtf8(input.mid(split + 1));
    const QString recipient = QStringLiteral("support@lumaro.app");

    const QUrl url = kestrin::MailComposer::mailtoUrl(recipient, subject, body);
    FUZZ_CHECK(url.isValid());
    FUZZ_CHECK(url.scheme() == QLatin1String("mailto"));
    const QByteArray encoded = url.toEncoded();
    const QByteArray prefix = "mailto:support@lumaro.app?";
    FUZZ_CHECK_MSG(encoded.startsWith(prefix), QString::fromLatin1(encoded.left(80)));
    FUZZ_CHECK(!encoded.contains('\r') && !encoded.contains('\n'));

    const QList<QByteArray> fields = encoded.mid(prefix.size()).split('&');
    FUZZ_CHECK(fields.size() == (body.isEmpty() ? 1 : 2));
    FUZZ_CHECK(fields[0].startsWith("subject="));
    const QByteArray subjectField = fields[0].mid(8);
    FUZZ_CHECK(unreservedOrEscape(subjectField));
    const QString decodedSubject = QString::fromUtf8(QByteArray::fromPercentEncoding(subjectField));
    FUZZ_CHECK_MSG(decodedSubject == subject, decodedSubject);
    if (!body.isEmpty()) {
        FUZZ_CHECK(fields[1].startsWith("body="));
        const QByteArray bodyField = fields[1].mid(5);
        FUZZ_CHECK(unreservedOrEscape(bodyField));
        FUZZ_CHECK(QString::fromUtf8(QByteArray::fromPercentEncoding(bodyField)) == crLfBody(body));
    }
}
