/*
 * Tests PixelBuffer: the size checks in withBytes and create, the counted base-address lock,
 * scaling with its refusals and log lines, and conversion to QImage by format tag. The filled
 * helper builds a BGRA buffer from a per-pixel function, leaving a padding byte in each row's
 * unused tail. The pixels helper copies every pixel out while holding the lock, stepping rows by
 * bytesPerRow so padding is skipped. Scaling tests also check that lockCount is back to zero after
 * scaled returns, whether or not it succeeds.
 */
#include "Kestrin/foundation/PixelBuffer.h"

#include "platform/testing/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>

using kestrin::PixelBuffer;
using kestrin::PixelFormat;

namespace {

// The format as the raw 32-bit tag that withBytes takes and pixelFormat returns.
constexpr auto kBgra = std::uint32_t(PixelFormat::bgra32);

PixelBuffer filled(int width, int height, qsizetype bytesPerRow,
    const std::function<std::array<uchar, 4>(int x, int y)> &pixel, uchar padding = 0xee)
{
    // The whole buffer starts as padding, and only each row's first width × 4 bytes are
    // overwritten. For example, 37 pixels in a 160-byte row leave 12 padding bytes.
    QByteArray bytes(bytesPerRow * height, char(padding));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto p = pixel(x, y);
            std::memcpy(bytes.data() + y * bytesPerRow + x * 4, p.data(), 4);
        }
    auto buffer = PixelBuffer::withBytes(width, height, bytesPerRow, kBgra, bytes);
    EXPECT_TRUE(buffer.has_value());
    return *buffer;
}

// Every pixel of the buffer, read while it is locked.
std::vector<std::array<uchar, 4>> pixels(const PixelBuffer &buffer)
{
    std::vector<std::array<uchar, 4>> out;
    // baseAddress is null unless locked, so the lock comes first. The unlock afterwards returns
    // the count to where it was.
    buffer.lockBaseAddress();
    const uchar *base = buffer.baseAddress();
    for (int y = 0; y < buffer.height(); ++y)
        for (int x = 0; x < buffer.width(); ++x) {
            std::array<uchar, 4> p;
            std::memcpy(p.data(), base + y * buffer.bytesPerRow() + x * 4, 4);
            out.push_back(p);
        }
    buffer.unlockBaseAddress();
    return out;
}

} // namespace

TEST(PixelBuffer, RefusesBuffersItsRowsCannotHold)
{
    // Four pixels of 4 bytes need 16 bytes per row, so 15 is refused. Two rows of 16 need 32
    // bytes, so 31 is refused.
    EXPECT_FALSE(PixelBuffer::withBytes(4, 2, 15, kBgra, QByteArray(32, 0))); // row < 4 × 4
    EXPECT_FALSE(PixelBuffer::withBytes(4, 2, 16, kBgra, QByteArray(31, 0))); // too few bytes
    EXPECT_FALSE(PixelBuffer::withBytes(-1, 2, 16, kBgra, QByteArray(32, 0)));
    // 70000 × 70000 × 4 bytes is about 19.6 GB.
    EXPECT_FALSE(PixelBuffer::create(70000, 70000, kBgra)); // beyond 2 GiB
    // The last row needs no padding.
    EXPECT_TRUE(PixelBuffer::withBytes(4, 2, 20, kBgra, QByteArray(36, 0)));

    // create makes rows of exactly width × 4 bytes, here 3 × 4 = 12.
    const auto buffer = PixelBuffer::create(3, 2, kBgra);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->bytesPerRow(), 12);
    EXPECT_EQ(buffer->baseAddress(), nullptr); // only while locked
    buffer->lockBaseAddress();
    // Locks nest: two locks give a count of 2, and the third unlock leaves the count at 0, not
    // below it.
    buffer->lockBaseAddress();
    EXPECT_NE(buffer->baseAddress(), nullptr);
    EXPECT_EQ(buffer->lockCount(), 2);
    buffer->unlockBaseAddress();
    buffer->unlockBaseAddress();
    buffer->unlockBaseAddress();
    EXPECT_EQ(buffer->lockCount(), 0);
    EXPECT_EQ(PixelBuffer(*buffer).lockCount(), 0);
}

// A 0×0 buffer has no base address, so scaled logs an error, returns nothing and leaves the count
// at 0.
TEST(PixelBuffer, WithoutABaseAddressScalingGivesNothingAndLeavesItUnlocked)
{
    platform::testing::LogCapture log;
    const auto empty = PixelBuffer::create(0, 0, kBgra);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->scaled(10, 10));
    EXPECT_EQ(empty->lockCount(), 0);
    EXPECT_EQ(log.messages(QStringLiteral("Extension CVPixelBuffer"), platform::LogLevel::Error),
        QStringList {QStringLiteral("Unable to determine pixelBuffer base address")});

    // Bytes around a side of zero hold no pixel either: nothing to scale from.
    for (const auto &[width, height] : {std::pair(0, 3), std::pair(5, 0)}) {
        platform::testing::LogCapture noPixels;
        const auto source = PixelBuffer::withBytes(width, height, 20, kBgra, QByteArray(60, 7));
        ASSERT_TRUE(source) << width << "×" << height;
        EXPECT_FALSE(source->scaled(4, 4)) << width << "×" << height;
        EXPECT_EQ(source->lockCount(), 0);
        EXPECT_EQ(noPixels.messages(QStringLiteral("Extension CVPixelBuffer")),
            QStringList {QStringLiteral("Unable to determine pixelBuffer base address")});
    }
}

TEST(PixelBuffer, RefusedSizesLogWhyAndUnlock)
{
    const PixelBuffer source = filled(8, 8, 32, [](int, int) {
        return std::array<uchar, 4> {1, 2, 3, 4};
    });
    struct Case
    {
        int width;
        int height;
        const char *line;
    };
    const Case cases[] = {
        {0, 10, "Unable to create new pixelBuffer"},
        {10, -3, "Unable to create new pixelBuffer"},
        {INT_MIN, INT_MIN, "Unable to create new pixelBuffer"},
        {40000, 40000, "Out of Memory"}, // 6.4 GB
        {INT_MAX, INT_MAX, "Out of Memory"}, // overflows 64 bits in no step
        {1, 600000000, "Out of Memory"},
    };
    for (const Case &c : cases) {
        platform::testing::LogCapture log;
        EXPECT_FALSE(source.scaled(c.width, c.height)) << c.width << "×" << c.height;
        EXPECT_EQ(log.messages(QStringLiteral("Extension CVPixelBuffer")),
            QStringList {QString::fromLatin1(c.line)})
            << c.width << "×" << c.height;
        EXPECT_EQ(source.lockCount(), 0);
    }
}

// A low-alpha colour survives only if the scaler neither premultiplies nor rounds through alpha.
// The sizes cover shrinking, enlarging, 1×1, the same size and a very wide strip. Each result has
// unpadded rows and keeps the source tag.
TEST(PixelBuffer, UniformTranslucentColourScalesToExactlyItself)
{
    // Premultiplying scalers turn (200, 100, 50, 3) into multiples of 255/3.
    const std::array<uchar, 4> colour {200, 100, 50, 3};
    // Padded rows, the padding a different value that must not bleed in.
    const PixelBuffer source = filled(37, 23, 37 * 4 + 12, [&](int, int) { return colour; });
    for (const QSize size :
        {QSize(16, 9), QSize(80, 51), QSize(1, 1), QSize(37, 23), QSize(300, 2)}) {
        const auto scaled = source.scaled(size.width(), size.height());
        ASSERT_TRUE(scaled) << size.width() << "×" << size.height();
        EXPECT_EQ(scaled->width(), size.width());
        EXPECT_EQ(scaled->height(), size.height());
        EXPECT_EQ(scaled->bytesPerRow(), size.width() * 4);
        EXPECT_EQ(scaled->pixelFormat(), kBgra);
        for (const auto &p : pixels(*scaled))
            ASSERT_EQ(p, colour) << size.width() << "×" << size.height();
    }
    EXPECT_EQ(source.lockCount(), 0);
}

// A one-pixel checker alternating two colours averages to 127.5 in each colour channel when
// halved. Alpha stays 255.
TEST(PixelBuffer, OnePixelCheckerHalvesToItsMean)
{
    const PixelBuffer source = filled(40, 30, 160, [](int x, int y) {
        const uchar v = (x + y) % 2 ? 255 : 0;
        return std::array<uchar, 4> {v, v, uchar(255 - v), 255};
    });
    const auto half = source.scaled(20, 15);
    ASSERT_TRUE(half);
    const auto out = pixels(*half);
    // A three-pixel border is skipped, where the edge handling may not average evenly.
    for (int y = 3; y < 15 - 3; ++y)
        for (int x = 3; x < 20 - 3; ++x) {
            const auto &p = out[std::size_t(y * 20 + x)];
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(p[std::size_t(c)], 127.5, 1.0) << x << "," << y;
            EXPECT_EQ(p[3], 255);
        }
}

TEST(PixelBuffer, ScalingKeepsEdgesInRangeAndUpscalesSmoothly)
{
    // A hard black-to-white step rings under Lanczos; the clamp keeps every byte in 0…255 and
    // the ends at their colours.
    const PixelBuffer step = filled(8, 1, 32, [](int x, int) {
        const uchar v = x < 4 ? 0 : 255;
        return std::array<uchar, 4> {v, v, v, 255};
    });
    // An 8-pixel step is widened to 64. The first and last bytes must keep their colours, and more
    // than three rises show an interpolated ramp.
    const auto wide = step.scaled(64, 1);
    ASSERT_TRUE(wide);
    const auto out = pixels(*wide);
    EXPECT_EQ(out.front()[0], 0);
    EXPECT_EQ(out.back()[0], 255);
    int rises = 0;
    for (std::size_t i = 1; i < out.size(); ++i)
        rises += out[i][0] > out[i - 1][0];
    EXPECT_GT(rises, 3); // a ramp, not a copied step
}

// toImage reads the byte order from the tag. For bgra32, bytes 10, 20, 30, 40 become red 30, green
// 20, blue 10, alpha 40.
TEST(PixelBuffer, ToImageReadsTheFormatTag)
{
    auto source = filled(2, 1, 8, [](int x, int) {
        return x == 0 ? std::array<uchar, 4> {10, 20, 30, 40} : std::array<uchar, 4> {1, 2, 3, 255};
    });
    const auto image = source.toImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(2, 1));
    EXPECT_EQ(image->pixelColor(0, 0), QColor(30, 20, 10, 40)); // bytes B, G, R, A
    EXPECT_EQ(image->pixelColor(1, 0), QColor(3, 2, 1, 255));

    // The rgba32 and argb32 buffers hold the same four colour values in their own byte orders, and
    // both must give the same QColor.
    const auto rgba = PixelBuffer::withBytes(
        1, 1, 4, std::uint32_t(PixelFormat::rgba32), QByteArray("\x0a\x14\x1e\x28", 4));
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba->toImage()->pixelColor(0, 0), QColor(10, 20, 30, 40));
    const auto argb = PixelBuffer::withBytes(
        1, 1, 4, std::uint32_t(PixelFormat::argb32), QByteArray("\x28\x0a\x14\x1e", 4));
    EXPECT_EQ(argb->toImage()->pixelColor(0, 0), QColor(10, 20, 30, 40));

    platform::testing::LogCapture log;
    const auto unknown = PixelBuffer::withBytes(1, 1, 4, 0x79343230 /* '420v' */, QByteArray(4, 0));
    ASSERT_TRUE(unknown);
    // An unknown tag gives no image and one Debug-level log line, yet scaled still works and
    // carries the tag through.
    EXPECT_FALSE(unknown->toImage());
    // The scaler does not look at the tag; the result carries it on.
    EXPECT_EQ(unknown->scaled(2, 2)->pixelFormat(), 0x79343230u);
    EXPECT_EQ(log.messages(QStringLiteral("Extension CVPixelBuffer"), platform::LogLevel::Debug),
        QStringList {QStringLiteral("Unable to determine 'cgImage' from CVPixelBuffer")});
}
