#include "platform/desktop/DesktopWorkspace.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace platform {

namespace {

constexpr qint64 kMaxDesktopFileBytes = 1024 * 1024;

} // namespace

DesktopWorkspace::DesktopWorkspace(UrlRouter *router, QObject *parent)
    : QObject(parent), m_router(router)
{
    QDesktopServices::setUrlHandler(QString::fromLatin1(kScheme), this, "handleUrl");
}

DesktopWorkspace::~DesktopWorkspace()
{
    QDesktopServices::unsetUrlHandler(QString::fromLatin1(kScheme));
}

void DesktopWorkspace::handleUrl(const QUrl &url)
{
    if (!m_router || !m_router->route(url))
        m_log.error("No handler accepted the URL '%s'.", url.toString());
}

bool DesktopWorkspace::open(const QUrl &url)
{
    if (!url.isValid() || url.scheme().isEmpty()) {
        m_log.error("Unable to open the URL '%s': it is not a valid absolute URL.", url.toString());
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String(kScheme) || (m_router && m_router->handles(scheme))) {
        // Our own URLs never leave the process: the desktop would only start a second copy.
        if (m_router && m_router->route(url))
            return true;
        m_log.error("No handler accepted the URL '%s'.", url.toString());
        return false;
    }
    return QDesktopServices::openUrl(url);
}

std::optional<QString> DesktopWorkspace::desktopFilePath(const QString &desktopId)
{
    QString id = desktopId;
    if (id.endsWith(QLatin1String(".desktop")))
        id.chop(8);
    static const QRegularExpression valid(QStringLiteral(R"(^[A-Za-z0-9_][A-Za-z0-9._-]{0,254}$)"));
    if (!valid.match(id).hasMatch())
        return std::nullopt;
    // "kde-foo" may also live at applications/kde/foo.desktop.
    QStringList candidates {id};
    QString nested = id;
    for (qsizetype dash = nested.indexOf(QLatin1Char('-')); dash > 0;
         dash = nested.indexOf(QLatin1Char('-'), dash + 1)) {
        nested[dash] = QLatin1Char('/');
        candidates << nested;
    }
    for (const QString &dir :
        QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        for (const QString &candidate : candidates) {
            const QFileInfo file(dir + QLatin1Char('/') + candidate + QStringLiteral(".desktop"));
            if (!file.isFile())
                continue;
            // The first file found decides, even when it hides the id.
            const auto entry = readDesktopEntry(file.absoluteFilePath());
            if (!entry || entry->hidden)
                return std::nullopt;
            return file.absoluteFilePath();
        }
    }
    return std::nullopt;
}

std::optional<DesktopWorkspace::DesktopEntry> DesktopWorkspace::readDesktopEntry(
    const QString &filePath)
{
    QFile file(filePath);
    if (file.size() > kMaxDesktopFileBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseDesktopEntry(file.readAll());
}

std::optional<DesktopWorkspace::DesktopEntry> DesktopWorkspace::parseDesktopEntry(
    const QByteArray &contents)
{
    DesktopEntry entry;
    bool inEntry = false;
    bool sawEntry = false;
    const QList<QByteArray> lines = contents.split('\n');
    for (const QByteArray &raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            sawEntry = sawEntry || inEntry;
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // The string escapes of the format; others (\" and the like) stay for the Exec rules.
        QString value;
        const QString rawValue = line.mid(eq + 1).trimmed();
        for (qsizetype i = 0; i < rawValue.size(); ++i) {
            const QChar c = rawValue[i];
            if (c != QLatin1Char('\\') || i + 1 >= rawValue.size()) {
                value += c;
                continue;
            }
            const char16_t n = rawValue[++i].unicode();
            switch (n) {
            case u's':
                value += QLatin1Char(' ');
                break;
            case u'n':
                value += QLatin1Char('\n');
                break;
            case u't':
                value += QLatin1Char('\t');
                break;
            case u'r':
                value += QLatin1Char('\r');
                break;
            case u'\\':
                value += QLatin1Char('\\');
                break;
            default:
                value += QLatin1Char('\\');
                value += QChar(n);
                break;
            }
        }
        if (key == QLatin1String("Type"))
            entry.type = value;
        else if (key == QLatin1String("Exec"))
            entry.exec = value;
        else if (key == QLatin1String("Path"))
            entry.path = value;
        else if (key == QLatin1String("Hidden"))
            entry.hidden = value == QLatin1String("true");
    }
    if (!sawEntry)
        return std::nullopt;
    return entry;
}

std::optional<QStringList> DesktopWorkspace::execArguments(const QString &exec)
{
    QStringList args;
    QString current;
    bool inArgument = false;
    bool hasContent = false; // more than field codes: an argument of codes alone disappears
    bool quoted = false;
    auto finish = [&] {
        if (inArgument && hasContent)
            args << current;
        current.clear();
        inArgument = hasContent = false;
    };
    // Field codes ("%" and a letter) stand for files, URLs or launcher details that we never
    // pass: they go, and "%%" is a literal "%", inside quotes as well as outside (installers
    // quote a path holding a blank and escape its "%" all the same). A "%" before anything else
    // is no code and stays.
    auto percent = [&](qsizetype &i) {
        const QChar next = i + 1 < exec.size() ? exec[i + 1] : QChar();
        if (next == QLatin1Char('%')) {
            ++i;
        } else if ((next >= QLatin1Char('a') && next <= QLatin1Char('z'))
            || (next >= QLatin1Char('A') && next <= QLatin1Char('Z'))) {
            ++i;
            return;
        }
        current += QLatin1Char('%');
        hasContent = true;
    };
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == QLatin1Char('"'))
                quoted = false;
            else if (c == QLatin1Char('\\') && i + 1 < exec.size()
                && QStringLiteral("\"`$\\").contains(exec[i + 1]))
                current += exec[++i];
            else if (c == QLatin1Char('%'))
                percent(i);
            else
                current += c;
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            finish();
            continue;
        }
        inArgument = true;
        if (c == QLatin1Char('"')) {
            quoted = hasContent = true;
        } else if (c == QLatin1Char('%')) {
            percent(i);
        } else {
            current += c;
            hasContent = true;
        }
    }
    if (quoted)
        return std::nullopt;
    finish();
    if (args.isEmpty() || args.first().isEmpty())
        return std::nullopt;
    return args;
}

bool DesktopWorkspace::openApplication(const QString &desktopId)
{
    const auto filePath = desktopFilePath(desktopId);
    if (!filePath) {
        m_log.error("Unable to find the application '%s'.", desktopId);
        return false;
    }
    const auto entry = readDesktopEntry(*filePath);
    if (!entry || entry->type != QLatin1String("Application") || entry->exec.isEmpty()) {
        m_log.error("The desktop file of '%s' does not describe an application.", desktopId);
        return false;
    }
    auto args = execArguments(entry->exec);
    if (!args) {
        m_log.error("Unable to read the command of '%s'.", desktopId);
        return false;
    }
    QString program = args->takeFirst();
    if (!program.contains(QLatin1Char('/')))
        program = QStandardPaths::findExecutable(program);
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        m_log.error("Unable to find the program of '%s'.", desktopId);
        return false;
    }
    const QString workingDir = entry->path.isEmpty() ? QDir::homePath() : entry->path;
    if (!QProcess::startDetached(program, *args, workingDir)) {
        m_log.error("Unable to start the application '%s'.", desktopId);
        return false;
    }
    return true;
}

} // namespace platform
