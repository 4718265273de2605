#include "Kestrin/foundation/FileContentType.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace kestrin {

std::optional<QMimeType> FileContentType::contentType(const QUrl &url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    // The database names a missing "x.png" by its extension; only what is there has a type.
    const QFileInfo info(url.toLocalFile());
    if (!info.exists())
        return std::nullopt;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    if (!type.isValid())
        return std::nullopt;
    return type;
}

bool FileContentType::isImage(const QUrl &url)
{
    const auto type = contentType(url);
    return type && (type->name() == QLatin1String(kPng) || type->name() == QLatin1String(kJpeg));
}

bool FileContentType::isFolder(const QUrl &url)
{
    const auto type = contentType(url);
    return type && type->name() == QLatin1String(kFolder);
}

} // namespace kestrin
