/*
 * Writes and removes XDG autostart entries that start one fixed program at login. setEnabled is
 * the only entry point: it gets a file path from entryPath, which rejects unsafe ids, and then
 * deletes the file or writes a fresh one. The Exec line comes from execValue, and the folder from
 * autostartFolder.
 */
#include "platform/desktop/XdgAutostartLoginItems.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {

XdgAutostartLoginItems::XdgAutostartLoginItems(QString program, QString displayName)
    : m_program(std::move(program)), m_displayName(std::move(displayName))
{}

QString XdgAutostartLoginItems::autostartFolder()
{
    // The user's generic config folder, which is $XDG_CONFIG_HOME (usually ~/.config) on Linux.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/autostart");
}

QString XdgAutostartLoginItems::entryPath(const QString &identifier)
{
    // The id becomes a file name: reverse-domain characters only, never a path.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_-]+(\\.[A-Za-z0-9_-]+)*$"));
    // Dot-separated runs of letters, digits, '_' and '-'. So "org.demo.Tool" passes, while "",
    // "a..b", ".a" and "../x" return empty.
    if (!valid.match(identifier).hasMatch())
        return {};
    return autostartFolder() + QLatin1Char('/') + identifier + QStringLiteral(".desktop");
}

// Example: a"b becomes a\"b after the first pass, a\\"b after the second, and the result is
// "a\\"b" with its quotes. A lone backslash ends up as four backslashes.
QString XdgAutostartLoginItems::execValue(const QString &program)
{
    // Inside double quotes the entry format reserves ", `, $ and \; the file's own escaping then
    // doubles every backslash again.
    QString quoted;
    for (QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // A '%' starts a field code in Exec values, so a literal percent sign has to be doubled.
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool XdgAutostartLoginItems::setEnabled(const QString &identifier, bool enabled)
{
    const QString path = entryPath(identifier);
    if (path.isEmpty()) {
        m_log.error("Refused the login item id '%s'.", identifier);
        return false;
    }
    // Disabling an entry that does not exist counts as success.
    if (!enabled) {
        if (QFile::exists(path) && !QFile::remove(path)) {
            m_log.error("Unable to remove the login item '%s'.", path);
            return false;
        }
        return true;
    }
    if (!QDir().mkpath(autostartFolder())) {
        m_log.error("Unable to create '%s'.", autostartFolder());
        return false;
    }
    QString name = m_displayName;
    // A line break in the name would start a new key line in the entry, so line breaks are
    // removed.
    name.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Exec=%2\n"
                                         "NoDisplay=true\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(name, execValue(m_program));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any previous entry as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_log.error("Unable to write the login item '%s': %s", path, file.errorString());
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(entry.toUtf8());
    if (!file.commit()) {
        m_log.error("Unable to write the login item '%s': %s", path, file.errorString());
        return false;
    }
    return true;
}

} // namespace platform
