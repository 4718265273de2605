#pragma once

#include "platform/BuildInfo.h"

#include <QDir>
#include <QImage>
#include <QString>

namespace kestrintest {

// Keeps a rendering in the build folder so a person can look at it.
inline QString saveContactSheet(const QImage &sheet, const QString &fileName)
{
    const QString dir
        = QString::fromUtf8(platform::buildinfo::kBinaryDir) + QStringLiteral("/contact-sheets");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + fileName;
    sheet.save(path);
    return path;
}

} // namespace kestrintest
