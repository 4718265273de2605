// The drag image provider: what a drag offers, when and how the file is written into the cache
// folder, and which names, attributes and tags it refuses.
#include "Kestrin/sharing/MacOnDragImageProvider.h"
#include "Kestrin/foundation/ImageExtension.h"

#include "platform/testing/LogCapture.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QDrag>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QWidget>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using kestrin::DragImageFile;
namespace FileAttributeKey = kestrin::FileAttributeKey;
using kestrin::MacOnDragImageProvider;
using platform::LogLevel;

namespace {

// A 4×3 image filled with one semi-transparent colour, so the PNG carries an alpha channel.
QImage sampleImage()
{
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(QColor(200, 40, 20, 180));
    return image;
}

// Returns empty bytes when the file cannot be opened, so a missing file and an empty one compare
// the same.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// lstat rather than stat, so a symlink is reported as a link and not as its target. When the call
// fails, st_mode is 0, which makes S_ISREG checks fail.
struct stat lstatOf(const QString &path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        info.st_mode = 0;
    return info;
}

// Reads the user.xdg.tags extended attribute. Absence, no xattr support, and a value longer than
// 512 bytes all give nullopt.
std::optional<QByteArray> tagsOf(const QString &path)
{
    char buffer[512];
    const ssize_t n
        = ::getxattr(QFile::encodeName(path).constData(), "user.xdg.tags", buffer, sizeof buffer);
    if (n < 0)
        return std::nullopt;
    return QByteArray(buffer, int(n));
}

struct MacOnDragImageProviderTest : ::testing::Test
{
    // Points XDG_CACHE_HOME at a fresh folder inside the temporary root, so everything the
    // provider writes stays there; the saved value is put back in TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        savedCache = qgetenv("XDG_CACHE_HOME");
        cache = root.path() + QStringLiteral("/cache");
        ASSERT_TRUE(QDir().mkpath(cache));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    }
    void TearDown() override { qputenv("XDG_CACHE_HOME", savedCache); }

    // The provider is a temporary destroyed at the end of this statement, while the returned mime
    // data is owned here. Later calls on that data must still work on their own, including the
    // deferred file write.
    std::unique_ptr<QMimeData> drag(DragImageFile file)
    {
        return std::unique_ptr<QMimeData>(
            MacOnDragImageProvider(&view, std::move(file)).makeItemProvider());
    }

    // Every path under the temporary root, so a test can see that nothing was written.
    QStringList everything() const
    {
        // Paths relative to the root, sorted, e.g. just "/cache" when nothing has been written.
        QStringList paths;
        QDirIterator it(root.path(),
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next().mid(root.path().size());
        paths.sort();
        return paths;
    }

    // Whether the cache folder's file system keeps user extended attributes.
    bool userXattrsSupported() const
    {
        // Writes a throwaway file with a user attribute and removes it. Tag checks run only when
        // this succeeds.
        const QString probe = cache + QStringLiteral("/.probe");
        QFile file(probe);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        const bool ok = ::fsetxattr(file.handle(), "user.probe", "1", 1, 0) == 0;
        file.close();
        QFile::remove(probe);
        return ok;
    }

    QStringList lines(LogLevel level) const
    {
        return log.messages(QStringLiteral("MacOnDragImageProvider"), level);
    }

    // root is declared first, so it is destroyed after every member that might refer to files
    // under it.
    QTemporaryDir root;
    QByteArray savedCache;
    QString cache;
    QWidget view;
    platform::testing::LogCapture log;
};

} // namespace

TEST_F(MacOnDragImageProviderTest, OffersThePngDataAndWritesTheFileOnlyWhenADropTargetAsks)
{
    // The expected bytes are produced by the same PNG encoder the provider uses.
    const QByteArray png = *kestrin::ImageExtension::pngData(sampleImage());
    const QString path = cache + QStringLiteral("/Sample Ünïcode.png");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older drag's file");
    }
    const auto data = drag({sampleImage(), QStringLiteral("Sample Ünïcode.png"), {}, {}});

    // Listing formats, reading the PNG data and hasUrls() must all leave the stale file untouched.
    EXPECT_EQ(data->formats(), (QStringList {"image/png", "text/uri-list"}));
    EXPECT_EQ(data->data(QStringLiteral("image/png")), png);
    EXPECT_TRUE(data->hasUrls());
    EXPECT_EQ(readAll(path), QByteArray("an older drag's file")) << "written before it was asked";

    // Asking for urls() is what writes the file, replacing the stale content.
    EXPECT_EQ(data->urls(), QList<QUrl> {QUrl::fromLocalFile(path)});
    EXPECT_EQ(readAll(path), png);
    // Without a permissions attribute the file is created owner-only, 0600.
    EXPECT_EQ(lstatOf(path).st_mode & 07777, 0600u);
    // The bytes an X11 drop target receives for the URI list.
    EXPECT_EQ(data->data(QStringLiteral("text/uri-list")),
        QUrl::fromLocalFile(path).toEncoded() + "\r\n");
    // Only the file itself: no temporary file left beside it.
    EXPECT_EQ(
        QDir(cache).entryList(QDir::Files | QDir::Hidden), QStringList {"Sample Ünïcode.png"});
    EXPECT_TRUE(lines(LogLevel::Error).isEmpty());
}

TEST_F(MacOnDragImageProviderTest, GivesTheFileItsPermissionsDateAndTags)
{
    // The 250 ms part checks that sub-second precision reaches the file's modification time.
    const QDateTime date(QDate(2021, 5, 6), QTime(7, 8, 9, 250), QTimeZone::utc());
    // Permissions and modification date are applied. The ownerAccountName key is not applied and
    // must not produce even an info log.
    const auto data = drag({sampleImage(), QStringLiteral("tagged.png"),
        {{FileAttributeKey::posixPermissions, 0644}, {FileAttributeKey::modificationDate, date},
            {QStringLiteral("ownerAccountName"), QStringLiteral("root")}},
        {QStringLiteral("Red"), QStringLiteral("Work ✓")}});

    ASSERT_EQ(data->urls().size(), 1);
    const QString path = cache + QStringLiteral("/tagged.png");
    const struct stat info = lstatOf(path);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    // Converts the file's seconds and nanoseconds to milliseconds to compare with the date's epoch
    // value.
    EXPECT_EQ(qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000,
        date.toMSecsSinceEpoch());
    if (userXattrsSupported()) {
        // Tags are stored comma-joined in the order given, with non-ASCII text kept.
        EXPECT_EQ(tagsOf(path), QByteArray("Red,Work ✓"));
    }
    EXPECT_TRUE(lines(LogLevel::Info).isEmpty());
}

TEST_F(MacOnDragImageProviderTest, WithoutAnImageTheDragStartsButNoFileIsOffered)
{
    // A null image cannot be encoded, so the drag still lists both formats but carries no PNG
    // bytes and no URL.
    const auto data = drag({QImage(), QStringLiteral("none.png"), {}, {}});

    EXPECT_EQ(data->formats(), (QStringList {"image/png", "text/uri-list"}));
    EXPECT_TRUE(data->data(QStringLiteral("image/png")).isEmpty());
    EXPECT_TRUE(data->urls().isEmpty());
    EXPECT_EQ(lines(LogLevel::Error), QStringList {"Unable to determine pngRepresentation"});
    // Nothing is created below the cache folder.
    EXPECT_EQ(everything(), QStringList {"/cache"});
}

TEST_F(MacOnDragImageProviderTest, RefusesNamesOutsideTheFolderAndAttributesTheFileCannotTake)
{
    struct Case
    {
        QString name;
        QVariantMap attributes;
    };
    const QVariantMap none;
    // Refused names are: empty, the dot entries, any separator, an absolute path, an embedded NUL,
    // and names over 255 bytes (252 + 4 = 256 ASCII bytes, or 126 × 2 + 4 = 256 UTF-8 bytes).
    // Refused attributes are: permissions that are not a plain integer or are outside 0–07777, and
    // a date that is not a valid QDateTime.
    const QList<Case> cases {
        {QString(), none},
        {QStringLiteral("."), none},
        {QStringLiteral(".."), none},
        {QStringLiteral("../escaped.png"), none},
        {QStringLiteral("sub/dir.png"), none},
        {QStringLiteral("/tmp/absolute.png"), none},
        {QStringLiteral("nul") + QChar(u'\0') + QStringLiteral(".png"), none},
        {QString(252, QLatin1Char('n')) + QStringLiteral(".png"), none},
        {QString(126, QChar(0x00e9)) + QStringLiteral(".png"), none}, // 256 bytes in UTF-8
        {QStringLiteral("ok.png"), {{FileAttributeKey::posixPermissions, QStringLiteral("644")}}},
        {QStringLiteral("ok.png"), {{FileAttributeKey::posixPermissions, -1}}},
        {QStringLiteral("ok.png"), {{FileAttributeKey::posixPermissions, 010000}}},
        {QStringLiteral("ok.png"), {{FileAttributeKey::posixPermissions, 420.5}}},
        {QStringLiteral("ok.png"),
            {{FileAttributeKey::modificationDate, QStringLiteral("2021-05-06")}}},
        {QStringLiteral("ok.png"), {{FileAttributeKey::modificationDate, QDateTime()}}},
    };
    for (const Case &c : cases) {
        // Cleared per case, so each case expects exactly its own single error.
        log.clear();
        const auto data = drag({sampleImage(), c.name, c.attributes, {}});
        EXPECT_TRUE(data->urls().isEmpty()) << c.name.toStdString();
        // The error quotes the cache folder and the raw name as given, even when that name is
        // empty or contains path parts.
        EXPECT_EQ(lines(LogLevel::Error),
            QStringList {QStringLiteral("Unable to save file @ '%1/%2'").arg(cache, c.name)})
            << c.name.toStdString();
        EXPECT_EQ(everything(), QStringList {"/cache"}) << c.name.toStdString();
    }
    // The longest name a file system takes is still written.
    const QString longest = QString(251, QLatin1Char('n')) + QStringLiteral(".png");
    EXPECT_EQ(drag({sampleImage(), longest, {}, {}})->urls().size(), 1);
}

TEST_F(MacOnDragImageProviderTest, ReplacesASymlinkAtTheNameWithoutWritingThroughIt)
{
    // The victim sits outside the cache folder, so a write through the link would show up as
    // changed content.
    const QString victim = root.path() + QStringLiteral("/victim.txt");
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    const QString path = cache + QStringLiteral("/linked.png");
    ASSERT_TRUE(QFile::link(victim, path));
    const QString dangling = cache + QStringLiteral("/dangling.png");
    // A dangling link, whose target file must never come into existence.
    ASSERT_TRUE(QFile::link(root.path() + QStringLiteral("/created-through-link.png"), dangling));

    for (const QString &name : {QStringLiteral("linked.png"), QStringLiteral("dangling.png")}) {
        const auto data = drag({sampleImage(), name, {}, {}});
        EXPECT_EQ(data->urls(), QList<QUrl> {QUrl::fromLocalFile(cache + '/' + name)});
        // After the drag the name is a regular file in the cache folder; the link itself was
        // replaced.
        EXPECT_TRUE(S_ISREG(lstatOf(cache + '/' + name).st_mode)) << name.toStdString();
    }
    // The link's target keeps its content and the dangling target stays absent, so nothing was
    // written through either link.
    EXPECT_EQ(readAll(victim), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo::exists(root.path() + QStringLiteral("/created-through-link.png")));
    EXPECT_EQ(readAll(path), *kestrin::ImageExtension::pngData(sampleImage()));
}

TEST_F(MacOnDragImageProviderTest, ATagWithACommaIsLoggedAndTheFileStillHandedOver)
{
    // Tags are stored comma-joined, so a tag containing a comma cannot be stored. Tagging is
    // skipped with an info log, while the file itself is still written and handed over.
    const auto data = drag({sampleImage(), QStringLiteral("comma.png"), {},
        {QStringLiteral("Red"), QStringLiteral("one, two")}});
    const QString path = cache + QStringLiteral("/comma.png");

    EXPECT_EQ(data->urls(), QList<QUrl> {QUrl::fromLocalFile(path)});
    EXPECT_EQ(readAll(path), *kestrin::ImageExtension::pngData(sampleImage()));
    // No tags at all are set, not even the valid "Red".
    EXPECT_EQ(tagsOf(path), std::nullopt);
    EXPECT_EQ(lines(LogLevel::Info), QStringList {"Unable to set tags @ '" + path + "'"});
    EXPECT_TRUE(lines(LogLevel::Error).isEmpty());
}

TEST_F(MacOnDragImageProviderTest, MakesAMissingCacheFolderPrivate)
{
    // Two missing levels; the provider creates them, and the cache folder itself must end up 0700.
    const QString missing = root.path() + QStringLiteral("/home/.cache");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(missing));
    const auto data = drag({sampleImage(), QStringLiteral("first.png"), {}, {}});

    EXPECT_EQ(data->urls(), QList<QUrl> {QUrl::fromLocalFile(missing + "/first.png")});
    EXPECT_EQ(lstatOf(missing).st_mode & 07777, 0700u);
}

namespace {

// Runs no nested drag loop: records what each drag would carry.
class RecordingProvider : public MacOnDragImageProvider
{
public:
    using MacOnDragImageProvider::MacOnDragImageProvider;
    // The formats of each drag that was started, in order.
    QList<QStringList> drags;

protected:
    // Records the formats and deletes the QDrag, which owns its mime data, instead of entering a
    // drag loop.
    void exec(QDrag *drag) override
    {
        drags << drag->mimeData()->formats();
        delete drag;
    }
};

// Delivers a synthesized mouse event straight to the widget with sendEvent, bypassing window-level
// hit-testing.
void send(
    QWidget *view, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(
        type, QPointF(at), view->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

} // namespace

TEST_F(MacOnDragImageProviderTest, APressAndAMovePastTheStartDistanceBeginOneDrag)
{
    view.resize(80, 60);
    auto *provider = new RecordingProvider(&view, {sampleImage(), QStringLiteral("d.png"), {}, {}});
    const int distance = QApplication::startDragDistance();
    const QPoint start(10, 10);

    // A move with no button held, then a full press, move and release with the right button;
    // neither starts a drag.
    send(&view, QEvent::MouseMove, start + QPoint(distance * 2, 0), Qt::NoButton, Qt::NoButton);
    send(&view, QEvent::MouseButtonPress, start, Qt::RightButton, Qt::RightButton);
    send(&view, QEvent::MouseMove, start + QPoint(distance * 2, 0), Qt::NoButton, Qt::RightButton);
    send(&view, QEvent::MouseButtonRelease, start, Qt::RightButton, Qt::NoButton);
    EXPECT_TRUE(provider->drags.isEmpty()) << "no drag without the primary button";

    send(&view, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // One pixel short of the start distance is not enough.
    send(&view, QEvent::MouseMove, start + QPoint(distance - 1, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(provider->drags.isEmpty()) << "inside the start distance";
    send(&view, QEvent::MouseMove, start + QPoint(distance, 0), Qt::NoButton, Qt::LeftButton);
    // Two moves pass the threshold, yet only one drag is recorded for the single press.
    send(&view, QEvent::MouseMove, start + QPoint(distance * 3, 0), Qt::NoButton, Qt::LeftButton);
    send(&view, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(provider->drags, (QList<QStringList> {{"image/png", "text/uri-list"}}));
    // Starting a drag writes nothing, because no drop target asked for the URLs.
    EXPECT_TRUE(QDir(cache).isEmpty()) << "starting a drag writes no file";

    // A press that ends without moving far enough starts nothing the next time around.
    send(&view, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    send(&view, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    send(&view, QEvent::MouseMove, start + QPoint(distance * 2, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(provider->drags.size(), 1);
}
