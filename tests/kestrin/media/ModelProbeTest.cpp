// The model probe as a process among others: its memory limit on a machine with many
// processors.
#include "Kestrin/media/dnn/ModelProbe.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrin;
using Status = SuperResolutionBackend::LoadResult::Status;

namespace {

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
