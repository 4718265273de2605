/*
 * Reads a whole file through a raw descriptor. It opens without blocking, uses fstat to check that
 * the file is regular and within the limit, then reads into a buffer one byte larger than the
 * reported size. Every failure closes the descriptor, clears the data and records a failure kind;
 * open and read failures also carry the system's error text.
 */
#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

RegularFileRead readRegularFile(const QString &path, qsizetype maxBytes)
{
    RegularFileRead result;
    auto fail = [&result](RegularFileRead::Failure failure, int error = 0) {
        result.failure = failure;
        if (error)
            result.systemError = QString::fromLocal8Bit(std::strerror(error));
        result.data.clear();
        return result;
    };
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return fail(RegularFileRead::Failure::cannotOpen, errno);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(RegularFileRead::Failure::notRegularFile);
    }
    // A negative limit refuses every file.
    if (maxBytes < 0 || st.st_size > maxBytes) {
        ::close(fd);
        return fail(RegularFileRead::Failure::tooLarge);
    }
    result.data.resize(qsizetype(st.st_size) + 1);
    qsizetype size = 0;
    // One byte past the size tells whether the file grew while it was read.
    while (size < result.data.size()) {
        const ssize_t n
            = ::read(fd, result.data.data() + size, std::size_t(result.data.size() - size));
        // A read interrupted by a signal is retried without losing what was already read.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return fail(RegularFileRead::Failure::readError, error);
        }
        // End of file: the file may hold fewer bytes than fstat reported, and the buffer is
        // truncated to what arrived.
        if (n == 0)
            break;
        size += n;
    }
    ::close(fd);
    // Example: fstat reports 10 bytes, so the buffer is 11; if all 11 bytes arrive, the file grew
    // while it was read and is refused even when 11 is under the limit.
    if (size > maxBytes || (size == result.data.size() && size > st.st_size))
        return fail(RegularFileRead::Failure::tooLarge);
    result.data.truncate(size);
    return result;
}

} // namespace platform
