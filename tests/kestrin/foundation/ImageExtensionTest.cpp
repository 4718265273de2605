#include "Kestrin/foundation/ImageExtension.h"

#include "ContactSheet.h"
#include "IconFiles.h"
#include "LibraryBundleFixture.h"
#include "SvgNamingLocalFile.h"

#include "platform/testing/LogCapture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include <sys/resource.h>

using kestrin::ImageExtension;
using kestrintest::iconFile;

namespace {

QImage solid(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Sets the peak resident size (VmHWM) back to the current one.
bool resetPeakResidentSize()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

qint64 peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

} // namespace

TEST(ImageExtension, PngDataRoundTripsAndNullImagesGiveNothing)
{
    QImage image(5, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixelColor(x, y, QColor(x * 50, y * 100, 7, 255 - x * 30));
    const auto png = ImageExtension::pngData(image);
    ASSERT_TRUE(png);
    EXPECT_TRUE(png->startsWith("\x89PNG\r\n\x1a\n"));
    const auto back = ImageExtension::decoded(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->convertToFormat(QImage::Format_ARGB32), image);

    EXPECT_FALSE(ImageExtension::pngData(QImage()));
}

TEST(ImageExtension, DecodedTakesTheFirstImageOfAnyReadableFormat)
{
    EXPECT_FALSE(ImageExtension::decoded(std::nullopt));
    EXPECT_FALSE(ImageExtension::decoded(QByteArray()));
    EXPECT_FALSE(ImageExtension::decoded(QByteArray("this is no image at all")));
    // A PNG cut short after its header.
    const QByteArray png = *ImageExtension::pngData(solid({20, 20}, Qt::red));
    EXPECT_FALSE(ImageExtension::decoded(png.left(40)));

    const auto jpeg = ImageExtension::decoded(encoded(solid({8, 6}, Qt::blue), "jpg"));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->size(), QSize(8, 6));
}

TEST(ImageExtension, DecodedReadsEveryAllowedRasterFormatTheToolkitWrites)
{
    const QImage source = solid({6, 4}, Qt::green);
    int tried = 0;
    for (const QByteArray &format : QImageWriter::supportedImageFormats()) {
        if (!ImageExtension::rasterFormats().contains(format))
            continue;
        ++tried;
        const auto image = ImageExtension::decoded(encoded(source, format.constData()));
        ASSERT_TRUE(image) << format.constData();
        EXPECT_EQ(image->size(), QSize(6, 4)) << format.constData();
    }
    EXPECT_GT(tried, 0);
}

TEST(ImageExtension, DecodedRefusesVectorImagesThatCouldReadLocalFiles)
{
    const kestrintest::SvgNamingLocalFile fixture;
    // The toolkit on its own follows the reference.
    QByteArray svg = fixture.svg;
    QBuffer buffer(&svg);
    QImageReader reader(&buffer);
    const QImage followed = reader.read();
    if (!followed.isNull())
        EXPECT_EQ(followed.pixelColor(4, 4), QColor(12, 200, 34));

    EXPECT_FALSE(ImageExtension::decoded(fixture.svg));
    EXPECT_FALSE(ImageExtension::decoded(
        QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
                   "<rect width=\"4\" height=\"4\" fill=\"red\"/></svg>")));
}

TEST(ImageExtension, APngChunkClaimingMoreThanTheDataHoldsIsRefusedBeforeAnyAllocation)
{
    // A whole image, then a text chunk whose header claims 512 MB that never follow.
    const QByteArray png = *ImageExtension::pngData(solid({4, 3}, Qt::red));
    ASSERT_TRUE(png.endsWith(QByteArray("IEND\xae\x42\x60\x82", 8)));
    QByteArray claim(4, '\0');
    qToBigEndian<quint32>(512u * 1024 * 1024, claim.data());
    const QByteArray bytes
        = png.left(png.size() - 12) + claim + "tEXt" + QByteArray("Comment\0abc", 11);

    rusage before {};
    getrusage(RUSAGE_SELF, &before);
    EXPECT_FALSE(ImageExtension::decoded(bytes));
    rusage after {};
    getrusage(RUSAGE_SELF, &after);
    // The decoder used to allocate and clear what the header claimed.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kB";

    // Chunks that fit still decode.
    EXPECT_TRUE(ImageExtension::decoded(png));
}

// Icons and cursors decode their PNG entries with the PNG reader, and appended bytes are no
// part of a PNG: both get the same check of what the chunks claim, and sound data still decodes.
TEST(ImageExtension, PngInsideIconsAndBeforeAppendedBytesIsCheckedAndStillDecodes)
{
    const QByteArray png = *ImageExtension::pngData(solid({4, 3}, Qt::red));
    QByteArray claim(4, '\0');
    qToBigEndian<quint32>(512u * 1024 * 1024, claim.data());
    const QByteArray claiming
        = png.left(png.size() - 12) + claim + "tEXt" + QByteArray("Comment\0abc", 11);
    QByteArray pointingOut = iconFile(png, 1);
    qToLittleEndian<quint32>(quint32(png.size() + 1), pointingOut.data() + 14);

    const struct
    {
        const char *name;
        QByteArray bytes;
        bool decodes;
    } cases[] = {
        {"icon holding a claiming PNG", iconFile(claiming, 1), false},
        {"cursor holding a claiming PNG", iconFile(claiming, 2), false},
        {"icon whose entry runs past the data", pointingOut, false},
        {"icon holding a whole PNG", iconFile(png, 1), true},
        {"cursor holding a whole PNG", iconFile(png, 2), true},
        {"PNG with appended bytes", png + QByteArray("appended by a tool, 0123456789"), true},
    };
    for (const auto &c : cases) {
        // The process's peak so far would hide a later case's growth: each case starts afresh.
        ASSERT_TRUE(resetPeakResidentSize());
        const qint64 before = peakResidentKb();
        const auto image = ImageExtension::decoded(c.bytes);
        EXPECT_LT(peakResidentKb() - before, 64 * 1024) << c.name << ": kB";
        ASSERT_EQ(image.has_value(), c.decodes) << c.name;
        if (!image)
            continue;
        EXPECT_EQ(image->size(), QSize(4, 3)) << c.name;
        EXPECT_EQ(image->pixelColor(3, 2), QColor(Qt::red)) << c.name;
    }
}

// The icon reader decodes only the first entry of an icon or cursor, and hands the PNG reader
// only that entry's bytes: what the check walks is that entry, so a damaged later entry costs
// nothing and hides nothing, and a file of many entries costs what its bytes cost.
TEST(ImageExtension, IconsAndCursorsDecodeTheirFirstEntryWhateverFollows)
{
    using kestrintest::IconEntry;
    const QByteArray png = *ImageExtension::pngData(solid({4, 3}, Qt::red));
    QByteArray claim(4, '\0');
    qToBigEndian<quint32>(1'700'000'000u, claim.data());
    const QByteArray claimChunk = claim + "tEXt" + QByteArray("Comment\0abc", 11);
    const QByteArray claiming = png.left(png.size() - 12) + claimChunk;
    const QByteArray bitmap = kestrintest::greenBitmapEntry();

    QByteArray countBeyondDirectory = iconFile(png, 1);
    qToLittleEndian<quint16>(3, countBeyondDirectory.data() + 4);
    QByteArray noCount = iconFile(png, 1);
    qToLittleEndian<quint16>(0, noCount.data() + 4);
    QByteArray secondPointingOut = iconFile({{png, {4, 3}}, {bitmap, {16, 16}}}, 1);
    qToLittleEndian<quint32>(quint32(bitmap.size() + 1), secondPointingOut.data() + 6 + 16 + 8);
    // The entry ends before IEND; a claim lies past its end, where the PNG reader never reads.
    const QByteArray claimAfterEntry = iconFile(png.left(png.size() - 12), 1) + claimChunk;

    const struct
    {
        const char *name;
        QByteArray bytes;
        std::optional<QSize> decodesTo;
    } cases[] = {
        {"1 MB icon of 32,768 entries over one PNG of empty chunks",
            kestrintest::iconSharingOnePng(32768, kestrintest::pngOfEmptyChunks(43'000)),
            QSize(4, 3)},
        {"icon: sound bitmap, then a PNG claiming 1.7 GB",
            iconFile({{bitmap, {16, 16}}, {claiming, {4, 3}}}, 1), QSize(16, 16)},
        {"cursor: sound bitmap, then a PNG claiming 1.7 GB",
            iconFile({{bitmap, {16, 16}}, {claiming, {4, 3}}}, 2), QSize(16, 16)},
        {"icon: whole PNG, then an entry running past the data", secondPointingOut, QSize(4, 3)},
        {"icon whose count claims more entries than its directory holds", countBeyondDirectory,
            QSize(4, 3)},
        {"icon: PNG claiming 1.7 GB, then a sound bitmap",
            iconFile({{claiming, {4, 3}}, {bitmap, {16, 16}}}, 1), std::nullopt},
        {"cursor: PNG claiming 1.7 GB, then a sound bitmap",
            iconFile({{claiming, {4, 3}}, {bitmap, {16, 16}}}, 2), std::nullopt},
        {"icon whose PNG entry ends before a claim", claimAfterEntry, std::nullopt},
        {"icon of no entries", noCount, std::nullopt},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(resetPeakResidentSize());
        const qint64 before = peakResidentKb();
        const auto image = ImageExtension::decoded(c.bytes);
        EXPECT_LT(peakResidentKb() - before, 64 * 1024) << c.name << ": kB";
        EXPECT_EQ(image.has_value(), c.decodesTo.has_value()) << c.name;
        if (image && c.decodesTo)
            EXPECT_EQ(image->size(), *c.decodesTo) << c.name;
    }
}

TEST(ImageExtension, NumberedImagesSkipMissingNumbersInOrder)
{
    kestrintest::TemporaryBundle bundle;
    bundle.write(QStringLiteral("Images/x-1.png"), encoded(solid({4, 4}, Qt::red), "png"));
    bundle.write(QStringLiteral("Images/x-3.png"), encoded(solid({4, 4}, Qt::green), "png"));
    bundle.write(QStringLiteral("Images/x-4.png"), "not a picture");
    bundle.write(QStringLiteral("Images/xx-2.png"), encoded(solid({4, 4}, Qt::blue), "png"));

    const QList<QImage> images
        = ImageExtension::numberedImages(QStringLiteral("x"), 1, 4, bundle.bundle());
    ASSERT_EQ(images.size(), 2);
    EXPECT_EQ(images[0].pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(images[1].pixelColor(0, 0), QColor(Qt::green));

    EXPECT_TRUE(
        ImageExtension::numberedImages(QStringLiteral("x"), 3, 1, bundle.bundle()).isEmpty());
    EXPECT_EQ(
        ImageExtension::numberedImages(QStringLiteral("x"), std::numeric_limits<int>::max() - 1,
            std::numeric_limits<int>::max(), bundle.bundle())
            .size(),
        0);
}

TEST(ImageExtension, TiffByteCountAndRepresentations)
{
    EXPECT_EQ(ImageExtension::tiffByteCount(QImage()), 0);
    // Uncompressed: at least the four bytes of every pixel.
    EXPECT_GE(ImageExtension::tiffByteCount(solid({10, 10}, Qt::red)), 400);

    platform::testing::LogCapture log;
    EXPECT_FALSE(ImageExtension::ciImage(QImage()));
    EXPECT_EQ(log.messages(QStringLiteral("Extension NSImage"), platform::LogLevel::Debug),
        QStringList {QStringLiteral("Unable to determine 'tiffRepresentation' for NSImage")});
    const QImage image = solid({3, 2}, Qt::cyan);
    EXPECT_EQ(ImageExtension::ciImage(image), image);
    EXPECT_EQ(ImageExtension::fromCIImage(image).size(), QSize(3, 2));
    EXPECT_EQ(ImageExtension::nsImage(image).size(), QSize(3, 2));
}

TEST(ImageExtension, ResizedTruncatesToWholePixelsAndCopiesTranslucency)
{
    const QImage source = solid({20, 20}, QColor(255, 0, 0, 128));
    const auto resized = ImageExtension::resized(source, {10.9, 5.2});
    ASSERT_TRUE(resized);
    EXPECT_EQ(resized->size(), QSize(10, 5));
    // Copied, not blended over anything: the alpha stays as it was.
    const QColor middle = resized->pixelColor(5, 2);
    EXPECT_NEAR(middle.alpha(), 128, 1);
    EXPECT_NEAR(middle.red(), 255, 2);

    const auto fromNull = ImageExtension::resized(QImage(), {4, 4});
    ASSERT_TRUE(fromNull);
    EXPECT_EQ(fromNull->pixelColor(1, 1).alpha(), 0);

    const double inf = std::numeric_limits<double>::infinity();
    for (const QSizeF size : {QSizeF(0.9, 10), QSizeF(10, -2), QSizeF(inf, 5),
             QSizeF(std::nan(""), 5), QSizeF(1e12, 1e12),
             // Sides an int holds, but beyond the pixel buffers' byte cap.
             QSizeF(40000, 40000), QSizeF(600'000'000, 1)})
        EXPECT_FALSE(ImageExtension::resized(source, size)) << size.width() << "×" << size.height();
}
