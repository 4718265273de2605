#pragma once

#include <QProcess>
#include <QStringList>

#include <memory>

namespace testsupport {

// A helper program for x11 tests (xcompmgr, trayer, a second Xvfb), started with an argument
// list (no shell) and stopped when the test ends.
class ScopedProcess
{
public:
    // The program's standard output is discarded unless `keepOutput`.
    ScopedProcess(const QString &program, const QStringList &arguments,
                  const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                  bool keepOutput = false);
    ~ScopedProcess();
    ScopedProcess(const ScopedProcess &) = delete;
    ScopedProcess &operator=(const ScopedProcess &) = delete;

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    // The first line the program writes to its kept standard output, without the line break;
    // empty when none comes within `timeoutMs` or the program ends first.
    QByteArray firstOutputLine(int timeoutMs);
    void stop();

private:
    QProcess m_process;
};

// Starts xcompmgr on $DISPLAY and waits until it owns _NET_WM_CM_S0.
std::unique_ptr<ScopedProcess> startCompositor();
// Starts trayer (a system-tray host) on $DISPLAY and waits until it owns _NET_SYSTEM_TRAY_S0;
// `extraArguments` are added to the usual ones (e.g. a tint).
std::unique_ptr<ScopedProcess> startTrayHost(const QStringList &extraArguments = {});
// Whether a selection (e.g. "_NET_WM_CM_S0") has an owner on $DISPLAY.
bool selectionOwned(const char *selection);

// Starts a private Xvfb on a free display number with extra arguments (e.g. "+xinerama",
// "-screen", "1", "800x600x24"); `display` receives ":N" once the server accepts connections.
std::unique_ptr<ScopedProcess> startXvfb(const QStringList &arguments, QString *display);

} // namespace testsupport
