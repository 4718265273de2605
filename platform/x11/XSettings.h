#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

namespace platform::x11 {

// The XSETTINGS protocol: the settings manager of a screen owns "_XSETTINGS_S<n>" and keeps the
// settings in the "_XSETTINGS_SETTINGS" property of its window.
class XSettings
{
public:
    // Integers as qint64, strings as QString, colours as QColor. Empty on a malformed blob
    // (a truncated or lying length never reads past the end).
    static std::optional<QHash<QString, QVariant>> parse(const QByteArray &blob);

    // Reads the current settings of the default screen through Qt's X connection. Empty when
    // there is no X server or no settings manager.
    static std::optional<QHash<QString, QVariant>> readCurrent();
};

} // namespace platform::x11
