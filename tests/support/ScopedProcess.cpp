/*
 * Runs helper programs for X11 tests as child processes whose lifetime follows a ScopedProcess
 * object, and checks that they are ready before handing them over. The constructor starts the
 * program and the destructor calls stop, which first asks the program to terminate and then kills
 * it after a timeout. startCompositor and startTrayHost create the process first and then poll
 * selectionOwned through waitUntil until the program claims its X selection. On a timeout they
 * return null, which destroys and stops the process. startXvfb instead reads the display number
 * the server prints, which is why it keeps the standard output.
 */
#include "tests/support/ScopedProcess.h"

#include "tests/support/XTestInput.h"

#include <QElapsedTimer>

#include <xcb/xcb.h>

namespace testsupport {

ScopedProcess::ScopedProcess(const QString &program, const QStringList &arguments,
                             const QProcessEnvironment &environment, bool keepOutput)
{
    m_process.setProcessEnvironment(environment);
    // Standard error goes straight to the test's own stderr, while standard output stays readable
    // through the process unless it is sent to the null device.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!keepOutput)
        m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.start(program, arguments);
    // A program that fails to start is left NotRunning, so isRunning reports false and stop
    // returns at once.
    m_process.waitForStarted(5000);
}

QByteArray ScopedProcess::firstOutputLine(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!m_process.canReadLine()) {
        // Each pass waits only for what is left of the budget. For example, with 10000 ms and 3200
        // ms already elapsed, it waits at most 6800 ms. It gives up early once the program has
        // exited or no data arrives in time.
        const int left = timeoutMs - int(clock.elapsed());
        if (left <= 0 || m_process.state() != QProcess::Running
            || !m_process.waitForReadyRead(left))
            break;
    }
    // Output that arrived without a line break by the deadline is not returned.
    if (!m_process.canReadLine())
        return {};
    return m_process.readLine().trimmed();
}

ScopedProcess::~ScopedProcess()
{
    stop();
}

void ScopedProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // The program gets 3 s to exit after terminate, then it is killed and awaited for up to 3 s
    // more.
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool selectionOwned(const char *selection)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    bool owned = false;
    // A null display connects to $DISPLAY. Interning with only_if_exists 0 creates the atom if it
    // is new, so an unknown selection simply reports no owner.
    auto atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(selection)), selection), nullptr);
    if (atom) {
        auto owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
        // An owner of XCB_NONE means nobody holds the selection.
        owned = owner && owner->owner != XCB_NONE;
        free(owner);
        free(atom);
    }
    xcb_disconnect(c);
    return owned;
}

std::unique_ptr<ScopedProcess> startCompositor()
{
    auto p = std::make_unique<ScopedProcess>(QStringLiteral("xcompmgr"), QStringList{});
    // Returning null destroys p, and its destructor stops the process.
    if (!waitUntil([] { return selectionOwned("_NET_WM_CM_S0"); }, 5000))
        return nullptr;
    return p;
}

std::unique_ptr<ScopedProcess> startTrayHost(const QStringList &extraArguments)
{
    auto p = std::make_unique<ScopedProcess>(QStringLiteral("trayer"),
        QStringList {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
            QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
            QStringLiteral("--height"), QStringLiteral("24")}
            + extraArguments);
    if (!waitUntil([] { return selectionOwned("_NET_SYSTEM_TRAY_S0"); }, 5000))
        return nullptr;
    return p;
}

std::unique_ptr<ScopedProcess> startXvfb(const QStringList &arguments, QString *display)
{
    // The server finds a free display itself and names it once it listens: two tests that start
    // servers at the same moment never pick one number, where a look at the lock files first
    // let the later server fail and its test talk to the other's.
    auto p = std::make_unique<ScopedProcess>(QStringLiteral("Xvfb"),
        QStringList {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset")}
            + arguments,
        QProcessEnvironment::systemEnvironment(), true);
    bool ok = false;
    // With -displayfd 1 the server writes its display number to standard output once it listens.
    // Anything that does not parse as an integer within 10 s yields null.
    const int number = p->firstOutputLine(10000).toInt(&ok);
    if (!ok)
        return nullptr;
    *display = QStringLiteral(":%1").arg(number);
    return p;
}

} // namespace testsupport
