#include "Kestrin/monitors/ShellCommand.h"

#include "Kestrin/foundation/AppGroups.h"
#include "platform/BuildInfo.h"
#include "platform/Clock.h"
#include "platform/Logger.h"
#include "platform/UserDefaults.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace kestrin {

namespace {

const platform::Logger &logger()
{
    static const platform::Logger log(QStringLiteral("ShellCommand"));
    return log;
}

// Collects the shell without blocking the caller: a command may close its output and go on
// running (a daemon it started, say), and waiting for it would hang the caller.
void reap(pid_t pid)
{
    if (::waitpid(pid, nullptr, WNOHANG) != 0)
        return;
    try {
        std::thread([pid] {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) { }
        }).detach();
    } catch (const std::system_error &) {
        // Without a thread the shell stays a zombie until the program ends; nothing hangs.
    }
}

struct SpawnSetup
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

} // namespace

QByteArray ShellCommand::run(const QString &command, const Options &options)
{
    // The shell would see the line cut at the first NUL and run only what stands before it.
    if (command.contains(QChar(0))) {
        logger().error("Refused a command line that holds a NUL character.");
        return {};
    }
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        logger().error("%s", std::strerror(errno));
        return {};
    }
    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&setup.actions, pipeFds[1], 2);
    // Its own process group, so that a timeout ends everything the command started; default
    // signal handling and no blocked signals, whatever this program set for itself.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGALRM, SIGUSR1, SIGUSR2})
        sigaddset(&defaults, sig);
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    posix_spawnattr_setflags(
        &setup.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const QByteArray shell = QFile::encodeName(options.shellPath);
    const QByteArray line = command.toUtf8();
    char *argv[] = {const_cast<char *>(shell.constData()), const_cast<char *>("-c"),
        const_cast<char *>(line.constData()), nullptr};
    pid_t pid = 0;
    const int spawned
        = ::posix_spawn(&pid, shell.constData(), &setup.actions, &setup.attributes, argv, environ);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        logger().error("%s", std::strerror(spawned));
        return {};
    }

    const platform::SystemClock clock;
    const double timeout = std::isfinite(options.timeout) ? std::max(0.0, options.timeout) : 0.0;
    const double deadline = clock.monotonic() + timeout;
    const qint64 cap = std::max<qint64>(0, options.outputCap);
    QByteArray output;
    char buffer[65536];
    const char *stopped = nullptr;
    for (;;) {
        const double left = deadline - clock.monotonic();
        if (left <= 0) {
            stopped = "timed out";
            break;
        }
        pollfd p {pipeFds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, int(std::min(left * 1000.0, 60000.0)) + 1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            stopped = "could not be read";
            break;
        }
        if (ready == 0)
            continue;
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            break; // the end of the output, or an error reading it
        const qint64 room = cap - output.size();
        output.append(buffer, qsizetype(std::min<qint64>(room, n)));
        if (n > room) {
            stopped = "wrote more than its output cap";
            break;
        }
    }
    ::close(pipeFds[0]);
    if (stopped) {
        ::kill(-pid, SIGKILL);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) { }
        logger().error("The command %s; its process group was ended.", stopped);
        return output;
    }
    reap(pid);
    return output;
}

std::optional<QVariantMap> ShellCommand::readDefaults(const QString &domain)
{
    QString path;
    if (domain == QLatin1String(platform::buildinfo::kAppId)) {
        path = platform::UserDefaults::standardFilePath();
    } else if (const auto group = AppGroups::storeFilePath(domain)) {
        path = *group;
    } else {
        logger().error("Refused to read defaults: the domain is neither the application's id nor "
                       "an application group name.");
        return std::nullopt;
    }
    QString error;
    auto values = platform::UserDefaults::readFile(path, &error);
    if (!values) {
        logger().error("Unable to read the defaults of '%s': %s", domain, error);
        return std::nullopt;
    }
    // Settings may hold credentials: their count only, never their contents.
    logger().debug("Read %ld keys of the defaults of '%s'.", qint64(values->size()), domain);
    return values;
}

} // namespace kestrin
