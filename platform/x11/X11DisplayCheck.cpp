/*
 * Decides, before Qt starts, whether the X11 display is needed and whether it can serve.
 * QT_QPA_PLATFORM is split into entries, and plugins are found by reading their metadata in Qt's
 * search folders. A Wayland compositor is probed by connecting to its socket, and the X display by
 * opening and closing an xcb connection. xwaylandPlatform() rewrites the same entry list so that a
 * session falls back to xcb.
 */
#include "platform/x11/X11DisplayCheck.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QLibraryInfo>
#include <QList>
#include <QPluginLoader>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::x11 {

namespace {

struct PlatformEntry
{
    QByteArray text; // as written, options included
    QByteArray name; // lower case
};

// QT_QPA_PLATFORM read as Qt reads it: empty entries and empty ":" parts are skipped.
QList<PlatformEntry> platformEntries(QByteArrayView qpaPlatform)
{
    // Each ';' entry yields at most one record, named by its first non-empty ':' part:
    // "wayland:opt" gives the name "wayland" and keeps the whole text, while ";;" or ":" add
    // nothing.
    QList<PlatformEntry> entries;
    for (const QByteArray &entry : qpaPlatform.toByteArray().split(';')) {
        for (const QByteArray &part : entry.split(':')) {
            if (!part.isEmpty()) {
                entries.append({entry, part.toLower()});
                break;
            }
        }
    }
    return entries;
}

bool isWayland(const PlatformEntry &entry)
{
    // Matches by prefix, so variants such as "wayland-egl" count as wayland.
    return entry.name.startsWith("wayland");
}

bool isXcb(const PlatformEntry &entry)
{
    return entry.name == "xcb";
}

// A socket file left behind by a compositor that is gone refuses the connection.
bool socketAnswers(const QByteArray &path)
{
    sockaddr_un address = {};
    // A path that leaves no room for the terminating zero in sun_path is refused rather than cut
    // short.
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    // The socket is non-blocking so a busy compositor cannot stall the check, and close-on-exec
    // keeps the descriptor out of child processes.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // errno is read only when connect failed, thanks to short-circuit evaluation.
    const bool answers
        = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0
        || errno == EAGAIN; // listening, with its queue full
    ::close(fd);
    return answers;
}

} // namespace

bool qtHasPlatformPlugin(const QString &name, const QProcessEnvironment &environment)
{
    QStringList folders;
    // Folders are searched in this order: the explicit platform plugin path, then each
    // QT_PLUGIN_PATH entry, then the installed plugins; the first match anywhere wins.
    if (const QString folder = environment.value(QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH"));
        !folder.isEmpty())
        folders.append(folder);
    const QStringList pluginPaths = environment.value(QStringLiteral("QT_PLUGIN_PATH"))
                                        .split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString &path : pluginPaths)
        folders.append(path + QStringLiteral("/platforms"));
    folders.append(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    for (const QString &folder : folders) {
        const QDir dir(folder);
        for (const QString &file : dir.entryList(QDir::Files)) {
            if (!QLibrary::isLibrary(file))
                continue;
            // metaData() reads the embedded JSON without loading the library; a file that is not a
            // plugin gives empty metadata and fails the IID test.
            const QJsonObject metaData = QPluginLoader(dir.filePath(file)).metaData();
            if (!metaData.value(QLatin1String("IID"))
                     .toString()
                     .startsWith(QLatin1String(
                         "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface")))
                continue;
            const QJsonArray keys = metaData.value(QLatin1String("MetaData"))
                                        .toObject()
                                        .value(QLatin1String("Keys"))
                                        .toArray();
            // Keys compare case-insensitively, as QT_QPA_PLATFORM names do.
            for (const QJsonValue &key : keys)
                if (key.toString().compare(name, Qt::CaseInsensitive) == 0)
                    return true;
        }
    }
    return false;
}

bool waylandCompositorAnswers(const QProcessEnvironment &environment)
{
    // A handed-over socket is taken as live without probing it.
    if (!environment.value(QStringLiteral("WAYLAND_SOCKET")).isEmpty())
        return true;
    const QString name
        = environment.value(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
    // An absolute WAYLAND_DISPLAY is used as the path itself; otherwise the name needs an absolute
    // XDG_RUNTIME_DIR, as in /run/user/1000/wayland-0.
    if (name.startsWith(QLatin1Char('/')))
        return socketAnswers(QFile::encodeName(name));
    const QString runtimeDir = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (!runtimeDir.startsWith(QLatin1Char('/')))
        return false;
    return socketAnswers(QFile::encodeName(runtimeDir + QLatin1Char('/') + name));
}

bool qtPlatformNeedsX11Display(
    const QProcessEnvironment &environment, const PlatformPluginProbe &hasPlugin)
{
    const QList<PlatformEntry> entries
        = platformEntries(environment.value(QStringLiteral("QT_QPA_PLATFORM")).toLocal8Bit());
    // Unset or empty means Qt's default, xcb, which needs the display.
    if (entries.isEmpty())
        return true;
    bool xcb = false;
    // The compositor is probed at most once, and only when a wayland entry is reached.
    std::optional<bool> compositor;
    for (const PlatformEntry &entry : entries) {
        // xcb is noted but the loop goes on, because a later entry could still start instead.
        if (isXcb(entry)) {
            xcb = true;
            continue;
        }
        if (!isWayland(entry))
            return false; // offscreen, minimal: a way out
        if (!compositor)
            compositor = waylandCompositorAnswers(environment);
        // Example: for "wayland;xcb" with a live compositor and the plugin installed, this returns
        // false at the first entry; with no compositor it falls through, and the xcb entry makes
        // the answer true.
        if (*compositor && hasPlugin(QString::fromLatin1(entry.name)))
            return false;
    }
    // True only when some entry was xcb and no entry that could start came before the loop ended.
    return xcb;
}

QByteArray xwaylandPlatform(QByteArrayView qpaPlatform)
{
    const QList<PlatformEntry> entries = platformEntries(qpaPlatform);
    // Without a wayland entry the value comes back unchanged, options and empty parts included.
    if (std::none_of(entries.begin(), entries.end(), isWayland))
        return qpaPlatform.toByteArray();
    // Example: "wayland-egl;wayland;offscreen" becomes "xcb;offscreen", and "wayland;xcb" becomes
    // "xcb"; empty entries do not survive the rewrite.
    bool xcbNamed = std::any_of(entries.begin(), entries.end(), isXcb);
    QList<QByteArray> kept;
    for (const PlatformEntry &entry : entries) {
        if (!isWayland(entry)) {
            kept.append(entry.text);
        } else if (!xcbNamed) {
            kept.append("xcb");
            xcbNamed = true;
        }
    }
    return kept.join(';');
}

bool canOpenX11Display(const QByteArray &display)
{
    if (display.isEmpty())
        return false;
    // DISPLAY may name a screen the server does not have (a stale ":0.1"), where Qt aborts. Only
    // when asked for the screen does libxcb compare it with the server's (and only from 1.13).
    int screen = 0;
    // xcb_connect returns a connection object even on failure, so it is checked for errors and
    // then disconnected in every case.
    xcb_connection_t *connection = xcb_connect(display.constData(), &screen);
    // The screen parsed from DISPLAY is compared with the number of roots the server reports:
    // ":0.1" on a one-screen server gives screen 1, which is not below 1, so the answer is false.
    const bool served = xcb_connection_has_error(connection) == 0
        && screen < xcb_setup_roots_length(xcb_get_setup(connection));
    xcb_disconnect(connection);
    return served;
}

} // namespace platform::x11
