/*
 * Themed cursors from X cursor theme files. A cursor is found through kTable, which maps each
 * ExtendedCursor to its raw value and to file names to try in a theme. cursor() takes the theme
 * and size from the environment and scales them for the primary screen; themeImage() searches the
 * theme and, breadth-first, the themes it inherits from across every search path; readCursorFile()
 * parses one file and picks the image whose nominal size is closest. When nothing is found the
 * arrow cursor is returned.
 */
#include "Kestrin/foundation/ExtendedCursor.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QtEndian>

#include <cstdlib>
#include <cstring>
#include <set>

namespace kestrin {

namespace {

constexpr std::uint32_t kImageChunk = 0xFFFD0002;
constexpr int kDefaultSize = 24;
constexpr std::uint32_t kMaxDimension = 0x7FFF; // the format's own limit
constexpr int kMaxInheritance = 10;

// The caller must make sure four bytes are available at the offset; values are stored
// little-endian.
std::uint32_t readU32(const QByteArray &d, qsizetype at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, d.constData() + at, 4);
    return qFromLittleEndian(v);
}

// The Inherits= line of a theme's index.theme, read without QSettings' value parsing.
QStringList inheritedThemes(const QString &dir)
{
    QFile f(dir + QStringLiteral("/index.theme"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        // The first Inherits line that has an "=" wins; the themes are split on commas or
        // semicolons, trimmed, and empty names dropped.
        if (line.startsWith(QLatin1String("Inherits"))) {
            const int eq = line.indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            QStringList themes;
            for (const QString &t :
                line.mid(eq + 1).split(QRegularExpression(QStringLiteral("[,;]")))) {
                if (!t.trimmed().isEmpty())
                    themes << t.trimmed();
            }
            return themes;
        }
    }
    return {};
}

bool isSafeThemeName(const QString &name)
{
    // A name is kept to one path component, so joining it to a search path cannot leave that
    // directory.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String("..")
        && name != QLatin1String(".");
}

} // namespace

QString ExtendedCursors::rawValue(ExtendedCursor cursor)
{
    for (const Entry &e : kTable) {
        if (e.cursor == cursor)
            return QString::fromLatin1(e.rawValue.data(), qsizetype(e.rawValue.size()));
    }
    return {};
}

std::optional<ExtendedCursor> ExtendedCursors::fromRaw(const QString &rawValue)
{
    for (const Entry &e : kTable) {
        if (rawValue == QLatin1String(e.rawValue.data(), qsizetype(e.rawValue.size())))
            return e.cursor;
    }
    return std::nullopt;
}

std::optional<ExtendedCursors::Image> ExtendedCursors::readCursorFile(const QString &path, int size)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Cursor files are small; anything huge is not one.
    if (f.size() > 16 * 1024 * 1024)
        return std::nullopt;
    const QByteArray d = f.readAll();
    // The file header holds the magic, its header size at offset 4 and the number of table entries
    // at offset 12.
    if (d.size() < 16 || !d.startsWith("Xcur"))
        return std::nullopt;
    const std::uint32_t headerSize = readU32(d, 4);
    const std::uint32_t tocCount = readU32(d, 12);
    // The check is made in 64 bits, so a huge entry count cannot overflow, and it guarantees that
    // every 12-byte table entry read below lies inside the data.
    if (headerSize < 16
        || std::uint64_t(headerSize) + std::uint64_t(tocCount) * 12 > std::uint64_t(d.size()))
        return std::nullopt;

    std::optional<std::uint32_t> bestPosition;
    std::uint32_t bestDistance = UINT32_MAX;
    for (std::uint32_t i = 0; i < tocCount; ++i) {
        const qsizetype at = qsizetype(headerSize) + qsizetype(i) * 12;
        if (readU32(d, at) != kImageChunk)
            continue;
        const std::uint32_t nominal = readU32(d, at + 4);
        // Distance between the entry's nominal size and the requested size: asking for 48 among
        // 32, 48 and 64 gives 16, 0 and 16, so the 48 image is chosen; with a strict comparison,
        // ties keep the earlier entry.
        const std::uint32_t distance
            = nominal > std::uint32_t(size) ? nominal - size : size - nominal;
        if (distance < bestDistance) { // first frame of the best size wins
            bestDistance = distance;
            bestPosition = readU32(d, at + 8);
        }
    }
    // The image chunk header is nine words, 36 bytes, from chunk length to delay; all of them must
    // lie inside the data.
    if (!bestPosition || std::uint64_t(*bestPosition) + 36 > std::uint64_t(d.size()))
        return std::nullopt;
    const qsizetype at = qsizetype(*bestPosition);
    if (readU32(d, at + 4) != kImageChunk)
        return std::nullopt;
    const std::uint32_t width = readU32(d, at + 16);
    const std::uint32_t height = readU32(d, at + 20);
    const std::uint32_t hotX = readU32(d, at + 24);
    const std::uint32_t hotY = readU32(d, at + 28);
    // The hotspot may lie on the image's right or bottom edge but not beyond it.
    if (width == 0 || height == 0 || width > kMaxDimension || height > kMaxDimension || hotX > width
        || hotY > height)
        return std::nullopt;
    // The pixels follow the chunk header, whose length is the chunk's first word; the range is
    // checked in 64 bits because width × height × 4 can exceed 32 bits.
    const std::uint64_t pixelsAt = std::uint64_t(at) + readU32(d, at);
    if (pixelsAt + std::uint64_t(width) * height * 4 > std::uint64_t(d.size()))
        return std::nullopt;
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    for (std::uint32_t y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(int(y)));
        for (std::uint32_t x = 0; x < width; ++x)
            line[x] = readU32(d, qsizetype(pixelsAt + (std::uint64_t(y) * width + x) * 4));
    }
    return Image {image, QPoint(int(hotX), int(hotY))};
}

QString ExtendedCursors::currentTheme()
{
    const QString env = qEnvironmentVariable("XCURSOR_THEME");
    // An unset or unusable theme name gives "default".
    return isSafeThemeName(env) ? env : QStringLiteral("default");
}

QStringList ExtendedCursors::themeSearchPaths()
{
    const QString env = qEnvironmentVariable("XCURSOR_PATH");
    // XCURSOR_PATH, when set, replaces the default list entirely; empty parts between colons are
    // dropped.
    if (!env.isEmpty())
        return env.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const QString home = QDir::homePath();
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = home + QStringLiteral("/.local/share");
    return {dataHome + QStringLiteral("/icons"), home + QStringLiteral("/.icons"),
        QStringLiteral("/usr/share/icons"), QStringLiteral("/usr/share/pixmaps")};
}

std::optional<ExtendedCursors::Image> ExtendedCursors::themeImage(
    ExtendedCursor cursor, const QString &theme, const QStringList &searchPaths, int size)
{
    const Entry *entry = nullptr;
    for (const Entry &e : kTable) {
        if (e.cursor == cursor)
            entry = &e;
    }
    if (!entry)
        return std::nullopt;
    QStringList queue {theme};
    std::set<QString> visited;
    // Themes already visited are skipped so inheritance cycles end, and the number of queue
    // entries taken is capped at kMaxInheritance × 4 = 40.
    for (int depth = 0; !queue.isEmpty() && depth < kMaxInheritance * 4; ++depth) {
        const QString name = queue.takeFirst();
        if (!isSafeThemeName(name) || !visited.insert(name).second)
            continue;
        // Search paths are tried in order and, within each one, the entry's file names in order;
        // the first file that parses is returned.
        for (const QString &base : searchPaths) {
            const QString dir = base + QLatin1Char('/') + name;
            for (std::string_view themeName : entry->themeNames) {
                if (themeName.empty())
                    continue;
                const QString file = dir + QStringLiteral("/cursors/")
                    + QString::fromLatin1(themeName.data(), qsizetype(themeName.size()));
                if (auto image = readCursorFile(file, size))
                    return image;
            }
        }
        // Only when this theme has no matching file are the themes it inherits, from every search
        // path, queued after those already waiting.
        for (const QString &base : searchPaths)
            queue << inheritedThemes(base + QLatin1Char('/') + name);
    }
    return std::nullopt;
}

QCursor ExtendedCursors::cursor(ExtendedCursor cursor)
{
    qreal scale = 1.0;
    // Without a GUI application or a primary screen the scale stays 1.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        && QGuiApplication::primaryScreen())
        scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    int size = qEnvironmentVariableIntValue("XCURSOR_SIZE");
    if (size <= 0)
        size = kDefaultSize;
    // The image is looked up in device pixels: a size of 24 at scale 2 asks for 48.
    const auto image = themeImage(cursor, currentTheme(), themeSearchPaths(), int(size * scale));
    if (!image)
        return QCursor(Qt::ArrowCursor);
    QPixmap pixmap = QPixmap::fromImage(image->image);
    pixmap.setDevicePixelRatio(scale);
    // The pixmap's device pixel ratio and the hotspot divided by the scale put both in logical
    // pixels: a hotspot of (10, 6) at scale 2 becomes (5, 3).
    return QCursor(pixmap, int(image->hotSpot.x() / scale), int(image->hotSpot.y() / scale));
}

} // namespace kestrin
