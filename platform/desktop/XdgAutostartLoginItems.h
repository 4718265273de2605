#pragma once

#include "platform/Logger.h"
#include "platform/desktop/LoginItems.h"

namespace platform {

// Login items as XDG autostart entries: $XDG_CONFIG_HOME/autostart/<identifier>.desktop starts
// the program at the next login; removing the file stops that.
class XdgAutostartLoginItems final : public LoginItems
{
public:
    // `program` is the absolute path of the executable the entry starts.
    XdgAutostartLoginItems(QString program, QString displayName);

    bool setEnabled(const QString &identifier, bool enabled) override;

    static QString autostartFolder();
    // Empty for an identifier that is not a plain desktop-file id.
    static QString entryPath(const QString &identifier);
    // The Exec value for a path, quoted and escaped as desktop entries require.
    static QString execValue(const QString &program);

private:
    QString m_program;
    QString m_displayName;
    Logger m_log{QStringLiteral("LoginItems")};
};

} // namespace platform
