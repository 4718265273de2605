#pragma once

#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace platform {
class Scheduler;
class UserDefaults;
} // namespace platform

namespace kestrin {

// Stores and folders shared by an application group. A group's store is a defaults file of its
// own ($XDG_CONFIG_HOME/lumaro/groups/<name>.json), its folder $XDG_DATA_HOME/lumaro/groups/<name>.
// A group name is one file-name component: letters, digits, '.', '-' and '_', not starting with
// a dot; anything else is refused.
class AppGroups
{
public:
    AppGroups(platform::UserDefaults &standard, platform::Scheduler *scheduler);
    ~AppGroups();

    // The group's store, made on first use; the standard store (and one error line) when the
    // name is refused.
    platform::UserDefaults &appGroup(const QString &name);
    // The group's folder, created with private permissions; empty when the name is refused or
    // the folder cannot be made.
    std::optional<QString> appGroupContainerPath(const QString &name) const;

    static bool isValidName(const QString &name);
    // The file of a group's store; none when the name is refused.
    static std::optional<QString> storeFilePath(const QString &name);

private:
    platform::UserDefaults &m_standard;
    platform::Scheduler *m_scheduler;
    std::map<QString, std::unique_ptr<platform::UserDefaults>> m_groups;
};

} // namespace kestrin
