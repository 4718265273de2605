#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace kestrin {

// Runs one command line through the shell and hands back everything it wrote; reads a settings
// domain of ours.
//
// `run` executes its argument as shell text: pass only text written in the program, never
// outside input (a name, a path, a reply), which would become commands of its own.
struct ShellCommand
{
    struct Options
    {
        // Seconds until the command's process group is killed.
        double timeout = 30;
        // Output past this many bytes ends the command too.
        qint64 outputCap = 16 * 1024 * 1024;
        QString shellPath = QStringLiteral("/bin/bash");
    };

    // Standard output and standard error together, read until the command closes them (its
    // exit status is not looked at). Standard input is the null device and the command runs in
    // a process group of its own. On timeout or cap the group is killed and what was read is
    // returned; a command that cannot start returns empty at once. Each logs one error line.
    static QByteArray run(const QString &command, const Options &options);
    static QByteArray run(const QString &command) { return run(command, Options()); }

    // The values of a settings domain: the application's own id reads the standard store, a
    // valid application group name that group's store; any other domain is refused. No process
    // starts and no file is changed. None, with one error line, when refused or unreadable.
    static std::optional<QVariantMap> readDefaults(const QString &domain);
};

} // namespace kestrin
