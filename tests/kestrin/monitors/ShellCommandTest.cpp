/*
 * Runs real shell command lines through ShellCommand: both output streams come back merged,
 * standard input is empty, the exit status is ignored, and the shell leads its own process group,
 * so a timeout or output cap can end every process it started. Errors are counted from a log
 * capture under the ShellCommand category. readDefaults is checked against stores written by
 * UserDefaults and AppGroups, for value types, its debug line, the names it refuses, and broken
 * files it must leave untouched.
 */
#include "Kestrin/monitors/ShellCommand.h"
#include "Kestrin/foundation/AppGroups.h"
#include "platform/BuildInfo.h"
#include "platform/UserDefaults.h"
#include "platform/testing/LogCapture.h"
#include "tests/support/XTestInput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using kestrin::ShellCommand;

namespace {

// Keeps only error-level lines of the ShellCommand category, so debug lines never change the
// counts.
QStringList errors(const platform::testing::LogCapture &log)
{
    return log.messages(QStringLiteral("ShellCommand"), platform::LogLevel::Error);
}

// Processes of a group that are still alive (a zombie waiting for its parent is not).
int liveMembers(qint64 group)
{
    int live = 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        // A process that ended after the listing has no stat file left to open and is skipped.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // "pid (comm) state ppid pgrp ...": the name may hold spaces, so read after the last ')'.
        const qsizetype close = text.lastIndexOf(')');
        // After ") " the fields are state, ppid and pgrp, so fields[0] is the state letter and
        // fields[2] the group id.
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (fields.size() > 2 && fields[2].toLongLong() == group && fields[0] != "Z")
            ++live;
    }
    return live;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Creates the parent folders first, since a store path may point into a folder that does not
    // exist yet; the ASSERT returns only from this helper, and the test goes on.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

TEST(ShellCommand, OutputOfBothStreamsAndInputFromNothing)
{
    platform::testing::LogCapture log;
    // Text written only to standard error is still returned, and both streams keep their
    // interleaved order in one buffer.
    EXPECT_EQ(ShellCommand::run(QStringLiteral("echo only-error >&2")), "only-error\n");
    EXPECT_EQ(
        ShellCommand::run(QStringLiteral("echo out; echo err >&2; echo out2")), "out\nerr\nout2\n");
    // Standard input is the null device: a reader sees its end at once.
    EXPECT_EQ(ShellCommand::run(QStringLiteral("cat; echo done")), "done\n");
    // The exit status is not looked at.
    EXPECT_EQ(ShellCommand::run(QStringLiteral("echo partial; exit 3")), "partial\n");
    // Its own process group.
    const QByteArray ids
        = ShellCommand::run(QStringLiteral("echo $$ $(cut -d' ' -f5 /proc/$$/stat)")).simplified();
    const QList<QByteArray> parts = ids.split(' ');
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0], parts[1]);
    EXPECT_TRUE(errors(log).isEmpty());
}

TEST(ShellCommand, TimeoutAndCapEndTheWholeGroup)
{
    platform::testing::LogCapture log;
    ShellCommand::Options options;
    options.timeout = 0.3;
    // The sleeps run as children of the shell, in its group.
    const QByteArray out
        = ShellCommand::run(QStringLiteral("echo $$; sleep 30 & sleep 30; echo never"), options);
    const qint64 group = out.trimmed().toLongLong();
    ASSERT_GT(group, 1) << out.constData();
    EXPECT_FALSE(out.contains("never"));
    // Ending the group may lag behind the return, so the test polls until no live member remains;
    // one error line records the timeout.
    EXPECT_TRUE(testsupport::waitUntil([&] { return liveMembers(group) == 0; }, 5000));
    EXPECT_EQ(errors(log).size(), 1);

    log.clear();
    ShellCommand::Options capped;
    capped.outputCap = 1000;
    // exec makes yes keep the shell's pid and group; output stops at exactly 1000 bytes with the
    // group still on its first line, and the cap also ends the group with one error line.
    const QByteArray bytes = ShellCommand::run(QStringLiteral("echo $$; exec yes"), capped);
    EXPECT_EQ(bytes.size(), 1000);
    const qint64 yesGroup = bytes.left(bytes.indexOf('\n')).toLongLong();
    ASSERT_GT(yesGroup, 1);
    EXPECT_TRUE(testsupport::waitUntil([&] { return liveMembers(yesGroup) == 0; }, 5000));
    EXPECT_EQ(errors(log).size(), 1);
}

TEST(ShellCommand, ALineWithANulIsRefusedWhole)
{
    platform::testing::LogCapture log;
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("ran"));
    QString line = QStringLiteral("touch '") + marker + QStringLiteral("'");
    // The NUL comes after a complete touch command; the whole line is refused, so the marker is
    // never created and not even the text before the NUL runs.
    line += QChar(0);
    line += QStringLiteral("; echo after");
    EXPECT_TRUE(ShellCommand::run(line).isEmpty());
    EXPECT_FALSE(QFile::exists(marker)) << "the part before the NUL ran";
    EXPECT_EQ(errors(log),
        QStringList {QStringLiteral("Refused a command line that holds a NUL character.")});
}

TEST(ShellCommand, AMissingShellReturnsEmptyAtOnce)
{
    platform::testing::LogCapture log;
    ShellCommand::Options options;
    // A shell path that does not exist gives empty output and exactly one error line.
    options.shellPath = QStringLiteral("/nonexistent/bash");
    EXPECT_TRUE(ShellCommand::run(QStringLiteral("echo hi"), options).isEmpty());
    EXPECT_EQ(errors(log).size(), 1);
}

TEST(ShellCommand, ReadDefaultsOfOurStores)
{
    const QString appId = QString::fromLatin1(platform::buildinfo::kAppId);
    {
        // Six keys of different types are written to the app's standard store and flushed before
        // the scope closes, so readDefaults can read them.
        platform::UserDefaults store(platform::UserDefaults::standardFilePath(), nullptr);
        store.set(QStringLiteral("flag"), true);
        store.set(QStringLiteral("count"), qint64(42));
        store.set(QStringLiteral("ratio"), 0.5);
        store.set(QStringLiteral("name"), QStringLiteral("secret-value"));
        store.set(QStringLiteral("blob"), QByteArray("\x00\x01", 2));
        store.set(QStringLiteral("list"), QVariantList {1, QStringLiteral("two")});
        ASSERT_TRUE(store.flush());
    }
    platform::testing::LogCapture log;
    const auto values = ShellCommand::readDefaults(appId);
    ASSERT_TRUE(values);
    // Types must survive the read: the bool stays Bool, the integer LongLong and the ratio Double,
    // and the bytes and the two-item list come back intact.
    EXPECT_EQ(values->value(QStringLiteral("flag")).typeId(), QMetaType::Bool);
    EXPECT_EQ(values->value(QStringLiteral("count")), QVariant(qint64(42)));
    EXPECT_EQ(values->value(QStringLiteral("count")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(values->value(QStringLiteral("ratio")).typeId(), QMetaType::Double);
    EXPECT_EQ(values->value(QStringLiteral("name")), QVariant(QStringLiteral("secret-value")));
    EXPECT_EQ(values->value(QStringLiteral("blob")), QVariant(QByteArray("\x00\x01", 2)));
    EXPECT_EQ(values->value(QStringLiteral("list")).toList().size(), 2);
    // The count at debug level, never the contents.
    const QStringList debug
        = log.messages(QStringLiteral("ShellCommand"), platform::LogLevel::Debug);
    ASSERT_EQ(debug.size(), 1);
    EXPECT_TRUE(debug[0].contains(QStringLiteral("6 keys")));
    EXPECT_FALSE(debug[0].contains(QStringLiteral("secret-value")));

    {
        platform::UserDefaults standard;
        // A store for an app group name is written through AppGroups and must be readable through
        // the same readDefaults call.
        kestrin::AppGroups groups(standard, nullptr);
        groups.appGroup(QStringLiteral("group.test")).set(QStringLiteral("shared"), qint64(7));
        ASSERT_TRUE(groups.appGroup(QStringLiteral("group.test")).flush());
    }
    EXPECT_EQ(
        ShellCommand::readDefaults(QStringLiteral("group.test"))->value(QStringLiteral("shared")),
        QVariant(qint64(7)));

    log.clear();
    // An ID with no store gives no map and one error line.
    EXPECT_FALSE(ShellCommand::readDefaults(QStringLiteral("com.example.unknown")));
    EXPECT_EQ(errors(log).size(), 1);
}

TEST(ShellCommand, ReadDefaultsRefusesOtherNamesAndLeavesBadFilesAlone)
{
    QTemporaryDir work;
    const QString saved = QDir::currentPath();
    // The working directory moves to a temporary one, so that a name handed to a shell, such as
    // "x; touch f", would leave a file f there; none may appear.
    QDir::setCurrent(work.path());
    for (const QString &domain : {QStringLiteral("a b"), QStringLiteral("x; touch f"),
             QStringLiteral("../x"), QString(), QStringLiteral("$(touch f)")}) {
        platform::testing::LogCapture log;
        EXPECT_FALSE(ShellCommand::readDefaults(domain)) << domain.toStdString();
        EXPECT_EQ(errors(log).size(), 1) << domain.toStdString();
    }
    EXPECT_FALSE(QFile::exists(work.filePath(QStringLiteral("f"))));
    QDir::setCurrent(saved);

    // Unreadable and empty files: none, one error line, and the file stays as it was.
    const QString path = *kestrin::AppGroups::storeFilePath(QStringLiteral("group.broken"));
    // Garbage and empty content are each refused with one error, the file keeps the bytes written,
    // and no group.broken.json.unreadable-* copy appears beside it.
    for (const QByteArray &content : {QByteArray("{not json"), QByteArray()}) {
        writeFile(path, content);
        platform::testing::LogCapture log;
        EXPECT_FALSE(ShellCommand::readDefaults(QStringLiteral("group.broken")));
        EXPECT_EQ(errors(log).size(), 1);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), content);
        EXPECT_EQ(QDir(QFileInfo(path).absolutePath())
                      .entryList({QStringLiteral("group.broken.json.unreadable-*")}, QDir::Files)
                      .size(),
            0);
    }
}
