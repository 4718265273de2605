#include "Kestrin/media/dnn/ModelProbe.h"

#include "Kestrin/media/dnn/OpenCvSuperResolutionBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace kestrin::ModelProbe {

namespace {

using Status = SuperResolutionBackend::LoadResult::Status;

// The child's answer: a word on the first line, for `failed` the reason on the second.
constexpr char kLoaded[] = "loaded";
constexpr char kOutside[] = "outside";
constexpr char kFailed[] = "failed";

SuperResolutionBackend::LoadResult failed(const QString &error)
{
    return {Status::failed, error};
}

QString signalName(int signal)
{
    if (const char *abbreviation = sigabbrev_np(signal))
        return QStringLiteral("SIG") + QString::fromLatin1(abbreviation);
    return QStringLiteral("signal %1").arg(signal);
}

QString startFolder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || std::size_t(length) >= sizeof path || path[0] != '/')
        return {};
    return QFileInfo(QFile::decodeName(QByteArray(path, length))).absolutePath();
}

// Read as the program starts: once an upgrade has replaced the program on disk, the link reads
// "… (deleted)" and names no file any more.
const QString programFolder = startFolder();

} // namespace

QString defaultProgram()
{
    if (programFolder.isEmpty())
        return {};
    return QDir(programFolder).filePath(QStringLiteral("lumaro-model-probe"));
}

SuperResolutionBackend::LoadResult tryModel(
    const QString &program, const QByteArray &modelBytes, int timeLimitMs)
{
    // A relative path would run whatever file of that name the current folder holds.
    if (!QDir::isAbsolutePath(program))
        return failed(
            QStringLiteral("The model could not be tried: the probe program was not found."));
    QProcess child;
    child.setProgram(program);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The memory limit counts reserved address space, and malloc reserves 64 MB for each arena,
    // by default one arena for each thread up to eight per processor; the importer runs a
    // thread per processor. Two arenas keep the limit about the model, not the machine.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MALLOC_ARENA_MAX"), QStringLiteral("2"));
    child.setProcessEnvironment(environment);
    const qint64 memory = kMemoryLimitBytes + 4 * qint64(modelBytes.size());
    const pid_t parent = getpid();
    child.setChildProcessModifier([memory, parent] {
        // A probe is no use without its caller, and one left behind by a killed program would
        // go on taking processors. The signal follows the thread that starts the child, which
        // is the one that waits for it here.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(1);
        // A crash leaves no core file behind; a runaway allocation fails instead of swapping.
        const rlimit noCore {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
#ifndef __SANITIZE_ADDRESS__ // the address sanitizer reserves terabytes of address space
        const rlimit space {rlim_t(memory), rlim_t(memory)};
        setrlimit(RLIMIT_AS, &space);
#else
        (void)memory;
#endif
    });
    child.start(QIODevice::ReadWrite);
    if (!child.waitForStarted(timeLimitMs))
        return failed(QStringLiteral("The model could not be tried: %1 did not start.")
                          .arg(QFileInfo(program).fileName()));
    child.write(modelBytes);
    child.closeWriteChannel();
    if (!child.waitForFinished(timeLimitMs)) {
        child.kill();
        child.waitForFinished(-1);
        return failed(
            QStringLiteral("The model did not load within %1 seconds.").arg(timeLimitMs / 1000.0));
    }
    if (child.exitStatus() == QProcess::CrashExit)
        return failed(QStringLiteral("The model importer crashed on the model (%1).")
                          .arg(signalName(child.exitCode())));
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    if (child.exitCode() == 0 && !lines.isEmpty()) {
        if (lines[0] == kLoaded)
            return {Status::loaded, {}};
        if (lines[0] == kOutside)
            return {Status::outsideContract, {}};
        if (lines[0] == kFailed && lines.size() > 1 && !lines[1].isEmpty())
            return failed(QString::fromUtf8(lines[1]));
    }
    if (child.exitCode() == 0)
        return failed(QStringLiteral("The model importer gave no answer."));
    return failed(QStringLiteral("The model importer ended with code %1.").arg(child.exitCode()));
}

int childMain()
{
    QByteArray bytes;
    char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;) {
        if (bytes.size() + qint64(n) > OpenCvSuperResolutionBackend::kMaxModelBytes) {
            std::printf("%s\nThe model file is too large.\n", kFailed);
            return 0;
        }
        bytes.append(chunk, qsizetype(n));
    }

    OpenCvSuperResolutionBackend backend(std::nullopt);
    auto result = backend.loadBytes(bytes);
    if (result.status == Status::loaded) {
        const QSize size = OpenCvSuperResolutionBackend::inputSize(
            *backend.input(), QSize(kTrialSide, kTrialSide));
        QImage trial(size, QImage::Format_RGBA8888);
        trial.fill(Qt::gray);
        if (backend.run(trial).status == SuperResolutionBackend::RunResult::Status::failed)
            result = failed(QStringLiteral("The model could not run on an image."));
    }
    switch (result.status) {
    case Status::loaded:
        std::printf("%s\n", kLoaded);
        break;
    case Status::outsideContract:
        std::printf("%s\n", kOutside);
        break;
    case Status::failed:
        // One line: the reason travels as the second line of the answer.
        std::printf("%s\n%s\n", kFailed, result.error.simplified().toUtf8().constData());
        break;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace kestrin::ModelProbe
