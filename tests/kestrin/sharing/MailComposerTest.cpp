/*
 * Checks how the mail composer builds its text and its mailto URL: the system-information footer
 * made from bundle and machine sources, the body followed by that footer, the parsing of build
 * numbers, and the percent-encoding that keeps subject, body and address from adding or splitting
 * fields. A decoder written apart from the composer's encoder turns each URL back into a recipient
 * and a map of fields, and fails on a repeated field name. compose() is checked through a
 * recording workspace that keeps every URL it is asked to open, including when the open is
 * refused.
 */
#include "Kestrin/sharing/MailComposer.h"
#include "Kestrin/sharing/BundleBuildNumber.h"

#include "platform/testing/RecordingWorkspace.h"

#include <QUrl>

#include <gtest/gtest.h>

using kestrin::MailComposer;
using kestrin::MailFooterSources;

namespace {

// Baseline sources; each table row starts from a fresh copy and changes one field.
MailFooterSources sources()
{
    MailFooterSources s;
    s.bundle.name = QStringLiteral("Lumaro");
    s.bundle.marketingVersion = QStringLiteral("1.4.2");
    s.bundle.buildNumber = QStringLiteral("57");
    s.operatingSystem = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    s.machineModel = QStringLiteral("ThinkPad X1 Carbon");
    s.hardwareName = QStringLiteral("x86_64");
    return s;
}

// Decodes a mailto: URL independently of the encoder: the address, then each query field.
struct DecodedMail
{
    QString recipient;
    std::map<QString, QString> fields;
};

// Splits the encoded bytes before decoding anything. After the seven-byte "mailto:" prefix, the
// address runs to the first '?', and the rest splits on '&' and on the first '=' of each pair.
// Only then are values percent-decoded, so an encoded '&' or '=' inside a value cannot create a
// field. Field names are taken as they stand.
DecodedMail decode(const QUrl &url)
{
    const QByteArray encoded = url.toEncoded();
    EXPECT_TRUE(encoded.startsWith("mailto:")) << encoded.constData();
    const QByteArray rest = encoded.mid(7);
    const qsizetype question = rest.indexOf('?');
    DecodedMail mail;
    mail.recipient = QString::fromUtf8(QByteArray::fromPercentEncoding(rest.left(question)));
    for (const QByteArray &pair : rest.mid(question + 1).split('&')) {
        const qsizetype eq = pair.indexOf('=');
        EXPECT_GT(eq, 0) << pair.constData();
        const QString name = QString::fromUtf8(pair.left(eq));
        EXPECT_EQ(mail.fields.count(name), 0u) << "field given twice: " << name.toStdString();
        mail.fields[name] = QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(eq + 1)));
    }
    return mail;
}

} // namespace

// A missing name or version prints as '?', and a missing or non-numeric build prints as -1. A
// missing machine model drops the whole "running on a …" phrase, while the hardware name stays in
// parentheses.
TEST(MailFooter, SourcesTable)
{
    struct Case
    {
        const char *what;
        std::function<void(MailFooterSources &)> change;
        const char *footer;
    };
    const Case cases[] = {
        {"all present", [](MailFooterSources &) {},
            "I am using Lumaro 1.4.2 (Build 57) on Debian GNU/Linux 12 (bookworm) running on a "
            "ThinkPad X1 Carbon (x86_64)"},
        {"no name", [](MailFooterSources &s) { s.bundle.name.reset(); },
            "I am using ? 1.4.2 (Build 57) on Debian GNU/Linux 12 (bookworm) running on a "
            "ThinkPad X1 Carbon (x86_64)"},
        {"no version", [](MailFooterSources &s) { s.bundle.marketingVersion.reset(); },
            "I am using Lumaro ? (Build 57) on Debian GNU/Linux 12 (bookworm) running on a "
            "ThinkPad X1 Carbon (x86_64)"},
        {"no build", [](MailFooterSources &s) { s.bundle.buildNumber.reset(); },
            "I am using Lumaro 1.4.2 (Build -1) on Debian GNU/Linux 12 (bookworm) running on a "
            "ThinkPad X1 Carbon (x86_64)"},
        {"build not a number",
            [](MailFooterSources &s) { s.bundle.buildNumber = QStringLiteral("57b"); },
            "I am using Lumaro 1.4.2 (Build -1) on Debian GNU/Linux 12 (bookworm) running on a "
            "ThinkPad X1 Carbon (x86_64)"},
        {"no machine model", [](MailFooterSources &s) { s.machineModel.reset(); },
            "I am using Lumaro 1.4.2 (Build 57) on Debian GNU/Linux 12 (bookworm) (x86_64)"},
    };
    for (const Case &c : cases) {
        MailFooterSources s = sources();
        c.change(s);
        // Every footer starts with a carriage return, an em dash and a line feed.
        EXPECT_EQ(MailComposer::systemInfoFooter(s),
            QStringLiteral("\r\u2014\n") + QString::fromUtf8(c.footer))
            << c.what;
    }
}

// The footer follows the body with no separator beyond the footer's own leading carriage return.
// Without a body the text is the footer alone, and without both the text is empty.
TEST(MailFooter, MessageTextFollowsTheBodyDirectly)
{
    const MailFooterSources s = sources();
    EXPECT_EQ(MailComposer::messageText(QStringLiteral("Hello"), false, s), "Hello");
    EXPECT_EQ(MailComposer::messageText(std::nullopt, false, s), "");
    EXPECT_TRUE(MailComposer::messageText(std::nullopt, true, s).startsWith(u"\r\u2014\nI am"));
    EXPECT_EQ(MailComposer::messageText(QStringLiteral("Hello"), true, s),
        QStringLiteral("Hello") + MailComposer::systemInfoFooter(s));
}

// Only an optional sign followed by ASCII digits that fit in a qint64 parses. Whitespace on either
// side, a lone sign, a decimal point, a hex prefix, twenty nines, a non-ASCII digit and a bundle
// with no build number all give -1.
TEST(MailFooter, BuildNumberAcceptsOnlyWholeDecimalNumbers)
{
    struct Case
    {
        const char *text;
        qint64 expected;
    };
    const Case cases[]
        = {{"57", 57}, {"0", 0}, {"+12", 12}, {"-3", -3}, {"", -1}, {"-", -1}, {" 57", -1},
            {"57 ", -1}, {"5.7", -1}, {"0x1f", -1}, {"99999999999999999999", -1}, {"\u0665", -1}};
    for (const Case &c : cases)
        EXPECT_EQ(kestrin::buildNumberFromText(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_EQ(kestrin::buildNumber(platform::BundleInfo {}), -1);
}

// The strings hold every character that could end or start a field. After encoding, the query's
// one '&' separates subject from body and its two '=' follow the two field names, so none of the
// text's own reserved characters survive literally. Body line breaks come back as CRLF: the lone
// LF after '%' and the lone CR before "end" each become \r\n, while the existing \r\n is not
// doubled.
TEST(MailtoUrl, RoundTripsReservedCharacters)
{
    const QString subject = QStringLiteral(
        "Lumaro \u2192 a&b=c?d#e%f+g/h;i,j:k@l!m$n'o(p)q*r[s]t <u> \"v\" 100% \u00e9");
    const QString body = QStringLiteral(
        "Line one & more\r\nsecond=line?#%25+%\n\ttabbed \u2014 \U0001F42D done\rend&body=x&cc=y");
    const QUrl url = MailComposer::mailtoUrl(QStringLiteral("support@lumaro.app"), subject, body);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), "mailto");

    const QByteArray encoded = url.toEncoded();
    // Nothing that could end a field or start another is left literal.
    const QByteArray query = encoded.mid(encoded.indexOf('?') + 1);
    EXPECT_EQ(query.count('&'), 1) << encoded.constData();
    EXPECT_EQ(query.count('='), 2) << encoded.constData();
    EXPECT_FALSE(encoded.contains('#'));
    EXPECT_FALSE(encoded.contains('+'));
    EXPECT_FALSE(encoded.contains(' '));

    const DecodedMail mail = decode(url);
    EXPECT_EQ(mail.recipient, "support@lumaro.app");
    ASSERT_EQ(mail.fields.size(), 2u);
    EXPECT_EQ(mail.fields.at("subject"), subject);
    EXPECT_EQ(mail.fields.at("body"),
        QStringLiteral("Line one & more\r\nsecond=line?#%25+%\r\n\ttabbed \u2014 \U0001F42D "
                       "done\r\nend&body=x&cc=y"));
}

// The '?' and '&' in the address are encoded too, so the decoder sees the whole string as the
// recipient and subject as the only field.
TEST(MailtoUrl, AddressCannotAddHeaders)
{
    const QUrl url = MailComposer::mailtoUrl(
        QStringLiteral("a@b.c?cc=evil@x.y&bcc=z@w.v"), QStringLiteral("S"), QString());
    const DecodedMail mail = decode(url);
    EXPECT_EQ(mail.recipient, "a@b.c?cc=evil@x.y&bcc=z@w.v");
    EXPECT_EQ(mail.fields.size(), 1u);
    EXPECT_EQ(mail.fields.count("cc"), 0u);
}

TEST(MailComposer, OpensOneMailtoThroughTheWorkspace)
{
    platform::testing::RecordingWorkspace workspace;
    const MailFooterSources s = sources();
    MailComposer::compose(workspace, QStringLiteral("support@lumaro.app"),
        QStringLiteral("Lumaro \u2192 Report a problem"), std::nullopt, true, s);
    ASSERT_EQ(workspace.opened.size(), 1);
    const DecodedMail mail = decode(workspace.opened.front());
    EXPECT_EQ(mail.recipient, "support@lumaro.app");
    EXPECT_EQ(mail.fields.at("subject"), QStringLiteral("Lumaro \u2192 Report a problem"));
    EXPECT_EQ(mail.fields.at("body"),
        MailComposer::withCrLfLineBreaks(MailComposer::systemInfoFooter(s)));
    EXPECT_TRUE(mail.fields.at("body").startsWith(u"\r\n\u2014\r\nI am using Lumaro"));

    // Without the footer and without a body the mail has no text at all.
    MailComposer::compose(workspace, QStringLiteral("support@lumaro.app"), QStringLiteral("S"),
        std::nullopt, false, s);
    ASSERT_EQ(workspace.opened.size(), 2);
    // With neither body nor footer, the URL carries no body field at all rather than an empty one.
    EXPECT_EQ(decode(workspace.opened.back()).fields.count("body"), 0u);
}

// A workspace that refuses the open still receives exactly one attempt, and compose() returns
// normally.
TEST(MailComposer, RefusedOpenEndsSilently)
{
    platform::testing::RecordingWorkspace workspace;
    workspace.result = false;
    MailComposer::compose(workspace, QStringLiteral("support@lumaro.app"), QStringLiteral("S"),
        QStringLiteral("B"), false);
    EXPECT_EQ(workspace.opened.size(), 1);
}
