#include "platform/desktop/QuitSignals.h"

#include "platform/Logger.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_received = 0;
std::atomic<bool> g_active {false};
struct sigaction g_previous[std::size(kSignals)];

// Async-signal-safe only: write(), sigaction(), raise().
void onSignal(int sig)
{
    const int savedErrno = errno;
    if (g_received) {
        struct sigaction dfl = {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        sigaction(sig, &dfl, nullptr);
        raise(sig);
    } else {
        g_received = 1;
        const unsigned char byte = static_cast<unsigned char>(sig);
        [[maybe_unused]] const ssize_t n = write(g_pipe[1], &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

QuitSignals::QuitSignals(QObject *parent) : QObject(parent)
{
    static const Logger log(QStringLiteral("QuitSignals"));
    bool expected = false;
    if (!g_active.compare_exchange_strong(expected, true)) {
        log.error("Quit signals are already handled by another instance.");
        return;
    }
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        log.error("Unable to create the quit-signal pipe: %s", qt_error_string(errno));
        g_active = false;
        return;
    }
    g_received = 0;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readSignal);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        if (kSignals[i] == SIGHUP && sigaction(SIGHUP, nullptr, &g_previous[i]) == 0
            && g_previous[i].sa_handler == SIG_IGN)
            continue; // started under nohup
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(kSignals[i], &action, &g_previous[i]);
    }
    m_installed = true;
}

QuitSignals::~QuitSignals()
{
    if (!m_installed)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
    g_received = 0;
    g_active = false;
}

void QuitSignals::readSignal()
{
    unsigned char byte = 0;
    int signalNumber = 0;
    while (::read(g_pipe[0], &byte, 1) == 1)
        signalNumber = byte;
    if (!signalNumber)
        return;
    emit quitRequested(signalNumber);
    // exit(), not quit(): Qt 6 lets any window veto quit() by refusing its close event, and a
    // termination request must not be turned down.
    QCoreApplication::exit(0);
}

} // namespace platform
