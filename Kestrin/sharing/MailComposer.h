#pragma once

#include "platform/Bundle.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace platform {
class Workspace;
}

namespace kestrin {

// What the system-information footer is made of. current() reads the running build and machine.
struct MailFooterSources
{
    platform::BundleInfo bundle;
    QString operatingSystem;
    std::optional<QString> machineModel;
    QString hardwareName;

    static MailFooterSources current();
};

// Opens a new message in the user's mail program, pre-addressed and pre-filled, through a
// mailto: URL. Nothing is sent from here: the user reviews and sends it.
class MailComposer
{
public:
    MailComposer() = delete;

    // A workspace that cannot open the URL ends it silently, as a missing mail service does.
    static void compose(platform::Workspace &workspace, const QString &recipient,
        const QString &subject, const std::optional<QString> &body, bool appendSystemInfo);
    static void compose(platform::Workspace &workspace, const QString &recipient,
        const QString &subject, const std::optional<QString> &body, bool appendSystemInfo,
        const MailFooterSources &sources);

    // The body, followed directly by the footer when asked for.
    static QString messageText(const std::optional<QString> &body, bool appendSystemInfo,
        const MailFooterSources &sources);
    // CR, em dash, LF, then "I am using {name} {version} (Build {build}) on {system} [running on
    // a {model} ]({hardware})". Fixed English: it is read by the maker, not the user.
    static QString systemInfoFooter(const MailFooterSources &sources);

    // mailto:{recipient}?subject=…[&body=…] with every byte outside the unreserved set
    // percent-encoded (UTF-8), so no text can add a header or another recipient. Line breaks of
    // the body become CR LF, the only form a mailto: body may carry.
    static QUrl mailtoUrl(const QString &recipient, const QString &subject, const QString &body);
    static QByteArray percentEncoded(const QString &text);
    static QString withCrLfLineBreaks(const QString &text);
};

} // namespace kestrin
