/*
 * Checks readRegularFile against six kinds of path in a temporary directory, each with a 10-byte
 * limit: the result names one failure, carries data only when that failure is none, and ok() is
 * true exactly then.
 */
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::readRegularFile;
using platform::RegularFileRead;

// Whatever sits at the path, the read answers at once: a FIFO with no writer would block a plain
// open and read for ever.
TEST(RegularFile, ReadsOnlyRegularFilesWithinTheLimit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto write = [&](const char *name, const QByteArray &bytes) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // Nothing ever opens this pipe for writing, so its case finishes only if the path is turned
    // down before anything waits on the pipe.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    // Ten bytes at a limit of 10 pass while eleven fail as tooLarge, so the limit is inclusive;
    // the FIFO and the directory itself both count as not regular, and only a missing path gives
    // cannotOpen with a system error text.
    const struct
    {
        QString path;
        qsizetype limit;
        RegularFileRead::Failure failure;
        QByteArray data;
    } cases[] {
        {write("ten", "0123456789"), 10, RegularFileRead::Failure::none, "0123456789"},
        {write("empty", ""), 10, RegularFileRead::Failure::none, ""},
        {write("eleven", "0123456789A"), 10, RegularFileRead::Failure::tooLarge, {}},
        {fifo, 10, RegularFileRead::Failure::notRegularFile, {}},
        {dir.path(), 10, RegularFileRead::Failure::notRegularFile, {}},
        {dir.filePath(QStringLiteral("missing")), 10, RegularFileRead::Failure::cannotOpen, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const RegularFileRead read = readRegularFile(c.path, c.limit);
        EXPECT_EQ(read.failure, c.failure);
        EXPECT_EQ(read.data, c.data);
        EXPECT_EQ(read.ok(), c.failure == RegularFileRead::Failure::none);
        if (c.failure == RegularFileRead::Failure::cannotOpen) {
            EXPECT_FALSE(read.systemError.isEmpty());
        }
    }
}
