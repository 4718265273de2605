/*
 * Hands out one defaults store per application-group name and computes each group's file and
 * folder paths under the XDG config and data locations. Stores are created on first use and kept
 * in a map for the life of this object. Each entry point checks the name first, so a refused name
 * is never joined into a path.
 */
#include "Kestrin/foundation/AppGroups.h"

#include "platform/Logger.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

namespace kestrin {

namespace {

const platform::Logger &logger()
{
    // Built once, on the first call.
    static const platform::Logger log(QStringLiteral("UserDefaults"));
    return log;
}

} // namespace

AppGroups::AppGroups(platform::UserDefaults &standard, platform::Scheduler *scheduler)
    : m_standard(standard), m_scheduler(scheduler)
{
}

AppGroups::~AppGroups() = default;

bool AppGroups::isValidName(const QString &name)
{
    // The first character excludes '.', so '..' and '.hidden' are refused; total length is 1 to
    // 255 characters.
    static const QRegularExpression valid(
        QStringLiteral(R"(^[A-Za-z0-9_-][A-Za-z0-9._-]{0,254}$)"));
    return valid.match(name).hasMatch();
}

platform::UserDefaults &AppGroups::appGroup(const QString &name)
{
    if (!isValidName(name)) {
        logger().error("Unable to determine appGroup named '%s'", name);
        // A refused name falls back to the standard store, so reads and writes land there instead
        // of failing.
        return m_standard;
    }
    // operator[] inserts an empty slot that is filled below; the pointee never moves, so returned
    // references stay valid while this object lives.
    auto &slot = m_groups[name];
    if (!slot) {
        // Dereferencing the path is sound here because the name has already passed isValidName.
        slot = std::make_unique<platform::UserDefaults>(*storeFilePath(name), m_scheduler);
    }
    return *slot;
}

std::optional<QString> AppGroups::storeFilePath(const QString &name)
{
    if (!isValidName(name))
        return std::nullopt;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/lumaro/groups/") + name + QStringLiteral(".json");
}

std::optional<QString> AppGroups::appGroupContainerPath(const QString &name) const
{
    if (!isValidName(name))
        return std::nullopt;
    const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Without a writable data location, no path is built at all.
    if (root.isEmpty())
        return std::nullopt;
    const QString path = root + QStringLiteral("/lumaro/groups/") + name;
    // mkpath also succeeds when the folder already exists, so repeated calls return the same path.
    if (!QDir().mkpath(path))
        return std::nullopt;
    // Restricts the folder to its owner (0700) on every call, including when it already existed.
    QFile::setPermissions(
        path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

} // namespace kestrin
