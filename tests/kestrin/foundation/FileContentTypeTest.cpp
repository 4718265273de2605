/*
 * Checks how file URLs are sorted into PNG or JPEG images and folders, using real files written to
 * a temporary directory. Each case pairs a URL with the expected answers of isImage() and
 * isFolder(). The cases cover content without an extension, an empty file, an image of another
 * type, text, a folder, a missing path, a remote URL and an empty URL. contentType() is checked
 * for the TIFF and for the missing file.
 */
#include "Kestrin/foundation/FileContentType.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using kestrin::FileContentType;

TEST(FileContentType, ImagesAndFoldersByTheirReportedType)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + QLatin1Char('/');
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(root + QStringLiteral("a.png"), "png"));
    ASSERT_TRUE(image.save(root + QStringLiteral("b.jpg"), "jpg"));
    ASSERT_TRUE(image.save(root + QStringLiteral("c.tiff"), "tiff"));
    ASSERT_TRUE(image.save(root + QStringLiteral("picture"), "png")); // no extension
    // The temporary QFile is opened and destroyed in one statement, leaving a zero-byte file named
    // .png.
    QFile(root + QStringLiteral("empty.png")).open(QIODevice::WriteOnly);
    QFile text(root + QStringLiteral("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("hello\n");
    text.close();
    QDir(root).mkdir(QStringLiteral("folder"));

    struct Case
    {
        QUrl url;
        bool image;
        bool folder;
    };
    const auto file
        = [&](const char *name) { return QUrl::fromLocalFile(root + QString::fromLatin1(name)); };
    // Only local files count: the http URL ends in .png, yet it is neither image nor folder.
    const Case cases[] = {
        {file("a.png"), true, false},
        {file("b.jpg"), true, false},
        {file("picture"), true, false}, // typed by content
        {file("empty.png"), true, false}, // nothing to read: typed by name
        {file("c.tiff"), false, false}, // an image, but neither PNG nor JPEG
        {file("notes.txt"), false, false},
        {file("folder"), false, true},
        {file("missing.png"), false, false},
        {QUrl(QStringLiteral("http://example.com/a.png")), false, false},
        {QUrl(), false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FileContentType::isImage(c.url), c.image) << c.url.toString().toStdString();
        EXPECT_EQ(FileContentType::isFolder(c.url), c.folder) << c.url.toString().toStdString();
    }
    EXPECT_EQ(FileContentType::contentType(file("c.tiff"))->name(), QStringLiteral("image/tiff"));
    EXPECT_FALSE(FileContentType::contentType(file("missing.png")));
}
