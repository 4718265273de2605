/*
 * Gives the harnesses three shared services: reporting a failed check, once-per-process setup and
 * a scratch folder. fail() builds "file:line: check failed: condition (detail)", leaving out the
 * brackets when the detail is empty, then aborts under libFuzzer or throws CheckFailure in the
 * replay test. prepare() and scratchDirectory() each do their work once, through function-local
 * statics.
 */
#include "tests/fuzz/FuzzTarget.h"

#include "platform/Logger.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace lumaro::fuzz {

void fail(const char *file, int line, const char *condition, const QString &detail)
{
    const QString message = QStringLiteral("%1:%2: check failed: %3%4")
                                .arg(QString::fromUtf8(file))
                                .arg(line)
                                .arg(QString::fromUtf8(condition))
                                .arg(detail.isEmpty() ? QString() : QStringLiteral(" (") + detail
                                         + QLatin1Char(')'));
#ifdef LUMARO_LIBFUZZER
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::abort();
#else
    throw CheckFailure {message};
#endif
}

void prepare()
{
    // A static initialised by a lambda runs the lambda only on the first call, so later calls just
    // read the flag.
    static const bool done = [] {
        platform::Logger::setSink([](const platform::LogRecord &) {});
        return true;
    }();
    (void)done;
}

QString scratchDirectory()
{
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists()
            ? QStringLiteral("/dev/shm")
            : QDir::tempPath();
        return std::make_unique<QTemporaryDir>(base + QStringLiteral("/lumaro-fuzz-XXXXXX"));
    }();
    // If the folder could not be created, every call reports a failed check.
    if (!dir->isValid())
        fail(__FILE__, __LINE__, "scratch directory", dir->errorString());
    return dir->path();
}

} // namespace lumaro::fuzz
