#include "Kestrin/foundation/ImageExtension.h"

#include "ContactSheet.h"
#include "IconFiles.h"
#include "LibraryBundleFixture.h"
#include "PngFiles.h"
#include "SvgNamingLocalFile.h"

#include "platform/testing/LogCapture.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <iostream>
#include <limits>
#include <optional>

#include <sys/resource.h>

using kestrin::ImageExtension;
using kestrintest::iconFile;
using kestrintest::iTXt;
using kestrintest::pngChunk;
using kestrintest::tEXt;
using kestrintest::zTXt;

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

constexpr const char *kDecodeFileVariable = "LUMARO_DECODE_FILE";
constexpr char kGrowthPrefix[] = "peak growth kB: ";
constexpr char kSizePrefix[] = "decoded size: ";

// The pixels alone, as 8-bit straight ARGB, whatever colour space the image names.
QImage pixelsOf(const QImage &image)
{
    QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    pixels.setColorSpace(QColorSpace());
    return pixels;
}

// The PNG with its single IDAT cut in two, `between` put between the halves.
QByteArray withImageDataSplitBy(const QByteArray &png, const QByteArray &between)
{
    const qsizetype at = png.indexOf("IDAT") - 4;
    const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
    const QByteArray data = png.mid(at + 8, length);
    const qsizetype half = data.size() / 2;
    return png.left(at) + pngChunk("IDAT", data.left(half)) + between
        + pngChunk("IDAT", data.mid(half)) + png.mid(at + 12 + length);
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

// libpng inflates every zTXt and compressed iTXt chunk, up to 8 MB each, and the library never
// reads an image's text: those chunks never reach the reader, alone or in an icon. The image
// decodes to the pixels of the file without them and carries none of their text; every other
// chunk still counts, uncompressed text and the colour profile (itself compressed) included.
// Malformed streams stay as the reader took them.
TEST(ImageExtension, CompressedTextNeverReachesTheReader)
{
    const QImage source = kestrintest::gradient();
    const QByteArray png = kestrintest::pngOf(source);
    const QByteArray profile = pngChunk("iCCP",
        QByteArray("P3\0\0", 4)
            + kestrintest::deflated(QColorSpace(QColorSpace::DisplayP3).iccProfile()));
    const QByteArray plain = tEXt("Plain", "as written") + iTXt("Unpacked", "ünïcödé", false);
    const QByteArray packed
        = zTXt("Packed", "inflated by the reader") + iTXt("PackedUnicode", "also inflated", true);

    const struct
    {
        const char *name;
        QByteArray bytes;
        std::optional<QByteArray> sameAs; // the file it decodes as; nothing: decodes to nothing
        QStringList keptText;
    } cases[] = {
        {"zTXt before the image data",
            kestrintest::withChunksAfterHeader(png, zTXt("Packed", "inflated")), png, {}},
        {"compressed iTXt after the image data",
            kestrintest::withChunksBeforeEnd(png, iTXt("Packed", "inflated", true)), png, {}},
        {"compressed text among plain text and a colour profile",
            kestrintest::withChunksBeforeEnd(
                kestrintest::withChunksAfterHeader(png, profile + packed + plain + packed),
                packed + tEXt("After", "the image")),
            kestrintest::withChunksBeforeEnd(
                kestrintest::withChunksAfterHeader(png, profile + plain),
                tEXt("After", "the image")),
            {"Plain", "Unpacked", "After"}},
        {"plain text only", kestrintest::withChunksAfterHeader(png, plain),
            kestrintest::withChunksAfterHeader(png, plain), {"Plain", "Unpacked"}},
        {"compressed text, then an empty IDAT after the whole image data",
            kestrintest::withChunksBeforeEnd(png, packed + pngChunk("IDAT", {})),
            kestrintest::withChunksBeforeEnd(png, pngChunk("IDAT", {})), {}},
        // libpng refuses text before the header, and image data that other chunks split.
        {"zTXt before the header", png.left(8) + zTXt("Packed", "inflated") + png.mid(8),
            std::nullopt, {}},
        {"image data split by compressed text", withImageDataSplitBy(png, packed), std::nullopt,
            {}},
    };
    for (const auto &c : cases) {
        for (const bool inIcon : {false, true}) {
            const std::string name = std::string(c.name) + (inIcon ? ", in an icon" : "");
            const auto image = ImageExtension::decoded(inIcon ? iconFile(c.bytes, 1) : c.bytes);
            if (!c.sameAs) {
                EXPECT_FALSE(image) << name;
                continue;
            }
            const auto expected
                = ImageExtension::decoded(inIcon ? iconFile(*c.sameAs, 1) : *c.sameAs);
            ASSERT_TRUE(expected) << name;
            ASSERT_TRUE(image) << name;
            EXPECT_EQ(pixelsOf(*image), pixelsOf(source)) << name;
            EXPECT_EQ(image->colorSpace(), expected->colorSpace()) << name;
            EXPECT_EQ(image->textKeys().join(u", ").toStdString(),
                expected->textKeys().join(u", ").toStdString())
                << name;
            for (const char *key : {"Packed", "PackedUnicode"})
                EXPECT_FALSE(image->textKeys().contains(QLatin1String(key))) << name << ": " << key;
            for (const QString &key : c.keptText) {
                EXPECT_TRUE(image->textKeys().contains(key)) << name << ": " << key.toStdString();
                EXPECT_EQ(image->text(key), expected->text(key)) << name;
            }
        }
    }
    // The profile itself reached the reader.
    const auto profiled
        = ImageExtension::decoded(kestrintest::withChunksAfterHeader(png, profile + packed));
    ASSERT_TRUE(profiled);
    EXPECT_EQ(profiled->colorSpace(), QColorSpace(QColorSpace::DisplayP3));
}

// The file: 68 KB of ten zTXt chunks, each inflating to 7,000,000 bytes, cost 372 MB
// decoded, alone or in an icon. Each decodes in a copy of this program, whose memory no earlier
// test has touched.
TEST(ImageExtension, CompressedTextCostsNoMemoryInAProcessOfItsOwn)
{
    const QByteArray png = kestrintest::pngOfCompressedText(10, 7'000'000);
    ASSERT_LT(png.size(), 100'000);
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"png", png},
        {"icon", iconFile(png, 1)},
        {"cursor", iconFile(png, 2)},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto &c : cases) {
        const QString path = dir.filePath(QLatin1String(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kDecodeFileVariable), path);
        QProcess copy;
        copy.setProcessEnvironment(environment);
        copy.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=ImageExtensionCopy.*")});
        ASSERT_TRUE(copy.waitForFinished(120'000)) << c.name;
        const QByteArray output = copy.readAllStandardOutput();
        ASSERT_EQ(copy.exitStatus(), QProcess::NormalExit) << c.name;
        ASSERT_EQ(copy.exitCode(), 0)
            << c.name << ":\n"
            << output.toStdString() << copy.readAllStandardError().toStdString();
        qint64 growthKb = -1;
        QByteArray size;
        for (const QByteArray &line : output.split('\n')) {
            if (line.startsWith(kGrowthPrefix))
                growthKb = line.mid(qstrlen(kGrowthPrefix)).trimmed().toLongLong();
            if (line.startsWith(kSizePrefix))
                size = line.mid(qstrlen(kSizePrefix)).trimmed();
        }
        ASSERT_GE(growthKb, 0) << c.name << ":\n" << output.toStdString();
        EXPECT_LT(growthKb, 64 * 1024) << c.name << ": kB";
        EXPECT_EQ(size, "4x3") << c.name;
    }
}

// Runs only as the copy started above: decodes the file it is given.
TEST(ImageExtensionCopy, DecodesTheFileItIsGiven)
{
    if (!qEnvironmentVariableIsSet(kDecodeFileVariable))
        GTEST_SKIP() << "runs inside ImageExtension.CompressedTextCostsNoMemoryInAProcessOfItsOwn";
    QFile file(qEnvironmentVariable(kDecodeFileVariable));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(resetPeakResidentSize());
    const qint64 before = peakResidentKb();
    const auto image = ImageExtension::decoded(bytes);
    std::cout << kGrowthPrefix << peakResidentKb() - before << "\n";
    if (image)
        std::cout << kSizePrefix << image->width() << "x" << image->height() << "\n";
    std::cout << std::flush;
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
