#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Stable display UUIDs: name-based (version 5) in a namespace of ours, from the raw EDID when
// the display sends one, else from the output name. Upper-case text without braces.
QString screenUuidFromEdid(const QByteArray &edid);
QString screenUuidFromName(const QString &outputName);

} // namespace platform
