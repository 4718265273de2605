#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace kestrin {

// The kernel's text files under /proc and /sys that the monitors read, as pure parsers over text
// (the kernel's format is outside input: a malformed line is skipped, never trusted) and bounded
// reads below a file-system root (empty = this machine; tests hand in a prepared tree).
struct KernelFiles
{
    // Files larger than this are refused whole: the monitors' files are a few kilobytes.
    static constexpr qsizetype kMaxFileSize = 1024 * 1024;
    // The lists that grow with the host (mountinfo with thousands of mounts, net/dev with
    // thousands of interfaces) are read up to this, cut after their last whole line beyond it.
    static constexpr qsizetype kMaxListFileSize = 16 * 1024 * 1024;
    // Above the kernel's own limit on CPU numbers: a larger one is not a machine's list.
    static constexpr std::int64_t kMaxCpus = 1 << 16;

    // Tick counters of one processor, 64-bit, folded into the four figures the monitor uses.
    struct CpuTicks
    {
        std::int64_t core = 0;
        std::uint64_t user = 0; // user (guest time is counted inside it by the kernel)
        std::uint64_t system = 0; // system + irq + softirq + steal
        std::uint64_t idle = 0; // idle + iowait
        std::uint64_t nice = 0; // nice (guest_nice is inside it)
        friend bool operator==(const CpuTicks &, const CpuTicks &) = default;
    };

    struct MemInfo
    {
        std::optional<std::int64_t> memTotalKiB;
        std::optional<std::int64_t> memAvailableKiB;
    };

    struct InterfaceCounters
    {
        QByteArray name;
        std::uint64_t receivedBytes = 0;
        std::uint64_t sentBytes = 0;
    };

    struct Route
    {
        QByteArray interface;
        std::uint32_t destination = 0;
        std::uint32_t flags = 0;
        std::int64_t metric = 0;
        std::uint32_t mask = 0;
    };
    static constexpr std::uint32_t kRouteUp = 0x0001; // RTF_UP

    struct MountEntry
    {
        QString mountPoint;
        QString fileSystemType;
        QString source;
    };

    // --- Parsers (pure; what the fuzz harnesses call) ---

    // The per-processor "cpuN" lines at the head of /proc/stat; the aggregate "cpu" line is
    // skipped and parsing stops at the first line that is not a cpu line.
    static std::vector<CpuTicks> parseStat(QByteArrayView text);
    // The highest CPU number in a range list such as "0-3,6" (sys/devices/system/cpu/present).
    static std::optional<std::int64_t> parseHighestCpu(QByteArrayView text);
    static MemInfo parseMeminfo(QByteArrayView text);
    static std::vector<InterfaceCounters> parseNetDev(QByteArrayView text);
    static std::vector<Route> parseRoutes(QByteArrayView text);
    // The interface of the IPv4 default route (destination and mask 0, up) with the lowest
    // metric; the first listed wins a tie.
    static std::optional<QByteArray> primaryInterface(const std::vector<Route> &routes);
    // Entries of /proc/self/mountinfo in file order, with the octal escapes decoded.
    static std::vector<MountEntry> parseMountinfo(QByteArrayView text);
    // "\040" → space, "\011", "\012", "\134"; any other backslash stays as it is.
    static QString decodeMountField(QByteArrayView field);
    // udev's "\xNN" escapes of a /dev/disk/by-label name.
    static QString decodeUdevName(QByteArrayView name);

    // --- Bounded reads below a root ---

    // The whole content of a regular file, or none when it cannot be read or is too large.
    static std::optional<QByteArray> read(const QString &root, const char *relativePath);
    // The same from an open descriptor, read from offset 0 (re-arms a mountinfo poll).
    static std::optional<QByteArray> readDescriptor(int fd);
    // A list file (mountinfo, net/dev) up to kMaxListFileSize: a longer one is cut after its
    // last whole line within the bound, and the log says so once per file.
    static std::optional<QByteArray> readList(const QString &root, const char *relativePath);
    static std::optional<QByteArray> readListDescriptor(int fd, const char *name);
    static QString path(const QString &root, const char *relativePath);

    static std::optional<std::vector<CpuTicks>> readStat(const QString &root);
    static std::optional<std::int64_t> readHighestCpu(const QString &root);
    static std::optional<MemInfo> readMeminfo(const QString &root);
    static std::optional<std::vector<InterfaceCounters>> readNetDev(const QString &root);
    static std::optional<std::vector<Route>> readRoutes(const QString &root);
    static std::optional<std::vector<MountEntry>> readMountinfo(const QString &root);
};

} // namespace kestrin
