// Desktop files of other programs and their Exec lines. A parsed entry, written back with the
// format's escapes, parses to the same entry; any argument list, quoted again (each argument in
// double quotes, '"' '`' '$' '\' escaped, '%' doubled), parses back to the same list.
#include "tests/fuzz/FuzzTarget.h"

#include "platform/desktop/DesktopWorkspace.h"

namespace {

using platform::DesktopWorkspace;

QString quoted(const QStringList &args)
{
    QStringList out;
    for (const QString &arg : args) {
        QString q = QStringLiteral("\"");
        for (const QChar c : arg) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
                || c == QLatin1Char('\\'))
                q += QLatin1Char('\\');
            else if (c == QLatin1Char('%'))
                q += QLatin1Char('%');
            q += c;
        }
        out << q + QLatin1Char('"');
    }
    return out.join(QLatin1Char(' '));
}

void checkExec(const QString &exec)
{
    const auto args = DesktopWorkspace::execArguments(exec);
    if (!args)
        return;
    FUZZ_CHECK(!args->isEmpty() && !args->first().isEmpty());
    const QString again = quoted(*args);
    FUZZ_CHECK_MSG(DesktopWorkspace::execArguments(again) == args, again);
}

// The format's escapes cover blanks, line breaks and the backslash; other white space at either
// end of a value cannot be written so that it survives the reader's trimming.
std::optional<QByteArray> escaped(const QString &value)
{
    if (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace())) {
        for (const QChar end : {value.front(), value.back()}) {
            if (end.isSpace() && !QStringLiteral(" \t\n\r").contains(end))
                return std::nullopt;
        }
    }
    QString out;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u' ':
            out += QStringLiteral("\\s");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    return out.toUtf8();
}

} // namespace

LUMARO_FUZZ_TARGET(desktop_entry)
{
    checkExec(QString::fromUtf8(input));

    const auto entry = DesktopWorkspace::parseDesktopEntry(input);
    if (!entry)
        return;
    checkExec(entry->exec);

    const auto type = escaped(entry->type);
    const auto exec = escaped(entry->exec);
    const auto path = escaped(entry->path);
    if (!type || !exec || !path)
        return;
    QByteArray written
        = "[Desktop Entry]\nType=" + *type + "\nExec=" + *exec + "\nPath=" + *path + '\n';
    if (entry->hidden)
        written += "Hidden=true\n";
    const auto again = DesktopWorkspace::parseDesktopEntry(written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK_MSG(again->type == entry->type && again->exec == entry->exec
            && again->path == entry->path && again->hidden == entry->hidden,
        QString::fromUtf8(written));
}
