#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

#include <array>
#include <iterator>
#include <optional>

namespace kestrin {

// The collection itself, or nothing when it is empty.
template<typename Collection>
std::optional<Collection> nilIfEmpty(const Collection &collection)
{
    if (std::begin(collection) == std::end(collection))
        return std::nullopt;
    return collection;
}

// How byte counts are written: file and decimal count in thousands, memory and binary in 1024s.
enum class ByteCountStyle { file, memory, decimal, binary };

// The user folders a caller may ask for; those the desktop has no folder for give nothing.
enum class SearchPathDirectory {
    applicationDirectory,
    libraryDirectory,
    userDirectory,
    documentDirectory,
    autosavedInformationDirectory,
    desktopDirectory,
    cachesDirectory,
    applicationSupportDirectory,
    downloadsDirectory,
    moviesDirectory,
    musicDirectory,
    picturesDirectory,
    sharedPublicDirectory,
    trashDirectory,
};

struct SearchPathDirectoryInfo
{
    SearchPathDirectory directory;
    std::optional<QStandardPaths::StandardLocation> location;
};

inline constexpr std::array<SearchPathDirectoryInfo, 14> kSearchPathDirectories {{
    {SearchPathDirectory::applicationDirectory, QStandardPaths::ApplicationsLocation},
    {SearchPathDirectory::libraryDirectory, std::nullopt},
    {SearchPathDirectory::userDirectory, std::nullopt},
    {SearchPathDirectory::documentDirectory, QStandardPaths::DocumentsLocation},
    {SearchPathDirectory::autosavedInformationDirectory, std::nullopt},
    {SearchPathDirectory::desktopDirectory, QStandardPaths::DesktopLocation},
    {SearchPathDirectory::cachesDirectory, QStandardPaths::GenericCacheLocation},
    {SearchPathDirectory::applicationSupportDirectory, QStandardPaths::GenericDataLocation},
    {SearchPathDirectory::downloadsDirectory, QStandardPaths::DownloadLocation},
    {SearchPathDirectory::moviesDirectory, QStandardPaths::MoviesLocation},
    {SearchPathDirectory::musicDirectory, QStandardPaths::MusicLocation},
    {SearchPathDirectory::picturesDirectory, QStandardPaths::PicturesLocation},
    {SearchPathDirectory::sharedPublicDirectory, QStandardPaths::PublicShareLocation},
    {SearchPathDirectory::trashDirectory, std::nullopt},
}};

// A store of objects that can tell whether it holds unsaved changes and save them; save()
// throws on failure.
class ObjectContext
{
public:
    virtual ~ObjectContext() = default;
    virtual bool hasChanges() const = 0;
    virtual void save() = 0;
};

// Small helpers for data, colour lists and stores.
struct DataExtension
{
    // The archived form of each colour that can be archived, in order.
    static QList<QByteArray> archivedData(const QList<QColor> &colors);
    // Text that is strict standard base64 (padded, nothing outside the alphabet, no line
    // breaks) of UTF-8 text, decoded; nothing otherwise.
    static std::optional<QByteArray> base64Decoded(const QByteArray &data);
    static QString sizeText(const QByteArray &data, ByteCountStyle style);
    static QString sizeText(qint64 byteCount, ByteCountStyle style);
    // Nothing when the bytes are not valid UTF-8.
    static std::optional<QString> utf8String(const QByteArray &data);
    static std::optional<QUrl> userDirectoryURL(SearchPathDirectory directory);
    // False without saving when nothing changed; a failing save throws on to the caller.
    static bool saveIfNeeded(ObjectContext &context);
};

} // namespace kestrin
