#pragma once

#include "platform/Logger.h"

#include <QByteArray>
#include <QImage>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kestrin {

// Four-character codes of the 32-bit four-channel layouts, named by their bytes in memory.
enum class PixelFormat : std::uint32_t {
    argb32 = 0x00000020,
    bgra32 = 0x42475241, // 'BGRA'
    rgba32 = 0x52474241, // 'RGBA'
    abgr32 = 0x41424752, // 'ABGR'
};

struct PixelFormatInfo
{
    PixelFormat format;
    // Where red, green, blue and alpha sit within the four bytes of a pixel.
    std::array<int, 4> rgbaOffsets;
};

inline constexpr std::array<PixelFormatInfo, 4> kPixelFormats {{
    {PixelFormat::argb32, {1, 2, 3, 0}},
    {PixelFormat::bgra32, {2, 1, 0, 3}},
    {PixelFormat::rgba32, {0, 1, 2, 3}},
    {PixelFormat::abgr32, {3, 2, 1, 0}},
}};

std::optional<PixelFormatInfo> pixelFormatInfo(std::uint32_t rawValue);

// A buffer of four 8-bit channels per pixel that owns its bytes. Rows may be padded: bytesPerRow
// is at least width × 4. The format tag is carried along (and copied to scaled results); the
// bytes are reachable through baseAddress() only while the buffer is locked.
class PixelBuffer
{
public:
    // Zero-filled, rows of exactly width × 4 bytes. Nothing for a negative side or a size
    // beyond kMaxByteCount.
    static std::optional<PixelBuffer> create(int width, int height, std::uint32_t format);
    // Takes `bytes` as the pixels. Nothing when a side is negative, a row is shorter than
    // width × 4, or the bytes do not cover height rows.
    static std::optional<PixelBuffer> withBytes(
        int width, int height, qsizetype bytesPerRow, std::uint32_t format, QByteArray bytes);

    // Larger buffers are refused: the scaler allocates up front.
    static constexpr std::int64_t kMaxByteCount = 2147483647;

    // A copy shares nothing of the original's locks.
    PixelBuffer(const PixelBuffer &other);
    PixelBuffer &operator=(const PixelBuffer &other);
    PixelBuffer(PixelBuffer &&other) noexcept;
    PixelBuffer &operator=(PixelBuffer &&other) noexcept;
    ~PixelBuffer() = default;

    int width() const { return m_width; }
    int height() const { return m_height; }
    qsizetype bytesPerRow() const { return m_bytesPerRow; }
    std::uint32_t pixelFormat() const { return m_format; }

    // Locks nest; every lock needs its unlock. Unlocking an unlocked buffer does nothing.
    void lockBaseAddress() const { ++m_lockCount; }
    void unlockBaseAddress() const
    {
        if (m_lockCount > 0)
            --m_lockCount;
    }
    int lockCount() const { return m_lockCount; }
    // The first byte while locked; null when unlocked or when the buffer holds no bytes.
    const uchar *baseAddress() const;
    uchar *mutableBaseAddress();

    // The buffer as an image (the pixel size as its size); nothing, with its log line, for a
    // format tag the converter does not know.
    std::optional<QImage> toImage() const;

    // A new buffer of width × height, scaled with a separable Lanczos-3 filter that treats the
    // four channels alike (no premultiplication), in the source's format. Nothing, with its log
    // line, when the base address cannot be had or the buffer has no pixels, a side is below 1
    // ("Unable to create new pixelBuffer") or the result would exceed kMaxByteCount ("Out of
    // Memory"). The source's lock is released on every path.
    std::optional<PixelBuffer> scaled(int width, int height) const;

    static const platform::Logger &logger();

private:
    PixelBuffer(
        int width, int height, qsizetype bytesPerRow, std::uint32_t format, QByteArray bytes);

    int m_width = 0;
    int m_height = 0;
    qsizetype m_bytesPerRow = 0;
    std::uint32_t m_format = 0;
    QByteArray m_bytes;
    mutable int m_lockCount = 0;
};

// The scaler on its own: four interleaved 8-bit channels, any row strides, sides ≥ 1.
class LanczosScaler
{
public:
    LanczosScaler(int sourceWidth, int sourceHeight, int width, int height);
    // Bytes of working memory the scale needs besides source and destination; nothing when
    // that does not fit in 64 bits.
    std::optional<std::int64_t> workspaceBytes() const;
    void scale(const uchar *source, qsizetype sourceStride, uchar *destination,
        qsizetype destinationStride) const;

    // Which source pixels, with which weights (summing to 1), make one output pixel on an axis.
    struct Taps
    {
        int first = 0;
        int count = 0;
        std::int64_t offset = 0; // into the weights
    };
    struct Axis
    {
        std::vector<Taps> taps;
        std::vector<float> weights;
        int maxCount = 0;
    };
    static Axis axis(int sourceLength, int length);
    // The most source pixels one output pixel can draw on.
    static int maxTaps(int sourceLength, int length);

private:
    int m_sourceWidth;
    int m_sourceHeight;
    int m_width;
    int m_height;
};

} // namespace kestrin
