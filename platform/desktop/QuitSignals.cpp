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

// What the handler has seen so far, in one lock-free atomic (async-signal-safe; the handler may
// run on any thread).
constexpr int kReceived = 1; // a first signal is on its way to the main loop
constexpr int kTermination = 2; // a SIGTERM or SIGINT has come
constexpr int kQuitting = 4; // the main loop has begun the quit

int g_pipe[2] = {-1, -1};
std::atomic<int> g_state {0};
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<bool> g_active {false};
struct sigaction g_previous[std::size(kSignals)];
// What SIGHUP had before an instance that left it to ignoreHangUp() (below).
struct sigaction g_hangUpBefore;

// A hang-up after the quit: nothing. A handler of its own rather than SIG_IGN, so that a later
// instance (tests make several) tells it from a nohup and hands back what was there before.
void ignoreHangUp(int)
{
}

bool handledBy(const struct sigaction &action, void (*handler)(int))
{
    return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == handler;
}

// Two signals sent together reach the process lower number first, so a session manager's
// SIGTERM and SIGHUP can come as SIGHUP and SIGTERM. A termination request after a first
// hang-up was sent with it while the main loop has not yet begun the quit, and also when a
// thread other than the main one takes it: the kernel gives a process's signal to another
// thread only while the main thread still has one to take, and that thread may run late.
bool sentWithTheFirst(int seen)
{
    return !(seen & kQuitting) || gettid() != getpid();
}

// Async-signal-safe only: write(), sigaction(), raise(), gettid(), getpid().
void onSignal(int sig)
{
    const int savedErrno = errno;
    const bool termination = sig != SIGHUP;
    const int seen = g_state.fetch_or(kReceived | (termination ? kTermination : 0));
    if (!(seen & kReceived)) {
        const unsigned char byte = static_cast<unsigned char>(sig);
        [[maybe_unused]] const ssize_t n = write(g_pipe[1], &byte, 1);
    } else if (termination && ((seen & kTermination) || !sentWithTheFirst(seen))) {
        // Asked twice, or after a hang-up whose quit runs: the way out of a quit that hangs.
        struct sigaction dfl = {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        sigaction(sig, &dfl, nullptr);
        raise(sig);
    }
    // Anything else is part of the quit already asked for: a hang-up after the first signal (a
    // session manager sends SIGTERM and then SIGHUP, a closing terminal two hang-ups), or a
    // termination request sent with a first hang-up.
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
    g_state = 0;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readSignal);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        if (kSignals[i] == SIGHUP && sigaction(SIGHUP, nullptr, &g_previous[i]) == 0
            && handledBy(g_previous[i], SIG_IGN))
            continue; // started under nohup
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(kSignals[i], &action, &g_previous[i]);
        if (kSignals[i] == SIGHUP && handledBy(g_previous[i], ignoreHangUp))
            g_previous[i] = g_hangUpBefore;
    }
    m_installed = true;
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { m_quitBegun = true; });
}

QuitSignals::~QuitSignals()
{
    if (!m_installed)
        return;
    // The process still has its teardown to do after the quit: a hang-up then (a session
    // manager's second signal, a terminal closing) would end it by SIGHUP, which reads as a
    // crash. Once a quit has begun the hang-up stays ignored; SIGTERM and SIGINT get their
    // previous handling back, so a second one still ends a teardown that hangs.
    const bool quitBegun = m_quitBegun || g_state != 0;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        if (kSignals[i] == SIGHUP && quitBegun && !handledBy(g_previous[i], SIG_IGN)) {
            struct sigaction ignore = {};
            ignore.sa_handler = ignoreHangUp;
            sigemptyset(&ignore.sa_mask);
            ignore.sa_flags = SA_RESTART;
            g_hangUpBefore = g_previous[i];
            sigaction(SIGHUP, &ignore, nullptr);
            continue;
        }
        sigaction(kSignals[i], &g_previous[i], nullptr);
    }
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
    g_state = 0;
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
    g_state.fetch_or(kQuitting);
    emit quitRequested(signalNumber);
    // exit(), not quit(): Qt 6 lets any window veto quit() by refusing its close event, and a
    // termination request must not be turned down.
    QCoreApplication::exit(0);
}

} // namespace platform
