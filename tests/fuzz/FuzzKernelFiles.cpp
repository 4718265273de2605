// The kernel's /proc and /sys texts the monitors read. The first byte picks the parser ('0' to
// '7' in the corpus), the rest is the text. What parses is well formed, and the parsed values
// written back in the kernel's own format parse to the same values.
#include "tests/fuzz/FuzzTarget.h"

#include "Kestrin/monitors/KernelFiles.h"

#include <QFile>

#include <algorithm>

namespace {

using kestrin::KernelFiles;

// Returns true if any byte is one of the six C whitespace characters. A route interface name
// containing one of them would split its tab-separated line when written back.
bool hasBlank(QByteArrayView text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    });
}

QByteArray number(std::uint64_t n)
{
    return QByteArray::number(quint64(n));
}

// Formats a number as upper-case hex padded to eight digits, as the route table shows destinations
// and masks. For example, 0x1A becomes "0000001A".
QByteArray hex8(std::uint32_t n)
{
    return QByteArray::number(n, 16).toUpper().rightJustified(8, '0');
}

void checkStat(QByteArrayView text)
{
    const auto cores = KernelFiles::parseStat(text);
    // This bound permits at most one core per line.
    FUZZ_CHECK(qsizetype(cores.size()) <= text.count('\n') + 1);
    // A new-kernel line with every field, after the aggregate line the parser skips.
    QByteArray written = "cpu  1 2 3 4 5 6 7 8 9 10\n";
    // A negative core number would change its value when cast to an unsigned number and written
    // back, so it is rejected first.
    for (const auto &c : cores) {
        FUZZ_CHECK(c.core >= 0);
        written += "cpu" + number(std::uint64_t(c.core)) + ' ' + number(c.user) + ' '
            + number(c.nice) + ' ' + number(c.system) + ' ' + number(c.idle) + " 0 0 0 0 0 0\n";
    }
    // The trailing intr line and the four-field cpu9 line must not add a core, since the reparse
    // has to equal cores exactly.
    written += "intr 1 2 3\ncpu9 1 1 1 1\n";
    FUZZ_CHECK_MSG(KernelFiles::parseStat(written) == cores, QString::fromLatin1(written));
}

void checkHighestCpu(QByteArrayView text)
{
    // The same highest CPU must come from a bare number, from a range and from a list that ends in
    // a one-number range. For example, a result of 3 is checked against "3\n", "0-3" and "0,3-3".
    const auto highest = KernelFiles::parseHighestCpu(text);
    if (!highest)
        return;
    FUZZ_CHECK(*highest >= 0 && *highest < KernelFiles::kMaxCpus);
    const QByteArray n = number(std::uint64_t(*highest));
    FUZZ_CHECK(KernelFiles::parseHighestCpu(n + '\n') == highest);
    FUZZ_CHECK(KernelFiles::parseHighestCpu("0-" + n) == highest);
    FUZZ_CHECK(KernelFiles::parseHighestCpu("0," + n + '-' + n) == highest);
}

void checkMeminfo(QByteArrayView text)
{
    const auto info = KernelFiles::parseMeminfo(text);
    // The unrelated Buffers key comes first. A field that was missing is not written, so it must
    // stay missing after the reparse. For example, MemTotal 16384 is written as "MemTotal:
    // 16384 kB".
    QByteArray written = "Buffers:  12 kB\n";
    if (info.memTotalKiB) {
        FUZZ_CHECK(*info.memTotalKiB >= 0);
        written += "MemTotal:       " + number(std::uint64_t(*info.memTotalKiB)) + " kB\n";
    }
    if (info.memAvailableKiB) {
        FUZZ_CHECK(*info.memAvailableKiB >= 0);
        written += "MemAvailable:   " + number(std::uint64_t(*info.memAvailableKiB)) + " kB\n";
    }
    const auto again = KernelFiles::parseMeminfo(written);
    FUZZ_CHECK(again.memTotalKiB == info.memTotalKiB);
    FUZZ_CHECK(again.memAvailableKiB == info.memAvailableKiB);
}

void checkNetDev(QByteArrayView text)
{
    const auto interfaces = KernelFiles::parseNetDev(text);
    // These are the two header lines of the network device table. Each written line then holds
    // eight receive columns and eight transmit columns, with receivedBytes first and sentBytes
    // ninth.
    QByteArray written = "Inter-|   Receive                |  Transmit\n"
                         " face |bytes    packets errs drop|bytes    packets errs drop\n";
    for (const auto &i : interfaces) {
        FUZZ_CHECK(!i.name.isEmpty());
        // A name containing a colon, a bar or a newline, or with a blank at either end, could not
        // be written before ": " and parsed back to the same name.
        FUZZ_CHECK_MSG(!i.name.contains(':') && !i.name.contains('|') && !i.name.contains('\n'),
            QString::fromLatin1(i.name));
        FUZZ_CHECK(i.name == i.name.trimmed());
        written += "  " + i.name + ": " + number(i.receivedBytes) + " 1 2 3 4 5 6 7 "
            + number(i.sentBytes) + " 8 9 10 11 12 13 14\n";
    }
    const auto again = KernelFiles::parseNetDev(written);
    FUZZ_CHECK(again.size() == interfaces.size());
    for (std::size_t k = 0; k < again.size(); ++k) {
        FUZZ_CHECK(again[k].name == interfaces[k].name);
        FUZZ_CHECK(again[k].receivedBytes == interfaces[k].receivedBytes);
        FUZZ_CHECK(again[k].sentBytes == interfaces[k].sentBytes);
    }
}

// The default route by its definition, independent of primaryInterface's loop.
std::optional<QByteArray> expectedPrimary(const std::vector<KernelFiles::Route> &routes)
{
    // The first pass finds the lowest metric among up default routes (destination and mask zero,
    // with a non-empty interface). The second pass returns the first such route with that metric,
    // so ties go to the earlier route. For example, metrics 100, 50 and 50 on eth0, wlan0 and usb0
    // give wlan0. With no such route, lowest stays empty, no metric equals it, and the result is
    // nullopt.
    std::optional<std::int64_t> lowest;
    for (const auto &r : routes) {
        if (r.destination == 0 && r.mask == 0 && (r.flags & KernelFiles::kRouteUp)
            && !r.interface.isEmpty())
            lowest = std::min(lowest.value_or(r.metric), r.metric);
    }
    for (const auto &r : routes) {
        if (r.destination == 0 && r.mask == 0 && (r.flags & KernelFiles::kRouteUp)
            && !r.interface.isEmpty() && r.metric == lowest)
            return r.interface;
    }
    return std::nullopt;
}

void checkRoutes(QByteArrayView text)
{
    const auto routes = KernelFiles::parseRoutes(text);
    FUZZ_CHECK(KernelFiles::primaryInterface(routes) == expectedPrimary(routes));
    QByteArray written = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU"
                         "\tWindow\tIRTT\n";
    for (const auto &r : routes) {
        FUZZ_CHECK(!r.interface.isEmpty() && !hasBlank(r.interface));
        // Columns follow the route table's order: a fixed gateway, the flags as hex padded to four
        // digits, the metric in decimal and the mask as eight hex digits.
        written += r.interface + '\t' + hex8(r.destination) + "\t0101A8C0\t"
            + QByteArray::number(r.flags, 16).rightJustified(4, '0') + "\t0\t0\t"
            + QByteArray::number(qint64(r.metric)) + '\t' + hex8(r.mask) + "\t0\t0\t0\n";
    }
    const auto again = KernelFiles::parseRoutes(written);
    FUZZ_CHECK(again.size() == routes.size());
    for (std::size_t k = 0; k < again.size(); ++k) {
        FUZZ_CHECK(again[k].interface == routes[k].interface);
        FUZZ_CHECK(again[k].destination == routes[k].destination);
        FUZZ_CHECK(again[k].flags == routes[k].flags);
        FUZZ_CHECK(again[k].metric == routes[k].metric);
        FUZZ_CHECK(again[k].mask == routes[k].mask);
    }
    FUZZ_CHECK(KernelFiles::primaryInterface(again) == KernelFiles::primaryInterface(routes));
}

// The kernel's escaping of a mountinfo field: the blanks and the backslash as octal.
QByteArray mountField(const QString &decoded)
{
    // The decoded text is encoded back to bytes first, so escapes apply to bytes. For example, "a
    // b" becomes "a\040b".
    QByteArray out;
    for (const char c : QFile::encodeName(decoded)) {
        if (c == ' ')
            out += "\\040";
        else if (c == '\t')
            out += "\\011";
        else if (c == '\n')
            out += "\\012";
        else if (c == '\\')
            out += "\\134";
        else
            out += c;
    }
    return out;
}

void checkMountinfo(QByteArrayView text)
{
    const auto entries = KernelFiles::parseMountinfo(text);
    FUZZ_CHECK(qsizetype(entries.size()) <= text.count('\n') + 1);
    QByteArray written;
    // Ids start at 21, so odd entries are written without optional fields and even entries with
    // them, and both layouts are exercised whenever two or more entries parse.
    int id = 21;
    for (const auto &e : entries) {
        FUZZ_CHECK(e.mountPoint.startsWith(QLatin1Char('/')));
        FUZZ_CHECK(!e.fileSystemType.isEmpty() && !e.source.isEmpty());
        // With and without optional fields before the separator.
        const bool optionalFields = id % 2 == 0;
        written += QByteArray::number(id++) + " 1 8:1 / " + mountField(e.mountPoint)
            + (optionalFields ? " rw,relatime shared:1 master:2 - " : " rw - ")
            + mountField(e.fileSystemType) + ' ' + mountField(e.source) + " rw\n";
    }
    const auto again = KernelFiles::parseMountinfo(written);
    FUZZ_CHECK(again.size() == entries.size());
    for (std::size_t k = 0; k < again.size(); ++k) {
        FUZZ_CHECK_MSG(again[k].mountPoint == entries[k].mountPoint, entries[k].mountPoint);
        FUZZ_CHECK_MSG(
            again[k].fileSystemType == entries[k].fileSystemType, entries[k].fileSystemType);
        FUZZ_CHECK_MSG(again[k].source == entries[k].source, entries[k].source);
    }
}

void checkMountField(QByteArrayView field)
{
    // Mount fields are checked three ways: the decoded text is no longer than the field; a field
    // without a backslash decodes exactly as the file name decoder does; and escaping the decoded
    // text again and decoding it restores the text.
    const QString decoded = KernelFiles::decodeMountField(field);
    // Every escape shortens the text; UTF-8 never takes fewer bytes than UTF-16 units.
    FUZZ_CHECK(decoded.size() <= field.size());
    if (!field.contains('\\'))
        FUZZ_CHECK(decoded == QFile::decodeName(field.toByteArray()));
    FUZZ_CHECK_MSG(KernelFiles::decodeMountField(mountField(decoded)) == decoded, decoded);
}

void checkUdevName(QByteArrayView name)
{
    const QString decoded = KernelFiles::decodeUdevName(name);
    FUZZ_CHECK(decoded.size() <= name.size());
    if (!name.contains('\\'))
        FUZZ_CHECK(decoded == QString::fromUtf8(name));
    // udev escapes every byte outside a safe set; escaping all of them is the extreme case.
    QByteArray escaped, partly;
    for (const char c : decoded.toUtf8()) {
        // Hex digits come out in lower case. For example, "é" is UTF-8 C3 A9, which escapes to
        // "\xc3\xa9". partly escapes only backslash, space and non-ASCII bytes.
        const QByteArray code = "\\x" + QByteArray::number(quint8(c), 16).rightJustified(2, '0');
        escaped += code;
        partly += (c == '\\' || c == ' ' || quint8(c) >= 0x80) ? code : QByteArray(1, c);
    }
    FUZZ_CHECK_MSG(KernelFiles::decodeUdevName(escaped) == decoded, decoded);
    FUZZ_CHECK_MSG(KernelFiles::decodeUdevName(partly) == decoded, decoded);
}

} // namespace

LUMARO_FUZZ_TARGET(kernel_files)
{
    // Empty input has no selector byte and is skipped.
    if (input.isEmpty())
        return;
    const QByteArrayView text = QByteArrayView(input).sliced(1);
    // Only the selector byte modulo 8 matters, and the text excludes it. For example, '0' (48)
    // gives 0, which selects the stat check, and '7' (55) gives 7, which selects the udev check.
    switch (quint8(input[0]) % 8) {
    case 0:
        return checkStat(text);
    case 1:
        return checkHighestCpu(text);
    case 2:
        return checkMeminfo(text);
    case 3:
        return checkNetDev(text);
    case 4:
        return checkRoutes(text);
    case 5:
        return checkMountinfo(text);
    case 6:
        return checkMountField(text);
    default:
        return checkUdevName(text);
    }
}
