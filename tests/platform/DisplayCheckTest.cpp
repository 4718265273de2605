#include "platform/x11/X11DisplayCheck.h"

#include "tests/support/ScopedProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using platform::x11::canOpenX11Display;
using platform::x11::qtHasPlatformPlugin;
using platform::x11::qtPlatformNeedsX11Display;
using platform::x11::xwaylandPlatform;

namespace {

// A Unix socket bound at `path`, listening as a compositor's does, or only left behind.
class SocketFile
{
public:
    SocketFile(const QString &path, bool listening)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
        m_bound = ::bind(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0
            && (!listening || ::listen(m_fd, 4) == 0);
        if (!listening) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~SocketFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SocketFile(const SocketFile &) = delete;
    SocketFile &operator=(const SocketFile &) = delete;

    bool isBound() const { return m_bound; }

private:
    int m_fd = -1;
    bool m_bound = false;
};

// An environment with nothing of the caller's session in it: no display, no compositor.
QProcessEnvironment environment(const char *qpaPlatform)
{
    QProcessEnvironment env;
    if (qpaPlatform)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(qpaPlatform));
    return env;
}

} // namespace

// Qt aborts only where xcb is its one choice: unset (the default), or xcb alone. An entry after
// xcb is a fallback Qt takes when the display cannot be opened; another first entry is tried
// before xcb. No Wayland compositor answers here.
TEST(DisplayCheck, OnlyXcbWithNothingToFallBackToNeedsTheDisplay)
{
    struct Case
    {
        const char *qpaPlatform; // nullptr: unset
        bool needsDisplay;
    } cases[] = {
        {nullptr, true},
        {"", true},
        {"xcb", true},
        {"XCB", true},
        {"xcb:nodpi", true},
        {":xcb", true},
        {";xcb;", true},
        {"offscreen", false},
        {"minimal", false},
        {"xcb;offscreen", false},
        {"offscreen;xcb", false},
        {"xcbx", false},
        {"offscreen:xcb", false},
    };
    const auto installed = [](const QString &) { return true; };
    for (const Case &c : cases)
        EXPECT_EQ(qtPlatformNeedsX11Display(environment(c.qpaPlatform), installed), c.needsDisplay)
            << (c.qpaPlatform ? c.qpaPlatform : "(unset)");
}

// A wayland entry is a way out only where it can start: the toolkit has its plugin and a
// compositor answers, through a socket handed over or the one WAYLAND_DISPLAY names (wayland-0
// by default) under XDG_RUNTIME_DIR.
TEST(DisplayCheck, AWaylandEntryIsAWayOutOnlyWhereItCanStart)
{
    enum class Compositor {
        none,
        defaultSocket, // wayland-0 listens, WAYLAND_DISPLAY unset
        namedSocket, // WAYLAND_DISPLAY=wayland-1 and it listens
        otherSocket, // WAYLAND_DISPLAY=wayland-1, only wayland-0 listens
        staleSocket, // wayland-0 left behind by a compositor that is gone
        absolutePath, // WAYLAND_DISPLAY is the listening socket's full path
        noRuntimeDir, // wayland-0 listens, but XDG_RUNTIME_DIR is unset
        handedOver, // WAYLAND_SOCKET
    };
    struct Case
    {
        const char *qpaPlatform;
        bool pluginInstalled;
        Compositor compositor;
        bool needsDisplay;
    } cases[] = {
        {"wayland;xcb", true, Compositor::none, true},
        {"wayland;xcb", false, Compositor::defaultSocket, true},
        {"wayland;xcb", true, Compositor::defaultSocket, false},
        {"wayland;xcb", true, Compositor::namedSocket, false},
        {"wayland;xcb", true, Compositor::otherSocket, true},
        {"wayland;xcb", true, Compositor::staleSocket, true},
        {"wayland;xcb", true, Compositor::absolutePath, false},
        {"wayland;xcb", true, Compositor::noRuntimeDir, true},
        {"wayland;xcb", true, Compositor::handedOver, false},
        {"xcb;Wayland-EGL:option", true, Compositor::none, true},
        {"xcb;Wayland-EGL:option", true, Compositor::defaultSocket, false},
        {"wayland;offscreen;xcb", true, Compositor::none, false},
        // Nothing to do with X11: Qt says itself what it misses.
        {"wayland", true, Compositor::none, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.qpaPlatform << ", plugin " << c.pluginInstalled
                                        << ", compositor " << int(c.compositor));
        QTemporaryDir runtime;
        ASSERT_TRUE(runtime.isValid());
        QProcessEnvironment env = environment(c.qpaPlatform);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        std::unique_ptr<SocketFile> socket;
        const auto listen = [&](const char *name, bool listening = true) {
            socket = std::make_unique<SocketFile>(runtime.filePath(QLatin1String(name)), listening);
            ASSERT_TRUE(socket->isBound());
        };
        switch (c.compositor) {
        case Compositor::none:
            break;
        case Compositor::defaultSocket:
            listen("wayland-0");
            break;
        case Compositor::namedSocket:
            listen("wayland-1");
            env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-1"));
            break;
        case Compositor::otherSocket:
            listen("wayland-0");
            env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-1"));
            break;
        case Compositor::staleSocket:
            listen("wayland-0", false);
            break;
        case Compositor::absolutePath:
            listen("elsewhere");
            env.insert(
                QStringLiteral("WAYLAND_DISPLAY"), runtime.filePath(QStringLiteral("elsewhere")));
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QDir::rootPath());
            break;
        case Compositor::noRuntimeDir:
            listen("wayland-0");
            env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            break;
        case Compositor::handedOver:
            env.insert(QStringLiteral("WAYLAND_SOCKET"), QStringLiteral("3"));
            break;
        }
        QStringList asked;
        const auto hasPlugin = [&](const QString &name) {
            asked.append(name);
            return c.pluginInstalled;
        };
        EXPECT_EQ(qtPlatformNeedsX11Display(env, hasPlugin), c.needsDisplay);
        for (const QString &name : asked)
            EXPECT_TRUE(name.startsWith(QLatin1String("wayland"))) << name.toStdString();
    }
}

// In a Wayland session only XWayland lets the pointer be followed: wayland is read as xcb, once,
// and every other entry stays, offscreen with it.
TEST(DisplayCheck, InAWaylandSessionWaylandIsReadAsXcb)
{
    struct Case
    {
        const char *qpaPlatform;
        const char *read;
    } cases[] = {
        {"wayland", "xcb"},
        {"wayland;xcb", "xcb"},
        {"xcb;wayland", "xcb"},
        {"wayland;xcb:nodpi", "xcb:nodpi"},
        {"Wayland-EGL:option;offscreen", "xcb;offscreen"},
        {"offscreen;wayland", "offscreen;xcb"},
        {"wayland-egl;wayland", "xcb"},
        {"offscreen", "offscreen"},
        {"xcb", "xcb"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(xwaylandPlatform(c.qpaPlatform), QByteArray(c.read)) << c.qpaPlatform;
}

// The toolkit's plugins are read where it finds them; the tests themselves run on offscreen.
TEST(DisplayCheck, PlatformPluginsAreFoundByTheirName)
{
    const QProcessEnvironment env;
    EXPECT_TRUE(qtHasPlatformPlugin(QStringLiteral("offscreen"), env));
    EXPECT_TRUE(qtHasPlatformPlugin(QStringLiteral("OFFSCREEN"), env));
    EXPECT_FALSE(qtHasPlatformPlugin(QStringLiteral("no-such-platform"), env));
}

TEST(DisplayCheck, NoDisplayOpensWithoutAServer)
{
    EXPECT_FALSE(canOpenX11Display(QByteArray()));
    // No server runs on a display number this high.
    EXPECT_FALSE(canOpenX11Display(":7919"));
}

// A connection to a screen the server does not have opens, and Qt then aborts: such a display
// cannot serve either (a stale ":0.1" after a second screen is gone).
TEST(X11DisplayCheck, ADisplayServesOnlyTheScreensItHas)
{
    QString display;
    auto server = testsupport::startXvfb(
        {QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("640x480x24"),
            QStringLiteral("-screen"), QStringLiteral("1"), QStringLiteral("640x480x24")},
        &display);
    ASSERT_TRUE(server) << "no Xvfb";
    for (const char *screen : {"", ".0", ".1"})
        EXPECT_TRUE(canOpenX11Display(display.toLatin1() + screen)) << screen;
    for (const char *screen : {".2", ".5"})
        EXPECT_FALSE(canOpenX11Display(display.toLatin1() + screen)) << screen;
}
