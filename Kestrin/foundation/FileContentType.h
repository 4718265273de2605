#pragma once

#include <QMimeType>
#include <QUrl>

#include <optional>

namespace kestrin {

// Classifies a local file by the content type the system reports for it. Types are compared
// for equality, not inheritance: a TIFF is no image here, nor a package a folder.
struct FileContentType
{
    static constexpr const char *kPng = "image/png";
    static constexpr const char *kJpeg = "image/jpeg";
    static constexpr const char *kFolder = "inode/directory";

    // Nothing for a URL that is not a local file, a path that does not exist or cannot be
    // examined. A file whose content cannot be read is typed by its name.
    static std::optional<QMimeType> contentType(const QUrl &url);
    // PNG or JPEG.
    static bool isImage(const QUrl &url);
    static bool isFolder(const QUrl &url);
};

} // namespace kestrin
