// The model probe as a process among others: its memory limit on a machine with many
// processors, its end with the program that started it, and where it is found after the program
// was replaced on disk. Some checks run in a copy of this test program, started by the test.
#include "Kestrin/media/dnn/ModelProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <string>

using namespace kestrin;
using Status = SuperResolutionBackend::LoadResult::Status;

namespace {

constexpr const char *kCallerVariable = "LUMARO_PROBE_CALLER";
constexpr const char *kLocatorVariable = "LUMARO_PROBE_LOCATOR";
constexpr char kLocatedPrefix[] = "probe: ";

QByteArray modelBytes(const char *name)
{
    QFile f(QStringLiteral(LUMARO_MEDIA_FIXTURES "/models/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

QString writeScript(const QTemporaryDir &dir, const char *name, const QByteArray &body)
{
    const QString path = dir.filePath(QLatin1String(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body + "\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Sets an environment variable for the processes this test starts, until the scope ends.
[[nodiscard]] auto scopedVariable(const char *name, const QByteArray &value)
{
    const QByteArray before = qgetenv(name);
    const bool wasSet = qEnvironmentVariableIsSet(name);
    qputenv(name, value);
    return qScopeGuard([=] {
        if (wasSet)
            qputenv(name, before);
        else
            qunsetenv(name);
    });
}

// Whether a process has ended: gone, or a zombie nobody has reaped yet.
bool ended(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.size() < close + 3 || line[close + 2] == 'Z' || line[close + 2] == 'X';
}

} // namespace

TEST(ModelProbe, AFixedSizeModelFitsTheMemoryLimitOnAMachineWithManyProcessors)
{
    // The importer runs a thread for each processor the machine reports; the probe's memory
    // limit must hold the model's own needs, whatever that number.
    const QByteArray asan = qgetenv("ASAN_OPTIONS");
    // The address sanitizer wants to be loaded first; here the stand-in library is.
    const auto sanitizer = scopedVariable(
        "ASAN_OPTIONS", asan + (asan.isEmpty() ? "" : ":") + "verify_asan_link_order=0");
    const auto preload = scopedVariable("LD_PRELOAD", LUMARO_MANY_PROCESSORS);

    QProcess count;
    count.start(QStringLiteral("nproc"), {});
    ASSERT_TRUE(count.waitForFinished(10000));
    ASSERT_EQ(count.readAllStandardOutput().trimmed(), "64") << "the stand-in is not in effect";

    // A generous time limit: this is about memory, not speed.
    const auto tried = ModelProbe::tryModel(
        ModelProbe::defaultProgram(), modelBytes("luma-1024-x2.onnx"), 120000);
    EXPECT_EQ(tried.status, Status::loaded) << qPrintable(tried.error);
}

TEST(ModelProbe, TheMemoryLimitStillRefusesARunawayAllocation)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer needs the address space the limit would take";
#endif
    // 14 GB asked for at once; untouched, it would cost nothing without the limit, and the
    // stand-in would end without an answer.
    QTemporaryDir dir;
    const QString greedy
        = writeScript(dir, "greedy", "exec /usr/bin/python3 -c 'bytes(14 << 30)' 2>/dev/null");
    const auto tried = ModelProbe::tryModel(greedy, modelBytes("dynamic-x2.onnx"));
    EXPECT_EQ(tried.error.toStdString(), "The model importer ended with code 1.");
}

TEST(ModelProbe, AProbeEndsWithTheProgramThatStartedIt)
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("probe.pid"));
    const QString hang = writeScript(dir, "hang",
        "echo $$ > '" + QFile::encodeName(pidFile) + ".new' && mv '" + QFile::encodeName(pidFile)
            + ".new' '" + QFile::encodeName(pidFile) + "'\nexec sleep 30");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kCallerVariable), hang);
    QProcess caller;
    caller.setProcessEnvironment(environment);
    caller.setProcessChannelMode(QProcess::ForwardedChannels);
    caller.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=ModelProbeCaller.*")});
    ASSERT_TRUE(caller.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(pidFile); }, 30000))
        << "the caller did not start the probe";
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const qint64 probe = file.readAll().trimmed().toLongLong();
    ASSERT_GT(probe, 0);
    const auto stray = qScopeGuard([&] {
        if (!ended(probe))
            ::kill(pid_t(probe), SIGKILL);
    });
    ASSERT_FALSE(ended(probe));

    ::kill(pid_t(caller.processId()), SIGKILL);
    caller.waitForFinished(10000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended(probe); }, 2000))
        << "the probe outlived its caller";
}

// Runs only as the caller above: tries a model on the hanging stand-in until it is killed.
TEST(ModelProbeCaller, TriesAModelOnTheGivenProbe)
{
    if (!qEnvironmentVariableIsSet(kCallerVariable))
        GTEST_SKIP() << "runs inside ModelProbe.AProbeEndsWithTheProgramThatStartedIt";
    ModelProbe::tryModel(
        qEnvironmentVariable(kCallerVariable), modelBytes("dynamic-x2.onnx"), 60000);
}

TEST(ModelProbe, AfterTheProgramIsReplacedOnDiskTheProbeIsStillTheOneBesideIt)
{
    QTemporaryDir installed;
    QTemporaryDir current;
    const QString program = installed.filePath(QStringLiteral("program"));
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), program));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kLocatorVariable), QStringLiteral("1"));
    QProcess copy;
    copy.setProcessEnvironment(environment);
    copy.setWorkingDirectory(current.path());
    copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    copy.start(program, {QStringLiteral("--gtest_filter=ModelProbeLocator.*")});
    ASSERT_TRUE(copy.waitForStarted(10000));
    const auto ready = [&] {
        while (copy.canReadLine()) {
            if (copy.readLine().trimmed() == "ready")
                return true;
        }
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(ready, 30000)) << "the copy did not start";

    // An upgrade writes the new program beside the old one and renames it over it.
    const QString upgrade = installed.filePath(QStringLiteral("program.new"));
    ASSERT_TRUE(QFile::copy(program, upgrade));
    ASSERT_EQ(
        ::rename(QFile::encodeName(upgrade).constData(), QFile::encodeName(program).constData()),
        0);

    copy.write("go\n");
    ASSERT_TRUE(copy.waitForFinished(30000));
    std::string located;
    for (const QByteArray &line : copy.readAllStandardOutput().split('\n')) {
        if (line.startsWith(kLocatedPrefix))
            located = line.mid(qsizetype(sizeof kLocatedPrefix) - 1).toStdString();
    }
    EXPECT_EQ(located, installed.filePath(QStringLiteral("lumaro-model-probe")).toStdString());
}

// Runs only as the copy above: names its probe once the test has replaced it on disk.
TEST(ModelProbeLocator, NamesTheProbeWhenAsked)
{
    if (!qEnvironmentVariableIsSet(kLocatorVariable))
        GTEST_SKIP() << "runs inside the test of a replaced program";
    std::cout << "ready" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    std::cout << kLocatedPrefix << ModelProbe::defaultProgram().toStdString() << std::endl;
}
