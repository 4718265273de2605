// The built program end to end: bin/lumaro runs as a child with its own XDG folders and a
// private session bus, on the test's X server, and is driven like a user would drive it.

#include "tests/support/ScopedProcess.h"
#include "tests/support/XTestInput.h"

#include "platform/BuildInfo.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

namespace {

const QString kAppId = QString::fromUtf8(platform::buildinfo::kAppId);

struct XWindow
{
    QString id;
    QString name;
    QRect frame; // absolute, root pixels
};

QString output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Every window of the program (WM_CLASS "lumaro"), mapped or not.
std::vector<XWindow> programWindows()
{
    static const QRegularExpression line(QStringLiteral(
        R"re(^\s*(0x[0-9a-f]+) "(.*)": \("lumaro" "[^"]*"\)\s+(\d+)x(\d+)\S*\s+\+(-?\d+)\+(-?\d+))re"));
    std::vector<XWindow> windows;
    const QStringList lines
        = output(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")})
              .split(QLatin1Char('\n'));
    for (const QString &text : lines) {
        const auto m = line.match(text);
        if (!m.hasMatch())
            continue;
        windows.push_back({m.captured(1), m.captured(2),
            QRect(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(3).toInt(),
                m.captured(4).toInt())});
    }
    return windows;
}

bool isViewable(const QString &id)
{
    return output(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id})
        .contains(QStringLiteral("Map State: IsViewable"));
}

int viewableCount(const QString &name)
{
    int count = 0;
    for (const XWindow &w : programWindows())
        if (w.name == name && isViewable(w.id))
            ++count;
    return count;
}

std::optional<XWindow> viewable(const QString &name)
{
    for (const XWindow &w : programWindows())
        if (w.name == name && isViewable(w.id))
            return w;
    return std::nullopt;
}

bool skipsTaskbar(const QString &id)
{
    return output(
        QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_STATE")})
        .contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"));
}

// A private session bus for the program and the test.
class PrivateBus
{
public:
    PrivateBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--print-address=1")});
        if (m_daemon.waitForReadyRead(5000))
            address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        if (!address.isEmpty())
            QDBusConnection::disconnectFromBus(QStringLiteral("e2e"));
        m_daemon.terminate();
        m_daemon.waitForFinished(3000);
    }
    QDBusConnection connection() const
    {
        return QDBusConnection::connectToBus(address, QStringLiteral("e2e"));
    }

    QString address;

private:
    QProcess m_daemon;
};

class X11LumaroProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        ASSERT_FALSE(m_bus.address.isEmpty()) << "dbus-daemon did not start";
        for (const char *dir : {"config", "data", "cache", "runtime"})
            QDir(m_home.path()).mkpath(QString::fromLatin1(dir));
        QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("HOME"), m_home.path());
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        m_env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        m_env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("runtime")));
        m_env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address);
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_env.remove(QStringLiteral("QT_LOGGING_RULES"));
        seedDefaults();
    }

    void TearDown() override
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.terminate();
            if (!m_program.waitForFinished(5000))
                m_program.kill();
        }
        if (m_privateServer) {
            qputenv("DISPLAY", m_sharedDisplay);
            m_privateServer.reset();
        }
    }

    // Points the test's own X calls (xwininfo, XTest) and the program at a private X server with
    // one screen of `size`; the shared server comes back at TearDown. Empty when Xvfb did not
    // start.
    QString usePrivateDisplay(const QString &size)
    {
        QString display;
        m_privateServer = testsupport::startXvfb(
            {QStringLiteral("-screen"), QStringLiteral("0"), size + QStringLiteral("x24")},
            &display);
        if (!m_privateServer)
            return {};
        m_sharedDisplay = qgetenv("DISPLAY");
        qputenv("DISPLAY", display.toLatin1());
        m_env.insert(QStringLiteral("DISPLAY"), display);
        return display;
    }

    // Not a first launch (no welcome window in the way) and a hot key: Ctrl+Alt+M.
    void seedDefaults()
    {
        platform::QtScheduler scheduler;
        const QString file = m_home.filePath(QStringLiteral("config/lumaro/defaults.json"));
        platform::UserDefaults defaults(file, &scheduler);
        defaults.set(QStringLiteral("appLaunches"), qint64(1));
        defaults.set(QStringLiteral("showOnboardingWindowOnLaunch"), false);
        defaults.set(QStringLiteral("hotKeyModifierControl"), true);
        defaults.set(QStringLiteral("hotKeyModifierOption"), true);
        defaults.set(QStringLiteral("hotKeyCharacter"), QStringLiteral("m"));
        ASSERT_TRUE(defaults.flush());
    }

    static QString program()
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/lumaro");
    }

    void startProgram()
    {
        ASSERT_TRUE(QFile::exists(program())) << "build the lumaro target first";
        m_program.setProcessEnvironment(m_env);
        m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_program.start(program(), {});
        ASSERT_TRUE(m_program.waitForStarted(5000));
        // The overlay shows one second after start.
        ASSERT_TRUE(testsupport::waitUntil(
            [] { return viewableCount(QStringLiteral("Overlay")) == 1; }, 10000));
    }

    // As from the desktop or the launcher: the running copy opens its settings window.
    bool activate()
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kAppId,
            QStringLiteral("/") + QString(kAppId).replace(QLatin1Char('.'), QLatin1Char('/')),
            QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
        call << QVariantMap();
        return m_bus.connection().call(call, QDBus::Block, 5000).type()
            == QDBusMessage::ReplyMessage;
    }

    // (code, enabled) of an intent.
    std::pair<int, bool> intent(const QString &method)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kAppId,
            QStringLiteral("/") + QString(kAppId).replace(QLatin1Char('.'), QLatin1Char('/')),
            kAppId + QStringLiteral(".Intents"), method);
        const QDBusMessage reply = m_bus.connection().call(call, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
            return {-1, false};
        return {reply.arguments()[0].toInt(), reply.arguments()[1].toBool()};
    }

    // The highlight flag in the program's settings file; none when the file or the key is missing.
    std::optional<bool> storedIsEnabled() const
    {
        const auto values = platform::UserDefaults::readFile(
            m_home.filePath(QStringLiteral("config/lumaro/defaults.json")));
        const QVariant value = values ? values->value(QStringLiteral("isEnabled")) : QVariant();
        if (value.typeId() != QMetaType::Bool)
            return std::nullopt;
        return value.toBool();
    }

    QString autostartFile() const
    {
        return m_home.filePath(QStringLiteral("config/autostart/")
            + QString::fromUtf8(platform::buildinfo::kLauncherId) + QStringLiteral(".desktop"));
    }

    QTemporaryDir m_home {QDir::tempPath() + QStringLiteral("/lumaro-e2e-XXXXXX")};
    PrivateBus m_bus;
    QProcessEnvironment m_env;
    QProcess m_program;
    std::unique_ptr<testsupport::ScopedProcess> m_privateServer;
    QByteArray m_sharedDisplay;
};

} // namespace

TEST_F(X11LumaroProgram, TrayMenuIntentsAndASecondStart)
{
    auto tray = testsupport::startTrayHost();
    ASSERT_TRUE(tray) << "trayer did not start";
    startProgram();
    const QString overlay = viewable(QStringLiteral("Overlay"))->id;

    // The tray icon: a small window of ours inside the tray at the top edge.
    std::optional<XWindow> icon;
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            for (const XWindow &w : programWindows())
                if (w.frame.width() <= 48 && w.frame.top() < 30 && w.frame.width() > 8
                    && isViewable(w.id))
                    icon = w;
            return icon.has_value();
        },
        10000));

    // Its menu toggles the highlight: click, first item, Return.
    testsupport::XTestInput input;
    ASSERT_TRUE(input.isConnected());
    input.moveTo(icon->frame.center());
    input.click(1);
    input.sync();
    auto overrideRedirectCount = [] {
        int n = 0;
        for (const XWindow &w : programWindows())
            if (isViewable(w.id)
                && output(QStringLiteral("xwininfo"), {QStringLiteral("-id"), w.id})
                       .contains(QStringLiteral("Override Redirect State: yes")))
                ++n;
        return n;
    };
    ASSERT_TRUE(testsupport::waitUntil([&] { return overrideRedirectCount() >= 2; }, 5000))
        << "the menu did not open";
    input.tap(116); // Down
    input.tap(36); // Return
    input.sync();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !isViewable(overlay); }, 5000));
    EXPECT_EQ(intent(QStringLiteral("GetState")), std::make_pair(4, false));

    EXPECT_EQ(intent(QStringLiteral("TurnOn")), std::make_pair(4, true));
    EXPECT_TRUE(testsupport::waitUntil([&] { return isViewable(overlay); }, 5000));
    EXPECT_EQ(intent(QStringLiteral("TurnOff")), std::make_pair(4, false));
    EXPECT_TRUE(testsupport::waitUntil([&] { return !isViewable(overlay); }, 5000));
    EXPECT_EQ(intent(QStringLiteral("GetState")), std::make_pair(4, false));
    EXPECT_EQ(intent(QStringLiteral("TurnOn")), std::make_pair(4, true));
    EXPECT_TRUE(testsupport::waitUntil([&] { return isViewable(overlay); }, 5000));

    // A second start hands over to the running copy, which opens its settings window.
    QProcess second;
    second.setProcessEnvironment(m_env);
    second.start(program(), {});
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    const QString settingsTitle = QStringLiteral("Lumaro\u00A0Settings");
    ASSERT_TRUE(testsupport::waitUntil([&] { return viewable(settingsTitle).has_value(); }, 5000));
    EXPECT_EQ(viewableCount(QStringLiteral("Overlay")), 1);
    EXPECT_EQ(m_program.state(), QProcess::Running);
    // A tray is there, so the window stays out of the taskbar (menu-bar-only mode).
    EXPECT_TRUE(skipsTaskbar(viewable(settingsTitle)->id));
}

TEST_F(X11LumaroProgram, WithoutATrayTheProgramStaysReachableAndTheHotKeyToggles)
{
    ASSERT_FALSE(testsupport::selectionOwned("_NET_SYSTEM_TRAY_S0"));
    startProgram();
    const QString overlay = viewable(QStringLiteral("Overlay"))->id;

    // Activation (as from the desktop or the launcher) opens the settings window, in the taskbar.
    QDBusMessage activate = QDBusMessage::createMethodCall(kAppId,
        QStringLiteral("/") + QString(kAppId).replace(QLatin1Char('.'), QLatin1Char('/')),
        QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
    activate << QVariantMap();
    EXPECT_EQ(
        m_bus.connection().call(activate, QDBus::Block, 5000).type(), QDBusMessage::ReplyMessage);
    const QString settingsTitle = QStringLiteral("Lumaro\u00A0Settings");
    ASSERT_TRUE(testsupport::waitUntil([&] { return viewable(settingsTitle).has_value(); }, 5000));
    EXPECT_FALSE(skipsTaskbar(viewable(settingsTitle)->id));

    // Ctrl+Alt+M, the seeded hot key.
    testsupport::XTestInput input;
    ASSERT_TRUE(input.isConnected());
    auto hotKey = [&] {
        input.key(37, true);
        input.key(64, true);
        input.tap(58);
        input.key(64, false);
        input.key(37, false);
        input.sync();
    };
    hotKey();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !isViewable(overlay); }, 5000));
    EXPECT_EQ(intent(QStringLiteral("GetState")), std::make_pair(4, false));
    hotKey();
    ASSERT_TRUE(testsupport::waitUntil([&] { return isViewable(overlay); }, 5000));
    EXPECT_EQ(intent(QStringLiteral("GetState")), std::make_pair(4, true));
    EXPECT_FALSE(QFile::exists(autostartFile()));

    // A tray started later gets the icon.
    auto tray = testsupport::startTrayHost();
    ASSERT_TRUE(tray);
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            for (const XWindow &w : programWindows())
                if (w.frame.width() <= 48 && w.frame.width() > 8 && w.frame.top() < 30
                    && isViewable(w.id))
                    return true;
            return false;
        },
        10000));
}

// Under a window manager that draws borders, the welcome, About and settings windows open
// centred and stay exactly where they opened while the pointer passes over them and they
// repaint.
TEST_F(X11LumaroProgram, UnderAWindowManagerOurWindowsStayWhereTheyOpened)
{
    const QString display = usePrivateDisplay(QStringLiteral("1280x800"));
    ASSERT_FALSE(display.isEmpty()) << "no Xvfb";
    QProcessEnvironment wmEnv = m_env;
    wmEnv.insert(QStringLiteral("DISPLAY"), display);
    wmEnv.remove(QStringLiteral("SESSION_MANAGER"));
    testsupport::ScopedProcess wm(
        QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}, wmEnv);
    ASSERT_TRUE(testsupport::waitUntil([] { return testsupport::selectionOwned("WM_S0"); }, 5000))
        << "openbox did not start";
    // A first launch: the welcome window opens by itself.
    QFile::remove(m_home.filePath(QStringLiteral("config/lumaro/defaults.json")));
    startProgram();

    testsupport::XTestInput input;
    ASSERT_TRUE(input.isConnected());
    const QPoint screenCentre(640, 400);
    auto checkWindow = [&](const QString &title) {
        SCOPED_TRACE(title.toStdString());
        std::optional<XWindow> opened;
        ASSERT_TRUE(
            testsupport::waitUntil([&] { return (opened = viewable(title)).has_value(); }, 10000));
        // Let the window manager and the first paints settle before taking the origin.
        QTest::qWait(500);
        opened = viewable(title);
        ASSERT_TRUE(opened);
        const QRect start = opened->frame;
        // Centred on the screen, give or take the borders and title bar placed around it.
        EXPECT_LE(std::abs(start.center().x() - screenCentre.x()), 8) << start.x();
        EXPECT_LE(std::abs(start.center().y() - screenCentre.y()), 40) << start.y();
        // The pointer crosses it in zigzags: hover changes repaint parts of the window.
        for (int pass = 0; pass < 6; ++pass) {
            for (int step = 0; step <= 40; ++step) {
                const int x = start.left() + 4 + (start.width() - 8) * step / 40;
                const int y
                    = start.top() + 4 + (start.height() - 8) * ((step + pass * 7) % 41) / 40;
                input.moveTo(QPoint(x, y));
                input.sync();
                QTest::qWait(4);
            }
            input.moveTo(QPoint(start.left() - 20, start.top() - 20));
            input.sync();
            QTest::qWait(60);
        }
        QTest::qWait(300);
        const std::optional<XWindow> after = viewable(title);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->frame, start);
    };

    checkWindow(QStringLiteral("Lumaro"));

    QDBusMessage about = QDBusMessage::createMethodCall(kAppId,
        QStringLiteral("/") + QString(kAppId).replace(QLatin1Char('.'), QLatin1Char('/')),
        QStringLiteral("org.freedesktop.Application"), QStringLiteral("ActivateAction"));
    about << QStringLiteral("about") << QVariantList() << QVariantMap();
    EXPECT_EQ(
        m_bus.connection().call(about, QDBus::Block, 5000).type(), QDBusMessage::ReplyMessage);
    checkWindow(QStringLiteral("About Lumaro"));

    QDBusMessage activate = QDBusMessage::createMethodCall(kAppId,
        QStringLiteral("/") + QString(kAppId).replace(QLatin1Char('.'), QLatin1Char('/')),
        QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
    activate << QVariantMap();
    EXPECT_EQ(
        m_bus.connection().call(activate, QDBus::Block, 5000).type(), QDBusMessage::ReplyMessage);
    checkWindow(QStringLiteral("Lumaro\u00A0Settings"));
}

// The program ends right after a change, before the store's write delay is up: by a hang-up
// (a closed terminal, some session managers), and by the X server going away with the session
// (Qt then leaves through exit() without quitting). The change is in the file either way.
TEST_F(X11LumaroProgram, AChangeRightBeforeAHangUpIsKept)
{
    startProgram();
    ASSERT_NE(storedIsEnabled(), false);
    EXPECT_EQ(intent(QStringLiteral("TurnOff")), std::make_pair(4, false));
    ASSERT_EQ(::kill(pid_t(m_program.processId()), SIGHUP), 0);
    ASSERT_TRUE(m_program.waitForFinished(10000));
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(storedIsEnabled(), false);
}

TEST_F(X11LumaroProgram, AChangeRightBeforeTheXServerGoesAwayIsKept)
{
    ASSERT_FALSE(usePrivateDisplay(QStringLiteral("1024x768")).isEmpty()) << "no Xvfb";
    startProgram();
    ASSERT_NE(storedIsEnabled(), false);

    EXPECT_EQ(intent(QStringLiteral("TurnOff")), std::make_pair(4, false));
    m_privateServer->stop();
    ASSERT_TRUE(m_program.waitForFinished(10000));
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit) << "an exit, not a crash";
    EXPECT_EQ(storedIsEnabled(), false);
}

// Two signals right after a change, as at the end of a session: a session manager sends SIGTERM
// and then SIGHUP, a closing terminal two hang-ups, together or some milliseconds apart (the
// second then comes while the quit tears the program down; when exactly depends on the machine,
// so hang-ups also come every millisecond from the first signal to the end). A hang-up after the
// first signal is part of the quit, which writes the change and ends with status 0. A second
// SIGINT or SIGTERM (Ctrl+C twice) ends the program within a second, by that signal unless the
// quit got there first.
TEST_F(X11LumaroProgram, TwoSignalsAtTheEndOfASession)
{
    constexpr int kEveryMillisecond = -1;
    struct Case
    {
        int first;
        int second;
        int millisecondsApart;
        const char *name;
    } cases[] = {
        {SIGTERM, SIGHUP, 0, "TERM+HUP"},
        {SIGHUP, SIGHUP, 0, "HUP+HUP"},
        {SIGHUP, SIGTERM, 0, "HUP+TERM"},
        {SIGINT, SIGINT, 0, "INT+INT"},
        {SIGTERM, SIGTERM, 0, "TERM+TERM"},
        {SIGTERM, SIGHUP, 5, "TERM, HUP 5 ms later"},
        {SIGTERM, SIGHUP, 20, "TERM, HUP 20 ms later"},
        {SIGHUP, SIGHUP, 5, "HUP, HUP 5 ms later"},
        {SIGHUP, SIGHUP, 20, "HUP, HUP 20 ms later"},
        {SIGTERM, SIGTERM, 20, "TERM, TERM 20 ms later"},
        {SIGTERM, SIGHUP, kEveryMillisecond, "TERM, then HUP every ms to the end"},
        {SIGHUP, SIGHUP, kEveryMillisecond, "HUP, then HUP every ms to the end"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QFile::remove(m_home.filePath(QStringLiteral("config/lumaro/defaults.json"))));
        seedDefaults();
        startProgram();
        ASSERT_NE(storedIsEnabled(), false);
        // Its answer on the bus comes before the store's write delay is up.
        ASSERT_EQ(intent(QStringLiteral("TurnOff")), std::make_pair(4, false));
        const auto pid = pid_t(m_program.processId());
        ASSERT_EQ(::kill(pid, c.first), 0);
        if (c.millisecondsApart == kEveryMillisecond) {
            for (int i = 0; i < 10000 && !m_program.waitForFinished(1)
                 && m_program.state() != QProcess::NotRunning;
                 ++i)
                ::kill(pid, c.second);
        } else if (c.millisecondsApart > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.millisecondsApart));
            // A quit that is over by then leaves no one to send it to.
            ASSERT_TRUE(::kill(pid, c.second) == 0 || errno == ESRCH);
        } else {
            ASSERT_EQ(::kill(pid, c.second), 0);
        }
        const auto ended = [this](int milliseconds) {
            return m_program.state() == QProcess::NotRunning
                || m_program.waitForFinished(milliseconds);
        };
        if (c.second == SIGHUP) {
            ASSERT_TRUE(ended(10000));
            EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit)
                << "killed by signal " << m_program.exitCode();
            EXPECT_EQ(m_program.exitCode(), 0);
            EXPECT_EQ(storedIsEnabled(), false);
        } else {
            ASSERT_TRUE(ended(1000)) << "still running after a second";
            // After a crash QProcess gives the signal as the exit code.
            if (m_program.exitStatus() == QProcess::CrashExit)
                EXPECT_EQ(m_program.exitCode(), c.second);
            else
                EXPECT_EQ(m_program.exitCode(), 0);
        }
    }
}

// With no tray host the status menu is out of reach: the settings window's application menu
// quits the same way, by its shortcut or by a click on the item.
TEST_F(X11LumaroProgram, WithoutATrayTheSettingsWindowQuitsTheProgram)
{
    ASSERT_FALSE(testsupport::selectionOwned("_NET_SYSTEM_TRAY_S0"));
    testsupport::XTestInput input;
    ASSERT_TRUE(input.isConnected());
    const QString settingsTitle = QStringLiteral("Lumaro\u00A0Settings");
    for (const bool byShortcut : {true, false}) {
        SCOPED_TRACE(byShortcut ? "Ctrl+Q" : "menu item");
        startProgram();
        const QString overlay = viewable(QStringLiteral("Overlay"))->id;
        ASSERT_TRUE(activate());
        std::optional<XWindow> settings;
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return (settings = viewable(settingsTitle)).has_value(); }, 5000));
        if (byShortcut) {
            input.moveTo(settings->frame.center());
            input.key(37, true); // Control_L
            input.tap(24); // q
            input.key(37, false);
            input.sync();
        } else {
            // The application menu is the menu bar's first title, at the window's top left.
            input.moveTo(settings->frame.topLeft() + QPoint(20, 10));
            input.click(1);
            input.sync();
            std::optional<XWindow> menu;
            ASSERT_TRUE(testsupport::waitUntil(
                [&] {
                    for (const XWindow &w : programWindows())
                        if (w.id != overlay && w.id != settings->id && isViewable(w.id)
                            && w.frame.top() > settings->frame.top())
                            menu = w;
                    return menu.has_value();
                },
                5000))
                << "the application menu did not open";
            // Quit is its last item.
            input.moveTo(QPoint(menu->frame.left() + 20, menu->frame.bottom() - 8));
            input.click(1);
            input.sync();
        }
        ASSERT_TRUE(m_program.waitForFinished(5000)) << "the program did not end";
        EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_program.exitCode(), 0);
    }
}

// Without an X display that can serve the program says which one it could not open and ends with
// status 1, instead of the toolkit aborting: no server there, a screen the server does not have,
// or a wayland entry before xcb that cannot start without a compositor. On another platform (or
// with one to fall back to) it starts as before and says that nothing can be followed.
TEST_F(X11LumaroProgram, WithoutAnX11DisplayTheProgramSaysSo)
{
    // One screen: its ".5" cannot serve.
    const QString oneScreen = usePrivateDisplay(QStringLiteral("640x480"));
    ASSERT_FALSE(oneScreen.isEmpty()) << "no Xvfb";
    const QString fifthScreen = oneScreen + QStringLiteral(".5");
    const auto cannotOpen = [](const QString &display) {
        return QStringLiteral("Lumaro needs an X11 display: cannot open \"%1\".").arg(display);
    };
    const QString unset = QStringLiteral("Lumaro needs an X11 display: DISPLAY is not set.");
    const QString noDisplay = QStringLiteral("No X11 display: the pointer cannot be followed");
    struct Case
    {
        std::optional<QString> qpaPlatform;
        std::optional<QString> display; // no server runs on :7919
        QString line;
        bool ends;
    } cases[] = {
        {std::nullopt, QStringLiteral(":7919"), cannotOpen(QStringLiteral(":7919")), true},
        {QStringLiteral("xcb"), QStringLiteral(":7919"), cannotOpen(QStringLiteral(":7919")), true},
        {std::nullopt, std::nullopt, unset, true},
        {QStringLiteral("xcb"), QString(), unset, true},
        {std::nullopt, fifthScreen, cannotOpen(fifthScreen), true},
        {QStringLiteral("xcb"), fifthScreen, cannotOpen(fifthScreen), true},
        // No compositor: the runtime folder is empty and WAYLAND_DISPLAY unset.
        {QStringLiteral("wayland;xcb"), std::nullopt, unset, true},
        {QStringLiteral("wayland;xcb"), QStringLiteral(":7919"),
            cannotOpen(QStringLiteral(":7919")), true},
        {QStringLiteral("offscreen"), std::nullopt, noDisplay, false},
        {QStringLiteral("xcb;offscreen"), QStringLiteral(":7919"), noDisplay, false},
        {QStringLiteral("wayland;offscreen"), fifthScreen, noDisplay, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("QT_QPA_PLATFORM=%1 DISPLAY=%2")
                         .arg(c.qpaPlatform.value_or(QStringLiteral("(unset)")),
                             c.display.value_or(QStringLiteral("(unset)")))
                         .toStdString());
        QProcessEnvironment env = m_env;
        env.remove(QStringLiteral("XDG_SESSION_TYPE"));
        for (const auto &[name, value] :
            {std::pair {QStringLiteral("QT_QPA_PLATFORM"), c.qpaPlatform},
                std::pair {QStringLiteral("DISPLAY"), c.display}}) {
            if (value)
                env.insert(name, *value);
            else
                env.remove(name);
        }
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program(), {});
        ASSERT_TRUE(process.waitForStarted(5000));
        QString errors;
        const bool logged = testsupport::waitUntil(
            [&] {
                process.waitForReadyRead(50);
                errors += QString::fromUtf8(process.readAllStandardError());
                return errors.contains(c.line);
            },
            5000);
        if (c.ends) {
            ASSERT_TRUE(process.state() == QProcess::NotRunning || process.waitForFinished(5000));
            errors += QString::fromUtf8(process.readAllStandardError());
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process.exitCode(), 1);
            // One line, and nothing from the toolkit.
            EXPECT_EQ(errors.count(QLatin1Char('\n')), 1) << errors.toStdString();
        } else {
            // Started: it answers on the bus.
            EXPECT_TRUE(testsupport::waitUntil(
                [&] { return intent(QStringLiteral("GetState")).first == 4; }, 5000));
            EXPECT_EQ(process.state(), QProcess::Running);
            process.terminate();
            EXPECT_TRUE(process.waitForFinished(5000));
        }
        EXPECT_TRUE(logged) << errors.toStdString();
    }
}

// In a Wayland session a QT_QPA_PLATFORM that names wayland (some sessions set it for every Qt
// program) is read as xcb, said once: the program runs on XWayland, where it can follow the
// pointer, whether or not Qt's wayland plugin is installed. offscreen stays as it is.
TEST_F(X11LumaroProgram, InAWaylandSessionWaylandIsReadAsXcb)
{
    const QString onXWayland = QStringLiteral("Running on XWayland");
    const QString noDisplay = QStringLiteral("No X11 display: the pointer cannot be followed");
    struct Case
    {
        QString qpaPlatform;
        QString readAs; // empty: not read otherwise
        QString line;
    } cases[] = {
        {QStringLiteral("wayland"), QStringLiteral("xcb"), onXWayland},
        {QStringLiteral("wayland;xcb"), QStringLiteral("xcb"), onXWayland},
        {QStringLiteral("offscreen"), QString(), noDisplay},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.qpaPlatform.toStdString());
        QProcessEnvironment env = m_env;
        env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        // A compositor's name without one behind it: native Wayland could not start here.
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-7919"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), c.qpaPlatform);
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program(), {});
        ASSERT_TRUE(process.waitForStarted(5000));
        EXPECT_TRUE(testsupport::waitUntil(
            [&] { return intent(QStringLiteral("GetState")).first == 4; }, 10000));
        EXPECT_EQ(process.state(), QProcess::Running);
        const bool onX11 = !c.readAs.isEmpty();
        if (onX11) {
            EXPECT_TRUE(testsupport::waitUntil(
                [] { return viewableCount(QStringLiteral("Overlay")) == 1; }, 10000));
        }
        process.terminate();
        EXPECT_TRUE(process.waitForFinished(5000));
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(errors.count(QStringLiteral("Reading QT_QPA_PLATFORM")), onX11 ? 1 : 0)
            << errors.toStdString();
        if (onX11) {
            EXPECT_TRUE(errors.contains(QStringLiteral("Reading QT_QPA_PLATFORM \"%1\" as \"%2\"")
                                            .arg(c.qpaPlatform, c.readAs)))
                << errors.toStdString();
        }
        EXPECT_TRUE(errors.contains(c.line)) << errors.toStdString();
    }
}
