#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// A whole file read up to a size limit, for files that others may have put in our way: opened
// without blocking and checked to be a regular file (a FIFO would hang the caller), and the limit
// checked again on the bytes read, since the file may grow while it is read.
struct RegularFileRead
{
    enum class Failure { none, cannotOpen, notRegularFile, tooLarge, readError };
    Failure failure = Failure::none;
    QString systemError; // the system's words, for cannotOpen and readError
    QByteArray data;

    bool ok() const { return failure == Failure::none; }
};

RegularFileRead readRegularFile(const QString &path, qsizetype maxBytes);

} // namespace platform
