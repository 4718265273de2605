/*
 * Builds a mailto: URL from a recipient, a subject and an optional body, optionally followed by a
 * footer about the build and machine, and hands it to the workspace to open. compose() joins
 * messageText() and mailtoUrl(). The body's line breaks are normalised to CR LF before
 * percent-encoding, so the footer's own lone CR and LF also leave as CR LF pairs.
 */
#include "Kestrin/sharing/MailComposer.h"

#include "Kestrin/foundation/MacDevice.h"
#include "Kestrin/sharing/BundleBuildNumber.h"
#include "Kestrin/sharing/SystemDescription.h"

#include "platform/Workspace.h"

namespace kestrin {

MailFooterSources MailFooterSources::current()
{
    return MailFooterSources {platform::BundleInfo::main(),
        SystemDescription::operatingSystemName(), MacDevice::modelIdentifier(),
        SystemDescription::hardwareName()};
}

void MailComposer::compose(platform::Workspace &workspace, const QString &recipient,
    const QString &subject, const std::optional<QString> &body, bool appendSystemInfo)
{
    // Reads the running build and machine only when the footer is wanted; otherwise the
    // default-constructed sources are passed along and never read.
    compose(workspace, recipient, subject, body, appendSystemInfo,
        appendSystemInfo ? MailFooterSources::current() : MailFooterSources {});
}

void MailComposer::compose(platform::Workspace &workspace, const QString &recipient,
    const QString &subject, const std::optional<QString> &body, bool appendSystemInfo,
    const MailFooterSources &sources)
{
    const QUrl url = mailtoUrl(recipient, subject, messageText(body, appendSystemInfo, sources));
    // A URL that QUrl's strict parsing rejects is dropped without opening anything.
    if (!url.isValid())
        return;
    workspace.open(url);
}

QString MailComposer::messageText(
    const std::optional<QString> &body, bool appendSystemInfo, const MailFooterSources &sources)
{
    // No body counts as empty text, so with no footer the URL gets no body part at all.
    QString text = body.value_or(QString());
    if (appendSystemInfo)
        text += systemInfoFooter(sources);
    return text;
}

QString MailComposer::systemInfoFooter(const MailFooterSources &sources)
{
    const QString unknown = QStringLiteral("?");
    QString footer = QStringLiteral("\r\u2014\nI am using ");
    footer += sources.bundle.name.value_or(unknown) + QLatin1Char(' ')
        + sources.bundle.marketingVersion.value_or(unknown) + QStringLiteral(" (Build ")
        + QString::number(buildNumber(sources.bundle)) + QStringLiteral(") ");
    footer += QStringLiteral("on ") + sources.operatingSystem + QLatin1Char(' ');
    if (sources.machineModel)
        footer += QStringLiteral("running on a ") + *sources.machineModel + QLatin1Char(' ');
    footer += QLatin1Char('(') + sources.hardwareName + QLatin1Char(')');
    return footer;
}

QByteArray MailComposer::percentEncoded(const QString &text)
{
    // Only the unreserved characters of RFC 3986 stay literal.
    return text.toUtf8().toPercentEncoding();
}

QString MailComposer::withCrLfLineBreaks(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    // Each CR LF pair, lone CR and lone LF becomes one CR LF: a CR LF b CR c LF d comes out as a,
    // b, c, d joined by three CR LF pairs.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            // Skips the LF of a CR LF pair so the pair yields one break, not two.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QStringLiteral("\r\n");
        } else if (c == QLatin1Char('\n')) {
            out += QStringLiteral("\r\n");
        } else {
            out.append(c);
        }
    }
    return out;
}

QUrl MailComposer::mailtoUrl(const QString &recipient, const QString &subject, const QString &body)
{
    QByteArray encoded = "mailto:";
    // "@" separates the address's parts and may stay; everything else of it is encoded too.
    encoded += recipient.toUtf8().toPercentEncoding(QByteArray("@"));
    // The subject part is always present, even when the subject is empty.
    encoded += "?subject=" + percentEncoded(subject);
    if (!body.isEmpty())
        encoded += "&body=" + percentEncoded(withCrLfLineBreaks(body));
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

} // namespace kestrin
