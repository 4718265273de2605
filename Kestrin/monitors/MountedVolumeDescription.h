#pragma once

#include "Kestrin/monitors/KernelFiles.h"

#include <QHash>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace kestrin {

// Total and available bytes of a mounted file system.
struct VolumeCapacity
{
    std::optional<std::int64_t> total;
    std::optional<std::int64_t> available;
    friend bool operator==(const VolumeCapacity &, const VolumeCapacity &) = default;
};
// Asked with the mount point's path; may block (a network file system that stopped answering).
using CapacityFunction = std::function<VolumeCapacity(const QString &path)>;
// statvfs: f_blocks × f_frsize and f_bavail × f_frsize, each absent when it does not fit.
VolumeCapacity statvfsCapacity(const QString &path);

// One mounted volume: its mount point, name and capacities, with fractions and texts for
// display derived on read.
class MountedVolumeDescription
{
public:
    MountedVolumeDescription() = default;
    MountedVolumeDescription(QUrl url, std::optional<QString> name,
        std::optional<std::int64_t> totalCapacity, std::optional<std::int64_t> availableCapacity);
    // The volume mounted at the URL's path: name from its mount entry, capacities from
    // statvfs, except on a network or FUSE file system, whose capacities stay absent here so
    // that the caller's thread never waits on a server. `root` as for the monitor.
    explicit MountedVolumeDescription(const QUrl &url, const QString &root = {});

    const QUrl &url() const { return m_url; }
    const std::optional<QString> &name() const { return m_name; }
    std::optional<std::int64_t> totalCapacity() const { return m_totalCapacity; }
    std::optional<std::int64_t> availableCapacity() const { return m_availableCapacity; }
    void setAvailableCapacity(std::optional<std::int64_t> value) { m_availableCapacity = value; }

    std::optional<std::int64_t> usedCapacity() const;
    // 0 when a capacity is missing or the total is 0.
    float availableCapacityFraction() const;
    float usedCapacityFraction() const;
    // Decimal gigabytes in the current locale, no unit.
    std::optional<QString> totalCapacityGigabytesText() const;
    std::optional<QString> availableCapacityGigabytesText() const;
    std::optional<QString> usedCapacityGigabytesText() const;
    // Byte counts with their unit ("500 GB").
    std::optional<QString> totalCapacityText() const;
    std::optional<QString> availableCapacityText() const;

    friend bool operator==(const MountedVolumeDescription &, const MountedVolumeDescription &)
        = default;

private:
    bool hasCapacities() const;

    QUrl m_url;
    std::optional<QString> m_name;
    std::optional<std::int64_t> m_totalCapacity;
    std::optional<std::int64_t> m_availableCapacity;
};

size_t qHash(const MountedVolumeDescription &value, size_t seed = 0);

// Which mounts are volumes a person would call disks, and how they are named.
struct MountedVolumes
{
    // File systems without backing store, or a system's own plumbing: never listed.
    static constexpr std::string_view kHiddenTypes[]
        = {"proc", "sysfs", "devtmpfs", "devpts", "tmpfs", "ramfs", "cgroup", "cgroup2", "overlay",
            "squashfs", "autofs", "securityfs", "debugfs", "tracefs", "configfs", "pstore", "bpf",
            "mqueue", "hugetlbfs", "fusectl", "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs",
            "selinuxfs", "nfsd", "devfs", "fuse.gvfsd-fuse", "fuse.portal", "fuse.lxcfs"};
    static constexpr std::string_view kHiddenTypePrefixes[] = {"cgroup"};
    // Mount points at or below these are hidden; /run/media (removable disks) is not.
    static constexpr std::string_view kHiddenMountPoints[]
        = {"/proc", "/sys", "/dev", "/snap", "/run"};
    static constexpr std::string_view kShownMountPoints[] = {"/run/media"};
    // File systems whose statvfs may wait on a server or a user-space daemon.
    static constexpr std::string_view kRemoteTypes[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs",
        "ceph", "9p", "fuse", "fuseblk", "glusterfs", "afs", "sshfs", "davfs", "lustre"};
    static constexpr std::string_view kRemoteTypePrefixes[] = {"fuse."};

    static bool isHidden(const KernelFiles::MountEntry &entry);
    static bool isRemote(const QString &fileSystemType);

    // Labels of /dev/disk/by-label below root, keyed by the device they resolve to.
    static QHash<QString, QString> readLabels(const QString &root);
    // The label of the entry's device, else the mount point's last component (the device's
    // file name for "/").
    static std::optional<QString> name(const KernelFiles::MountEntry &entry,
        const QHash<QString, QString> &labels, const QString &root);

    // The volumes of a mount table in its order, hidden ones left out; `capacity` is asked for
    // each listed entry.
    static std::vector<MountedVolumeDescription> describe(
        const std::vector<KernelFiles::MountEntry> &entries, const QString &root,
        const std::function<VolumeCapacity(const KernelFiles::MountEntry &)> &capacity);
};

} // namespace kestrin
