#pragma once

#include "platform/Logger.h"
#include "platform/Workspace.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <optional>

namespace platform {

// The desktop's workspace. URLs of our own scheme (and of any other scheme the router handles)
// are routed in-process, also when they come through QDesktopServices::openUrl; everything else
// goes to the desktop through QDesktopServices, never through a shell. Applications are opened by
// desktop-file id: the file is looked up in the XDG data folders and its Exec line started as an
// argument list, with field codes removed.
class DesktopWorkspace final : public QObject, public Workspace
{
    Q_OBJECT
public:
    static constexpr const char *kScheme = "lumaro";

    explicit DesktopWorkspace(UrlRouter *router, QObject *parent = nullptr);
    ~DesktopWorkspace() override;

    bool open(const QUrl &url) override;
    bool openApplication(const QString &desktopId) override;

    // The desktop file for an id such as "app.lumaro.Lumaro" (".desktop" may be given), searched
    // in $XDG_DATA_HOME/applications then $XDG_DATA_DIRS; a file marked Hidden counts as absent.
    // Ids that are not a plain file name are refused.
    static std::optional<QString> desktopFilePath(const QString &desktopId);
    // What we use of a desktop file: the unlocalised keys of its [Desktop Entry] group, with the
    // format's string escapes undone.
    struct DesktopEntry
    {
        QString type;
        QString exec;
        QString path;
        bool hidden = false;
    };
    // None for a file that cannot be read, is over 1 MiB or has no [Desktop Entry] group.
    static std::optional<DesktopEntry> readDesktopEntry(const QString &filePath);
    static std::optional<DesktopEntry> parseDesktopEntry(const QByteArray &contents);
    // The argument list of an Exec value (after the file's own escapes are undone): quoting and
    // escapes of the desktop-entry format, field codes removed and "%%" read as "%", inside
    // quotes too. Empty for an unterminated quote or an empty command.
    static std::optional<QStringList> execArguments(const QString &exec);

public slots:
    // The QDesktopServices handler of our scheme.
    void handleUrl(const QUrl &url);

private:
    UrlRouter *m_router;
    Logger m_log {QStringLiteral("Workspace")};
};

} // namespace platform
