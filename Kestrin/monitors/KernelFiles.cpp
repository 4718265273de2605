/*
 * Parses the kernel's /proc and /sys text files into small structs and reads them below a root
 * with bounded size. Each read opens only a regular file without blocking, reads it with pread
 * from offset 0 until end of file, and hands the text to a pure parser. Parsers split lines and
 * blank-separated fields, reject numbers that overflow, and skip a malformed line instead of
 * failing the whole file. List files are cut after their last whole line, and a process-wide set
 * under a mutex makes the log mention each oversized file once.
 */
#include "Kestrin/monitors/KernelFiles.h"

#include "platform/Logger.h"

#include <QFile>
#include <QMutex>
#include <QSet>

#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrin {

namespace {

// The line feed is left out because forEachLine has already split the text into lines.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Calls `line` for every line of the text, without its line feed.
template<typename F>
void forEachLine(QByteArrayView text, F &&line)
{
    // The callback returns false to stop early. A final line feed adds no empty last line because
    // the loop ends when start reaches the size; "a\n\nb" gives "a", "", "b".
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\n')
            ++end;
        if (!line(text.sliced(start, end - start)))
            return;
        start = end + 1;
    }
}

// Fields separated by blanks, at most `max` of them (the rest is ignored).
std::vector<QByteArrayView> fields(QByteArrayView line, std::size_t max = 32)
{
    // Once `max` fields are collected the loop stops and the rest of the line is dropped; blank
    // runs at either end add no empty field.
    std::vector<QByteArrayView> out;
    qsizetype i = 0;
    while (i < line.size() && out.size() < max) {
        while (i < line.size() && isSpace(line[i]))
            ++i;
        const qsizetype start = i;
        while (i < line.size() && !isSpace(line[i]))
            ++i;
        if (i > start)
            out.push_back(line.sliced(start, i - start));
    }
    return out;
}

std::optional<std::uint64_t> parseUnsigned(QByteArrayView s)
{
    // Twenty digits is the length of 2^64-1, so a longer string cannot fit. Leading zeros count
    // toward the limit, and no sign is accepted.
    if (s.isEmpty() || s.size() > 20)
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const std::uint64_t digit = std::uint64_t(c - '0');
        // This keeps value*10+digit within 2^64-1 without wrapping. With value
        // 1844674407370955161, digit 5 is accepted and gives exactly the maximum, while digit 6 is
        // rejected because (max-6)/10 is 1844674407370955160.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<std::int64_t> parseSigned(QByteArrayView s)
{
    // A lone "-" leaves an empty magnitude and is rejected, and "-0" gives 0. The magnitude is
    // capped at INT64_MAX, so INT64_MIN itself is refused.
    const bool negative = s.startsWith('-');
    const auto magnitude = parseUnsigned(negative ? s.sliced(1) : s);
    if (!magnitude || *magnitude > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    return negative ? -std::int64_t(*magnitude) : std::int64_t(*magnitude);
}

std::optional<std::uint32_t> parseHex32(QByteArrayView s)
{
    // At most eight hex digits fill 32 bits exactly, so the shift below never drops a set bit. No
    // "0x" prefix is accepted.
    if (s.isEmpty() || s.size() > 8)
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : s) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = (value << 4) | std::uint32_t(digit);
    }
    return value;
}

// a + b without wrapping: a sum past 2^64 is malformed input, not a count.
std::optional<std::uint64_t> add(std::uint64_t a, std::uint64_t b)
{
    if (a > std::numeric_limits<std::uint64_t>::max() - b)
        return std::nullopt;
    return a + b;
}

} // namespace

// The callback returning false at the first line not starting with "cpu" ends the whole parse, so
// only the leading block is read.
std::vector<KernelFiles::CpuTicks> KernelFiles::parseStat(QByteArrayView text)
{
    std::vector<CpuTicks> cores;
    forEachLine(text, [&](QByteArrayView line) {
        if (!line.startsWith("cpu"))
            return false;
        const auto f = fields(line, 11);
        if (f.empty() || f[0] == "cpu")
            return true;
        // "cpu7" gives "7". A name like "cpux" fails to parse and its line is skipped, and core
        // numbers above INT32_MAX are refused.
        const auto core = parseUnsigned(f[0].sliced(3));
        if (!core || *core > std::uint64_t(std::numeric_limits<std::int32_t>::max())
            || f.size() < 5)
            return true;
        // user nice system idle [iowait irq softirq steal guest guest_nice]; older kernels stop
        // early, and the fields they lack count as 0.
        std::uint64_t v[8] = {};
        // Only the first eight counters are read, so guest and guest_nice are ignored. A line with
        // just four counters leaves iowait through steal at 0.
        for (std::size_t i = 0; i < 8 && i + 1 < f.size(); ++i) {
            const auto n = parseUnsigned(f[i + 1]);
            if (!n)
                return true;
            v[i] = *n;
        }
        // With system 5, irq 1, softirq 1 and steal 0 the folded system figure is 7, and idle 100
        // with iowait 3 gives 103. Any overflowing sum drops the line.
        auto system = add(v[2], v[5]);
        if (system)
            system = add(*system, v[6]);
        if (system)
            system = add(*system, v[7]);
        const auto idle = add(v[3], v[4]);
        if (!system || !idle)
            return true;
        // The aggregate order is core, user, system, idle, nice, so nice comes from v[1] even
        // though it is the second counter in the file.
        cores.push_back(CpuTicks {std::int64_t(*core), v[0], *system, *idle, v[1]});
        return true;
    });
    return cores;
}

std::optional<std::int64_t> KernelFiles::parseHighestCpu(QByteArrayView text)
{
    std::optional<std::int64_t> highest;
    // trimmed removes the trailing line feed, so "0-3,6\n" is read as "0-3" giving 3 and then "6",
    // for a result of 6.
    QByteArrayView rest = text.trimmed();
    if (rest.isEmpty())
        return std::nullopt;
    while (!rest.isEmpty()) {
        qsizetype comma = rest.indexOf(',');
        const QByteArrayView item = comma < 0 ? rest : rest.first(comma);
        rest = comma < 0 ? QByteArrayView() : rest.sliced(comma + 1);
        const qsizetype dash = item.indexOf('-');
        // An empty item, as after a trailing comma, fails to parse and rejects the whole list.
        const auto first = parseUnsigned(dash < 0 ? item : item.first(dash));
        const auto last = dash < 0 ? first : parseUnsigned(item.sliced(dash + 1));
        // A malformed list says nothing trustworthy about the count.
        if (!first || !last || *last < *first || *last >= std::uint64_t(kMaxCpus))
            return std::nullopt;
        // This is a running maximum, so the list's order does not matter.
        highest = std::max(highest.value_or(0), std::int64_t(*last));
    }
    return highest;
}

KernelFiles::MemInfo KernelFiles::parseMeminfo(QByteArrayView text)
{
    MemInfo info;
    forEachLine(text, [&](QByteArrayView line) {
        const auto f = fields(line, 3);
        // A two-field line without a unit is accepted, but a third field must be "kB".
        if (f.size() < 2 || (f.size() == 3 && f[2] != "kB"))
            return true;
        std::optional<std::int64_t> *target = nullptr;
        if (f[0] == "MemTotal:")
            target = &info.memTotalKiB;
        else if (f[0] == "MemAvailable:")
            target = &info.memAvailableKiB;
        // Only the first MemTotal and MemAvailable lines count; a later duplicate is ignored. A
        // negative value leaves the field absent.
        if (!target || *target)
            return true;
        const auto value = parseSigned(f[1]);
        if (value && *value >= 0)
            *target = value;
        return true;
    });
    return info;
}

std::vector<KernelFiles::InterfaceCounters> KernelFiles::parseNetDev(QByteArrayView text)
{
    std::vector<InterfaceCounters> out;
    forEachLine(text, [&](QByteArrayView line) {
        // "  eth0: rx_bytes rx_packets … (8 receive fields) tx_bytes …"; the two header lines
        // have no colon before their first bar.
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            return true;
        // Only the first colon splits, so the name is everything before it and the counters may
        // follow with or without a blank. A name containing a bar is a header.
        const QByteArrayView name = line.first(colon).trimmed();
        if (name.isEmpty() || name.contains('|'))
            return true;
        const auto f = fields(line.sliced(colon + 1), 16);
        if (f.size() < 9)
            return true;
        // After the name come eight receive counters, so f[8] is the first transmit counter, bytes
        // sent.
        const auto rx = parseUnsigned(f[0]);
        const auto tx = parseUnsigned(f[8]);
        if (!rx || !tx)
            return true;
        out.push_back(InterfaceCounters {name.toByteArray(), *rx, *tx});
        return true;
    });
    return out;
}

std::vector<KernelFiles::Route> KernelFiles::parseRoutes(QByteArrayView text)
{
    std::vector<Route> out;
    bool header = true;
    forEachLine(text, [&](QByteArrayView line) {
        // Only the first line is tested for the header; if it does not start with "Iface" it is
        // parsed as a route.
        if (header) {
            header = false;
            if (line.startsWith("Iface"))
                return true;
        }
        // Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT
        const auto f = fields(line, 11);
        if (f.size() < 8)
            return true;
        // Destination, flags and mask are hex as written in the file, while the metric is decimal.
        const auto destination = parseHex32(f[1]);
        const auto flags = parseHex32(f[3]);
        const auto metric = parseSigned(f[6]);
        const auto mask = parseHex32(f[7]);
        if (!destination || !flags || !metric || !mask)
            return true;
        out.push_back(Route {f[0].toByteArray(), *destination, *flags, *metric, *mask});
        return true;
    });
    return out;
}

std::optional<QByteArray> KernelFiles::primaryInterface(const std::vector<Route> &routes)
{
    const Route *best = nullptr;
    for (const Route &r : routes) {
        // Only an up route with zero destination and zero mask is a default route. With metrics
        // 600 and 100, the route with 100 wins.
        if (r.destination != 0 || r.mask != 0 || !(r.flags & kRouteUp) || r.interface.isEmpty())
            continue;
        if (!best || r.metric < best->metric)
            best = &r;
    }
    if (!best)
        return std::nullopt;
    return best->interface;
}

QString KernelFiles::decodeMountField(QByteArrayView field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // The escape needs a backslash and three more characters, so i+3 must still be inside the
        // field. None of the four codes decodes to NUL, so 0 marks "no match" and the backslash is
        // copied as it is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArrayView code = field.sliced(i + 1, 3);
            char decoded = 0;
            if (code == "040")
                decoded = ' ';
            else if (code == "011")
                decoded = '\t';
            else if (code == "012")
                decoded = '\n';
            else if (code == "134")
                decoded = '\\';
            if (decoded) {
                out.append(decoded);
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    // The bytes are turned into a QString with Qt's file-name decoding.
    return QFile::decodeName(out);
}

QString KernelFiles::decodeUdevName(QByteArrayView name)
{
    QByteArray out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        // i+3 inside the name guarantees both hex digits exist. An unparsable pair leaves the
        // backslash to be copied literally.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            const auto byte = parseHex32(name.sliced(i + 2, 2));
            if (byte) {
                out.append(char(*byte));
                i += 3;
                continue;
            }
        }
        out.append(name[i]);
    }
    // Escaped bytes are rejoined before UTF-8 decoding, so a character escaped byte by byte comes
    // back whole.
    return QString::fromUtf8(out);
}

std::vector<KernelFiles::MountEntry> KernelFiles::parseMountinfo(QByteArrayView text)
{
    std::vector<MountEntry> out;
    forEachLine(text, [&](QByteArrayView line) {
        // id parent major:minor root mount-point options [optional fields…] - type source super
        const auto f = fields(line, 64);
        // Ten fields is the minimum: six fixed ones, the "-" separator, then type, source and
        // super options.
        if (f.size() < 10)
            return true;
        // The optional fields vary in number, so the separator is searched for after the six fixed
        // fields. Splitting on blanks is sound because the kernel writes blanks inside a field as
        // escapes.
        std::size_t separator = 6;
        while (separator < f.size() && f[separator] != "-")
            ++separator;
        if (separator + 2 >= f.size())
            return true;
        if (!parseUnsigned(f[0]) || !f[4].startsWith('/'))
            return true;
        out.push_back(MountEntry {decodeMountField(f[4]), decodeMountField(f[separator + 1]),
            decodeMountField(f[separator + 2])});
        return true;
    });
    return out;
}

QString KernelFiles::path(const QString &root, const char *relativePath)
{
    // An empty root gives "/proc/stat"; root "/tmp/t" gives "/tmp/t/proc/stat".
    return root + QLatin1Char('/') + QLatin1String(relativePath);
}

namespace {

// Reads up to `limit` bytes; `cut` tells whether there was more.
std::optional<QByteArray> readUpTo(int fd, qsizetype limit, bool &cut)
{
    QByteArray data;
    qsizetype size = 0;
    cut = false;
    for (;;) {
        // The buffer doubles from 4096 bytes but never beyond limit+1. Filling those limit+1 bytes
        // is how a longer file is detected without reading all of it.
        if (size == data.size())
            data.resize(std::min<qsizetype>(limit + 1, std::max<qsizetype>(4096, size * 2)));
        // This is reached only with exactly limit+1 bytes read; the extra byte is dropped and
        // `cut` reports that more exists.
        if (size > limit) {
            cut = true;
            data.truncate(limit);
            return data;
        }
        // pread reads at an explicit offset from 0, independent of the descriptor's file position.
        // A read interrupted by a signal is retried, and 0 means end of file.
        const ssize_t n = ::pread(fd, data.data() + size, std::size_t(data.size() - size), size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        size += n;
    }
    data.truncate(size);
    return data;
}

// Non-blocking and regular files only: a FIFO or device planted in a tree must not hang the
// main thread. -1 when the file cannot be used.
int openRegular(const QString &path)
{
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer, and O_CLOEXEC keeps the
    // descriptor out of child processes.
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::optional<QByteArray> KernelFiles::readDescriptor(int fd)
{
    bool cut = false;
    auto data = readUpTo(fd, kMaxFileSize, cut);
    // A file over kMaxFileSize is refused whole rather than parsed partly.
    if (cut)
        return std::nullopt;
    return data;
}

std::optional<QByteArray> KernelFiles::readListDescriptor(int fd, const char *name)
{
    bool cut = false;
    auto data = readUpTo(fd, kMaxListFileSize, cut);
    // A failed read, or a list within the bound, is returned unchanged.
    if (!data || !cut)
        return data;
    // A partial last line would be read as a wrong entry.
    data->truncate(data->lastIndexOf('\n') + 1);
    // Read again and again (each change of the mounts, each sample): said once per file.
    static QMutex mutex;
    static QSet<QByteArray> told;
    const QMutexLocker lock(&mutex);
    if (!told.contains(QByteArray(name))) {
        told.insert(QByteArray(name));
        static const platform::Logger log(QStringLiteral("KernelFiles"));
        log.error("%s is larger than %ld bytes; only its first %ld bytes of whole lines were read.",
            QString::fromUtf8(name), qint64(kMaxListFileSize), qint64(data->size()));
    }
    return data;
}

std::optional<QByteArray> KernelFiles::read(const QString &root, const char *relativePath)
{
    const int fd = openRegular(path(root, relativePath));
    // The descriptor is closed after the read whether or not the read succeeded.
    if (fd < 0)
        return std::nullopt;
    auto data = readDescriptor(fd);
    ::close(fd);
    return data;
}

std::optional<QByteArray> KernelFiles::readList(const QString &root, const char *relativePath)
{
    const QString file = path(root, relativePath);
    const int fd = openRegular(file);
    if (fd < 0)
        return std::nullopt;
    // The log names the file by its full encoded path, so the same relative file below two roots
    // is reported separately.
    auto data = readListDescriptor(fd, QFile::encodeName(file).constData());
    ::close(fd);
    return data;
}

std::optional<std::vector<KernelFiles::CpuTicks>> KernelFiles::readStat(const QString &root)
{
    // Absent only when the file cannot be opened or read; text that yields no entries still gives
    // an empty list.
    const auto text = read(root, "proc/stat");
    if (!text)
        return std::nullopt;
    return parseStat(*text);
}

std::optional<std::int64_t> KernelFiles::readHighestCpu(const QString &root)
{
    const auto text = read(root, "sys/devices/system/cpu/present");
    if (!text)
        return std::nullopt;
    return parseHighestCpu(*text);
}

std::optional<KernelFiles::MemInfo> KernelFiles::readMeminfo(const QString &root)
{
    const auto text = read(root, "proc/meminfo");
    if (!text)
        return std::nullopt;
    return parseMeminfo(*text);
}

std::optional<std::vector<KernelFiles::InterfaceCounters>> KernelFiles::readNetDev(
    const QString &root)
{
    // net/dev and mountinfo grow with the host and are read as lists, cut rather than refused; the
    // other files fall under the 1 MiB refusal.
    const auto text = readList(root, "proc/net/dev");
    if (!text)
        return std::nullopt;
    return parseNetDev(*text);
}

std::optional<std::vector<KernelFiles::Route>> KernelFiles::readRoutes(const QString &root)
{
    const auto text = read(root, "proc/net/route");
    if (!text)
        return std::nullopt;
    return parseRoutes(*text);
}

std::optional<std::vector<KernelFiles::MountEntry>> KernelFiles::readMountinfo(const QString &root)
{
    // Read through readList, so with thousands of mounts the entries past 16 MiB are dropped and
    // the earlier whole lines are still parsed.
    const auto text = readList(root, "proc/self/mountinfo");
    if (!text)
        return std::nullopt;
    return parseMountinfo(*text);
}

} // namespace kestrin
