/*
 * Tests the extended-cursor table and the Xcursor reading and theme lookup behind it, using cursor
 * files built in memory. put() appends a little-endian word, cursorFile() lays out a header, one
 * table entry per size and then each image's chunk, and write() saves bytes under a temporary
 * directory, creating folders as needed. The tests read those files back by nominal size, damage
 * them in several ways, arrange a small theme tree with an inheritance loop, and point the cursor
 * search path at an empty folder to see the arrow fallback.
 */
#include "Kestrin/foundation/ExtendedCursor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace kestrin;

namespace {

void put(QByteArray &d, std::uint32_t v)
{
    // Converting first makes the bytes in the file little-endian whatever the host's byte order.
    const std::uint32_t le = qToLittleEndian(v);
    d.append(reinterpret_cast<const char *>(&le), 4);
}

// An Xcursor file with one square image per nominal size, filled with a colour per size.
QByteArray cursorFile(const std::vector<std::uint32_t> &sizes)
{
    QByteArray d("Xcur");
    put(d, 16);
    put(d, 0x10000);
    put(d, std::uint32_t(sizes.size()));
    // Images start after the 16-byte header and 12 bytes of table per size, so for sizes {24, 48,
    // 32} the first image lies at 16 + 36 = 52.
    std::uint32_t position = 16 + 12 * std::uint32_t(sizes.size());
    for (std::uint32_t s : sizes) {
        put(d, 0xFFFD0002);
        put(d, s);
        put(d, position);
        // Each chunk is a 36-byte header plus s × s four-byte pixels: a 24 image takes 36 + 2,304
        // = 2,340 bytes, so the next starts at 52 + 2,340 = 2,392.
        position += 36 + s * s * 4;
    }
    for (std::uint32_t s : sizes) {
        // The chunk header holds its length, type, nominal size, version, width, height, a hot
        // spot at half and a quarter of the side, and a zero delay.
        for (std::uint32_t v : {36u, 0xFFFD0002u, s, 1u, s, s, s / 2, s / 4, 0u})
            put(d, v);
        for (std::uint32_t i = 0; i < s * s; ++i)
            put(d, 0xFF000000u | s);
    }
    return d;
}

void write(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

TEST(ExtendedCursor, RawValuesRoundTrip)
{
    EXPECT_EQ(ExtendedCursors::kTable.size(), 19u);
    for (const auto &e : ExtendedCursors::kTable)
        EXPECT_EQ(ExtendedCursors::fromRaw(ExtendedCursors::rawValue(e.cursor)), e.cursor);
    EXPECT_FALSE(ExtendedCursors::fromRaw(QStringLiteral("ZoomIn")));
    EXPECT_FALSE(ExtendedCursors::fromRaw(QString()));
}

TEST(ExtendedCursor, ReadsTheNearestSizeOfACursorFile)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/c");
    write(file, cursorFile({24, 48, 32}));
    // Asking for 30 among 24, 48 and 32 picks 32, the nearest; the hot spot (16, 8) and blue 32
    // confirm it. Asking for 100 gives the largest, 48.
    const auto image = ExtendedCursors::readCursorFile(file, 30);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->image.size(), QSize(32, 32));
    EXPECT_EQ(image->hotSpot, QPoint(16, 8));
    EXPECT_EQ(qBlue(image->image.pixel(0, 0)), 32);
    EXPECT_EQ(ExtendedCursors::readCursorFile(file, 100)->image.width(), 48);
}

TEST(ExtendedCursor, DamagedFilesGiveNoImage)
{
    QTemporaryDir dir;
    const QByteArray good = cursorFile({24});
    struct Case
    {
        const char *what;
        QByteArray data;
    } cases[] = {
        {"empty", {}},
        {"not a cursor", QByteArray("PNG....").repeated(4)},
        {"cut in the pixels", good.left(good.size() - 10)},
        {"cut in the table", good.left(20)},
    };
    QByteArray huge = good;
    const std::uint32_t width = qToLittleEndian(0x7FFFu);
    // Offset 16 + 12 + 16 is the width word of the only image: past the header, one table entry
    // and four words of the chunk header.
    huge.replace(16 + 12 + 16, 4, reinterpret_cast<const char *>(&width), 4);
    for (const Case &c : cases) {
        write(dir.path() + QStringLiteral("/x"), c.data);
        EXPECT_FALSE(ExtendedCursors::readCursorFile(dir.path() + QStringLiteral("/x"), 24))
            << c.what;
    }
    write(dir.path() + QStringLiteral("/h"), huge);
    EXPECT_FALSE(ExtendedCursors::readCursorFile(dir.path() + QStringLiteral("/h"), 24));
}

TEST(ExtendedCursor, ThemeLookupFollowsInheritanceAndOlderNames)
{
    QTemporaryDir dir;
    const QString icons = dir.path();
    write(icons + QStringLiteral("/mine/index.theme"), "[Icon Theme]\nInherits=base\n");
    write(icons + QStringLiteral("/base/index.theme"), "[Icon Theme]\nInherits=mine\n"); // a loop
    write(icons + QStringLiteral("/base/cursors/zoom-in"), cursorFile({24}));
    write(icons + QStringLiteral("/base/cursors/sb_h_double_arrow"), cursorFile({32}));

    // zoom-in exists only in base, reached through mine's Inherits line, and the loop back to mine
    // still lets the lookup return.
    const auto zoom
        = ExtendedCursors::themeImage(ExtendedCursor::zoomIn, QStringLiteral("mine"), {icons}, 24);
    ASSERT_TRUE(zoom);
    EXPECT_EQ(zoom->image.width(), 24);
    // base has no file under this cursor's own name; the 32-wide result shows the older name
    // sb_h_double_arrow was used.
    const auto horizontal = ExtendedCursors::themeImage(
        ExtendedCursor::horizontalResize, QStringLiteral("mine"), {icons}, 24);
    ASSERT_TRUE(horizontal);
    EXPECT_EQ(horizontal->image.width(), 32);
    // Neither theme has any file for zoom-out, so the lookup yields nothing.
    EXPECT_FALSE(
        ExtendedCursors::themeImage(ExtendedCursor::zoomOut, QStringLiteral("mine"), {icons}, 24));
    // A theme name containing .. gives no image.
    EXPECT_FALSE(ExtendedCursors::themeImage(
        ExtendedCursor::zoomIn, QStringLiteral("../base"), {icons}, 24));
}

TEST(ExtendedCursor, WithoutAThemeCursorTheArrowIsGiven)
{
    QTemporaryDir dir;
    // XCURSOR_PATH points at an empty folder and is unset right after the lookup, so no theme file
    // can supply zoom-out.
    qputenv("XCURSOR_PATH", dir.path().toUtf8());
    const QCursor cursor = ExtendedCursors::cursor(ExtendedCursor::zoomOut);
    qunsetenv("XCURSOR_PATH");
    EXPECT_EQ(cursor.shape(), Qt::ArrowCursor);
}
