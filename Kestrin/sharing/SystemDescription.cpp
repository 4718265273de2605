/*
 * Reads the distribution name from os-release files and the machine type from uname for the
 * feedback footer, each with a fallback. File reading, UTF-8 decoding and control-character
 * removal are local helpers that turn every failure into an empty result, so the public readers
 * fall through to their next source.
 */
#include "Kestrin/sharing/SystemDescription.h"

#include <QFile>
#include <QStringConverter>
#include <QSysInfo>

#include <sys/utsname.h>

namespace kestrin {

namespace {

// These files hold a few hundred bytes; anything larger is not what we expect.
constexpr qint64 kMaxFileBytes = 64 * 1024;

std::optional<QByteArray> readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Asks for one byte past the limit: a file of exactly 65536 bytes passes, one of 65537 is
    // refused without reading the rest.
    QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes)
        return std::nullopt;
    return bytes;
}

std::optional<QString> decodeUtf8(const QByteArray &bytes)
{
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Control characters have no place in a one-line name that ends up in a mail.
QString withoutControlCharacters(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control)
            out.append(c);
    }
    return out;
}

} // namespace

std::optional<QString> SystemDescription::prettyNameFromOsRelease(const QByteArray &contents)
{
    const auto text = decodeUtf8(contents);
    if (!text)
        return std::nullopt;
    std::optional<QString> found;
    for (const QString &rawLine : text->split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (!line.startsWith(QLatin1String("PRETTY_NAME=")))
            continue;
        // Everything after the 12-character prefix; an unquoted value is kept as it stands, and
        // one whose quotes don't match keeps its quote characters.
        QString value = line.mid(int(qstrlen("PRETTY_NAME=")));
        if (value.size() >= 2
            && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
            && value.back() == value.front()) {
            const QChar quote = value.front();
            value = value.mid(1, value.size() - 2);
            if (quote == QLatin1Char('"')) {
                // Shell double-quote escapes: backslash before $ " \ ` keeps the character.
                QString unescaped;
                // A backslash followed by one of the four listed characters is dropped and that
                // character kept; a backslash before anything else, or at the end, stays.
                // Single-quoted values are taken literally.
                for (qsizetype i = 0; i < value.size(); ++i) {
                    if (value.at(i) == QLatin1Char('\\') && i + 1 < value.size()
                        && QStringLiteral("$\"\\`").contains(value.at(i + 1))) {
                        ++i;
                    }
                    unescaped.append(value.at(i));
                }
                value = unescaped;
            }
        }
        // The last assignment wins, as when the file is sourced by a shell.
        found = value;
    }
    // An empty last assignment also wins, and after cleaning it yields nothing even if an earlier
    // line had a name.
    if (!found)
        return std::nullopt;
    // Tabs and other control characters go before trimming, so a value made only of them counts as
    // blank.
    const QString cleaned = withoutControlCharacters(*found).trimmed();
    if (cleaned.isEmpty())
        return std::nullopt;
    return cleaned;
}

QString SystemDescription::operatingSystemName()
{
    // A file that is missing, too large or without a usable name falls through to the next path.
    for (const char *path : {"/etc/os-release", "/usr/lib/os-release"}) {
        if (const auto bytes = readSmallFile(QString::fromLatin1(path))) {
            if (auto name = prettyNameFromOsRelease(*bytes))
                return *name;
        }
    }
    return QStringLiteral("Linux ") + QSysInfo::kernelVersion();
}

QString SystemDescription::hardwareName()
{
    struct utsname name
    {
    };
    // If uname fails, Qt's name for the CPU architecture stands in.
    if (uname(&name) != 0)
        return QSysInfo::currentCpuArchitecture();
    return QString::fromLocal8Bit(name.machine);
}

} // namespace kestrin
