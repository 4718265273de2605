/*
 * Builds descriptions of mounted volumes from a mount table and statvfs, and derives the figures
 * and texts shown for them. The URL constructor reads mountinfo below `root`. It takes the name
 * from the entry mounted exactly at the path, and uses the deepest mount holding the path to
 * decide whether statvfs is called at all. `describe` instead walks a whole table, skips hidden
 * entries and asks a caller-supplied function for capacities. Names come from /dev/disk/by-label
 * links resolved to canonical device paths. Capacities stay optional throughout: when one they
 * need is absent, the fraction accessors yield 0 and the used and text accessors yield none.
 */
#include "Kestrin/monitors/MountedVolumeDescription.h"

#include "Kestrin/monitors/MonitorTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

#include <sys/statvfs.h>

namespace kestrin {

namespace {

bool matches(const QString &text, std::string_view value)
{
    return text == QLatin1String(value.data(), qsizetype(value.size()));
}

bool startsWith(const QString &text, std::string_view prefix)
{
    return text.startsWith(QLatin1String(prefix.data(), qsizetype(prefix.size())));
}

// At or below a directory: "/run" and "/run/user", not "/runner".
bool isAtOrBelow(const QString &path, std::string_view directory)
{
    return startsWith(path, directory)
        && (path.size() == qsizetype(directory.size()) || path[qsizetype(directory.size())] == '/');
}

// Counts above INT64_MAX are rejected before the casts, so the signed multiply only sees true
// values. For example, 2^40 blocks of 2^24 bytes overflow and give none rather than a wrapped
// number.
std::optional<std::int64_t> bytes(std::uint64_t blocks, std::uint64_t blockSize)
{
    std::int64_t product = 0;
    if (blocks > std::uint64_t(std::numeric_limits<std::int64_t>::max())
        || blockSize > std::uint64_t(std::numeric_limits<std::int64_t>::max())
        || __builtin_mul_overflow(std::int64_t(blocks), std::int64_t(blockSize), &product))
        return std::nullopt;
    return product;
}

// Only an absolute source names a device file, so sources such as "tmpfs" give an empty string and
// no label lookup. The root is prefixed so a test tree resolves its own links. A missing target
// also gives an empty path.
QString canonicalDevice(const QString &root, const QString &source)
{
    if (!source.startsWith(QLatin1Char('/')))
        return {};
    return QFileInfo(root + source).canonicalFilePath();
}

} // namespace

// Both counts use f_frsize as their unit, and "available" is f_bavail, the blocks free to
// unprivileged users. If statvfs fails, both capacities stay absent.
VolumeCapacity statvfsCapacity(const QString &path)
{
    struct statvfs st;
    if (::statvfs(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return VolumeCapacity {bytes(st.f_blocks, st.f_frsize), bytes(st.f_bavail, st.f_frsize)};
}

MountedVolumeDescription::MountedVolumeDescription(QUrl url, std::optional<QString> name,
    std::optional<std::int64_t> totalCapacity, std::optional<std::int64_t> availableCapacity)
    : m_url(std::move(url)), m_name(std::move(name)), m_totalCapacity(totalCapacity),
      m_availableCapacity(availableCapacity)
{
}

// A URL that is not a local file, or an unreadable mountinfo, leaves only the URL set, with name
// and capacities absent.
MountedVolumeDescription::MountedVolumeDescription(const QUrl &url, const QString &root)
    : m_url(url)
{
    const QString path = url.toLocalFile();
    if (path.isEmpty())
        return;
    const auto entries = KernelFiles::readMountinfo(root);
    if (!entries)
        return;
    // The mount holding the path decides whether statvfs may block; of equal mount points the
    // last listed is the one on top.
    const KernelFiles::MountEntry *holder = nullptr;
    const KernelFiles::MountEntry *exact = nullptr;
    // "/" holds every path. Any other mount point must equal the path or be followed in it by '/',
    // so "/mnt/a" does not hold "/mnt/ab". The >= lets a later entry of equal length win. With
    // "/", "/home" and then an nfs "/home", the holder is the nfs entry, so capacities stay
    // absent.
    for (const KernelFiles::MountEntry &e : *entries) {
        const bool holds = e.mountPoint == QLatin1String("/") || e.mountPoint == path
            || path.startsWith(e.mountPoint + QLatin1Char('/'));
        if (holds && (!holder || e.mountPoint.size() >= holder->mountPoint.size()))
            holder = &e;
        if (e.mountPoint == path)
            exact = &e;
    }
    // Only a path that is itself a mount point gets a name; a directory inside a mount keeps none.
    // Labels are read anew for each construction.
    if (exact)
        m_name = MountedVolumes::name(*exact, MountedVolumes::readLabels(root), root);
    if (holder && MountedVolumes::isRemote(holder->fileSystemType))
        return;
    const VolumeCapacity capacity = statvfsCapacity(root + path);
    m_totalCapacity = capacity.total;
    m_availableCapacity = capacity.available;
}

// Excluding a zero total keeps both fraction methods from dividing by zero.
bool MountedVolumeDescription::hasCapacities() const
{
    return m_totalCapacity && m_availableCapacity && *m_totalCapacity != 0;
}

std::optional<std::int64_t> MountedVolumeDescription::usedCapacity() const
{
    if (!m_totalCapacity || !m_availableCapacity)
        return std::nullopt;
    std::int64_t used = 0;
    // Only an int64 overflow gives none; otherwise the difference is returned as computed.
    if (__builtin_sub_overflow(*m_totalCapacity, *m_availableCapacity, &used))
        return std::nullopt;
    return used;
}

float MountedVolumeDescription::availableCapacityFraction() const
{
    if (!hasCapacities())
        return 0;
    // Done in float as a reciprocal times the available count. A total of 500e9 with 125e9
    // available gives 0.25; the used fraction below is 1 minus this, 0.75, not usedCapacity over
    // the total.
    return (1 / float(*m_totalCapacity)) * float(*m_availableCapacity);
}

float MountedVolumeDescription::usedCapacityFraction() const
{
    if (!hasCapacities())
        return 0;
    return 1 - (1 / float(*m_totalCapacity)) * float(*m_availableCapacity);
}

std::optional<QString> MountedVolumeDescription::totalCapacityGigabytesText() const
{
    if (!m_totalCapacity)
        return std::nullopt;
    return MonitorTexts::decimalGigabytes(*m_totalCapacity);
}

std::optional<QString> MountedVolumeDescription::availableCapacityGigabytesText() const
{
    if (!m_availableCapacity)
        return std::nullopt;
    return MonitorTexts::decimalGigabytes(*m_availableCapacity);
}

std::optional<QString> MountedVolumeDescription::usedCapacityGigabytesText() const
{
    const auto used = usedCapacity();
    if (!used)
        return std::nullopt;
    return MonitorTexts::decimalGigabytes(*used);
}

std::optional<QString> MountedVolumeDescription::totalCapacityText() const
{
    if (!m_totalCapacity)
        return std::nullopt;
    return MonitorTexts::byteCount(*m_totalCapacity);
}

std::optional<QString> MountedVolumeDescription::availableCapacityText() const
{
    if (!m_availableCapacity)
        return std::nullopt;
    return MonitorTexts::byteCount(*m_availableCapacity);
}

size_t qHash(const MountedVolumeDescription &value, size_t seed)
{
    // The has_value flags are mixed in beside value_or, so an absent value and an empty name or
    // zero count do not feed the same inputs; the fields are the same ones the defaulted
    // operator== compares.
    seed = qHashMulti(seed, value.url(), value.name().has_value(), value.name().value_or(QString()),
        value.totalCapacity().has_value(), value.totalCapacity().value_or(0),
        value.availableCapacity().has_value(), value.availableCapacity().value_or(0));
    return seed;
}

// Order matters. "/" is always shown. Types are checked before mount points, so a tmpfs under
// /run/media is still hidden. Shown mount points are checked before hidden ones, so /run/media/usb
// is listed although it is below /run.
bool MountedVolumes::isHidden(const KernelFiles::MountEntry &entry)
{
    if (entry.mountPoint == QLatin1String("/"))
        return false;
    for (std::string_view type : kHiddenTypes) {
        if (matches(entry.fileSystemType, type))
            return true;
    }
    for (std::string_view prefix : kHiddenTypePrefixes) {
        if (startsWith(entry.fileSystemType, prefix))
            return true;
    }
    for (std::string_view shown : kShownMountPoints) {
        if (isAtOrBelow(entry.mountPoint, shown))
            return false;
    }
    for (std::string_view hidden : kHiddenMountPoints) {
        if (isAtOrBelow(entry.mountPoint, hidden))
            return true;
    }
    return false;
}

// Exact type names come first, then the "fuse." prefix, so "fuse.sshfs" counts as remote.
bool MountedVolumes::isRemote(const QString &fileSystemType)
{
    for (std::string_view type : kRemoteTypes) {
        if (matches(fileSystemType, type))
            return true;
    }
    for (std::string_view prefix : kRemoteTypePrefixes) {
        if (startsWith(fileSystemType, prefix))
            return true;
    }
    return false;
}

// QDir::System is included so special entries such as symlinks are listed. A link whose canonical
// path is empty is skipped. For a device reached by several links, the first one listed supplies
// the label. The link name goes back to bytes for KernelFiles::decodeUdevName.
QHash<QString, QString> MountedVolumes::readLabels(const QString &root)
{
    QHash<QString, QString> labels;
    const QDir dir(root + QStringLiteral("/dev/disk/by-label"));
    const QStringList links = dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &link : links) {
        const QString device = QFileInfo(dir.filePath(link)).canonicalFilePath();
        if (!device.isEmpty() && !labels.contains(device))
            labels.insert(device, KernelFiles::decodeUdevName(QFile::encodeName(link)));
    }
    return labels;
}

// An empty label falls through to a file name. For "/" the mount point has no last component, so
// the source's is used: "/dev/sda2" gives "sda2". An empty result gives none.
std::optional<QString> MountedVolumes::name(const KernelFiles::MountEntry &entry,
    const QHash<QString, QString> &labels, const QString &root)
{
    const QString device = canonicalDevice(root, entry.source);
    if (!device.isEmpty()) {
        const auto label = labels.constFind(device);
        if (label != labels.constEnd() && !label->isEmpty())
            return *label;
    }
    const QString name = entry.mountPoint == QLatin1String("/")
        ? QFileInfo(entry.source).fileName()
        : QFileInfo(entry.mountPoint).fileName();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

// Labels are read lazily, so a table of only hidden entries touches no label files. `capacity` is
// called once per shown entry, in table order, and can be the blocking part.
std::vector<MountedVolumeDescription> MountedVolumes::describe(
    const std::vector<KernelFiles::MountEntry> &entries, const QString &root,
    const std::function<VolumeCapacity(const KernelFiles::MountEntry &)> &capacity)
{
    std::vector<MountedVolumeDescription> volumes;
    QHash<QString, QString> labels;
    bool labelsRead = false;
    for (const KernelFiles::MountEntry &entry : entries) {
        if (isHidden(entry))
            continue;
        if (!labelsRead) {
            labels = readLabels(root);
            labelsRead = true;
        }
        const VolumeCapacity c = capacity(entry);
        volumes.emplace_back(
            QUrl::fromLocalFile(entry.mountPoint), name(entry, labels, root), c.total, c.available);
    }
    return volumes;
}

} // namespace kestrin
