/*
 * Holds image data at four bytes per pixel with its row stride and a format code, converts it to
 * an RGBA QImage using per-format channel offsets, and scales it with a separable Lanczos-3
 * filter. Sizes are computed in checked 64-bit arithmetic and compared with kMaxByteCount before
 * any allocation. Pixel pointers are handed out only while the lock count is non-zero, and scaled
 * takes and releases that lock itself. LanczosScaler builds a tap table for each axis, filters
 * each source row horizontally into a float ring buffer, then sums ring rows vertically into each
 * destination row, clamping and rounding to bytes.
 */
#include "Kestrin/foundation/PixelBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kestrin {

namespace {

// At unit scale the kernel reaches three source pixels either side of the centre. Every support
// and tap-count calculation below uses this value.
constexpr double kLobes = 3.0;

double sinc(double x)
{
    // Zero is handled on its own to avoid 0/0. Elsewhere sinc(0.5) = sin(π/2)/(π/2) ≈ 0.637.
    if (x == 0)
        return 1;
    const double px = M_PI * x;
    return std::sin(px) / px;
}

double lanczos3(double x)
{
    x = std::abs(x);
    // A windowed sinc that is zero at and beyond |x| = 3. At x = 1.5 it gives sinc(1.5)·sinc(0.5)
    // ≈ -0.212·0.637 ≈ -0.135, a negative lobe.
    return x < kLobes ? sinc(x) * sinc(x / kLobes) : 0.0;
}

// Sizes in 64 bits, nothing on overflow.
std::optional<std::int64_t> checkedMul(std::int64_t a, std::int64_t b)
{
    std::int64_t r;
    // A GCC/Clang builtin that stores the product and reports whether the exact value did not fit.
    if (__builtin_mul_overflow(a, b, &r))
        return std::nullopt;
    return r;
}

// Takes optionals so that a failed earlier step carries through: an empty input gives an empty
// result.
std::optional<std::int64_t> checkedAdd(std::optional<std::int64_t> a, std::optional<std::int64_t> b)
{
    std::int64_t r;
    if (!a || !b || __builtin_add_overflow(*a, *b, &r))
        return std::nullopt;
    return r;
}

} // namespace

std::optional<PixelFormatInfo> pixelFormatInfo(std::uint32_t rawValue)
{
    // Finds the table entry by the format's raw code. An unknown code gives nothing, and toImage
    // then fails.
    for (const auto &info : kPixelFormats)
        if (std::uint32_t(info.format) == rawValue)
            return info;
    return std::nullopt;
}

PixelBuffer::PixelBuffer(
    int width, int height, qsizetype bytesPerRow, std::uint32_t format, QByteArray bytes)
    : m_width(width), m_height(height), m_bytesPerRow(bytesPerRow), m_format(format),
      m_bytes(std::move(bytes))
{
}

// The lock count is not copied, so it keeps its member initialiser. The bytes are a QByteArray
// copy, which shares data until one side writes.
PixelBuffer::PixelBuffer(const PixelBuffer &other)
    : m_width(other.m_width), m_height(other.m_height), m_bytesPerRow(other.m_bytesPerRow),
      m_format(other.m_format), m_bytes(other.m_bytes)
{
}

PixelBuffer &PixelBuffer::operator=(const PixelBuffer &other)
{
    if (this != &other) {
        m_width = other.m_width;
        m_height = other.m_height;
        m_bytesPerRow = other.m_bytesPerRow;
        m_format = other.m_format;
        m_bytes = other.m_bytes;
        // A copy-assigned buffer starts unlocked whatever either side's lock state, so its
        // baseAddress returns null until it is locked.
        m_lockCount = 0;
    }
    return *this;
}

PixelBuffer::PixelBuffer(PixelBuffer &&other) noexcept
    : m_width(other.m_width), m_height(other.m_height), m_bytesPerRow(other.m_bytesPerRow),
      m_format(other.m_format), m_bytes(std::move(other.m_bytes)), m_lockCount(other.m_lockCount)
{
    // The lock count moves with the bytes, and the source's count is set to zero.
    other.m_lockCount = 0;
}

PixelBuffer &PixelBuffer::operator=(PixelBuffer &&other) noexcept
{
    m_width = other.m_width;
    m_height = other.m_height;
    m_bytesPerRow = other.m_bytesPerRow;
    m_format = other.m_format;
    m_bytes = std::move(other.m_bytes);
    m_lockCount = other.m_lockCount;
    other.m_lockCount = 0;
    return *this;
}

const platform::Logger &PixelBuffer::logger()
{
    static const platform::Logger log(QStringLiteral("Extension CVPixelBuffer"));
    return log;
}

std::optional<PixelBuffer> PixelBuffer::create(int width, int height, std::uint32_t format)
{
    // Every row is exactly width·4 bytes with no padding, and the bytes start zeroed: 100×50 gives
    // a stride of 400 and 20000 bytes. A zero width or height is allowed and gives an empty
    // buffer.
    if (width < 0 || height < 0)
        return std::nullopt;
    const auto rowBytes = checkedMul(width, 4);
    const auto total = rowBytes ? checkedMul(*rowBytes, height) : std::nullopt;
    if (!total || *total > kMaxByteCount)
        return std::nullopt;
    return PixelBuffer(width, height, qsizetype(*rowBytes), format, QByteArray(*total, '\0'));
}

std::optional<PixelBuffer> PixelBuffer::withBytes(
    int width, int height, qsizetype bytesPerRow, std::uint32_t format, QByteArray bytes)
{
    if (width < 0 || height < 0 || bytesPerRow < 0)
        return std::nullopt;
    const auto rowBytes = checkedMul(width, 4);
    // The stride must hold at least width·4 bytes; a larger stride means padded rows.
    if (!rowBytes || bytesPerRow < *rowBytes)
        return std::nullopt;
    // The last row needs only its pixels, not its padding.
    const auto needed = height == 0 ? std::optional<std::int64_t>(0)
                                    : checkedAdd(checkedMul(bytesPerRow, height - 1), rowBytes);
    // For 10×3 with a stride of 48, the check needs 48·2 + 40 = 136 bytes, not 144. Shorter data
    // is refused.
    if (!needed || bytes.size() < *needed)
        return std::nullopt;
    return PixelBuffer(width, height, bytesPerRow, format, std::move(bytes));
}

const uchar *PixelBuffer::baseAddress() const
{
    // Null while unlocked or when there are no bytes, so pixel access needs an earlier
    // lockBaseAddress.
    if (m_lockCount == 0 || m_bytes.isEmpty())
        return nullptr;
    return reinterpret_cast<const uchar *>(m_bytes.constData());
}

uchar *PixelBuffer::mutableBaseAddress()
{
    if (m_lockCount == 0 || m_bytes.isEmpty())
        return nullptr;
    return reinterpret_cast<uchar *>(m_bytes.data());
}

std::optional<QImage> PixelBuffer::toImage() const
{
    // The bytes are read directly rather than through baseAddress, so no lock is taken here. An
    // unknown format or a zero side gives nothing.
    const auto info = pixelFormatInfo(m_format);
    if (!info || m_width == 0 || m_height == 0) {
        logger().debug("Unable to determine 'cgImage' from CVPixelBuffer");
        return std::nullopt;
    }
    QImage image(m_width, m_height, QImage::Format_RGBA8888);
    if (image.isNull()) {
        logger().debug("Unable to determine 'cgImage' from CVPixelBuffer");
        return std::nullopt;
    }
    // The offsets give where each channel sits within a 4-byte source pixel; for pixels stored as
    // B, G, R, A they would be 2, 1, 0, 3.
    const auto [r, g, b, a] = info->rgbaOffsets;
    const auto *source = reinterpret_cast<const uchar *>(m_bytes.constData());
    for (int y = 0; y < m_height; ++y) {
        // Rows are found by stride, so any padding after a row's width·4 bytes is skipped.
        const uchar *in = source + qsizetype(y) * m_bytesPerRow;
        uchar *out = image.scanLine(y);
        for (int x = 0; x < m_width; ++x, in += 4, out += 4) {
            out[0] = in[r];
            out[1] = in[g];
            out[2] = in[b];
            out[3] = in[a];
        }
    }
    return image;
}

std::optional<PixelBuffer> PixelBuffer::scaled(int width, int height) const
{
    // The lock is held for the whole call and released by Unlock's destructor on every return,
    // including the failures below.
    lockBaseAddress();
    struct Unlock
    {
        const PixelBuffer *buffer;
        ~Unlock() { buffer->unlockBaseAddress(); }
    } unlock {this};

    // Bytes around a side of zero hold no pixel to scale from, as no bytes do; the filter
    // needs at least one source pixel on each axis.
    const uchar *source = m_width > 0 && m_height > 0 ? baseAddress() : nullptr;
    if (!source) {
        logger().error("Unable to determine pixelBuffer base address");
        return std::nullopt;
    }
    // The buffer could not be made around bytes for no pixels.
    if (width < 1 || height < 1) {
        logger().error("Unable to create new pixelBuffer");
        return std::nullopt;
    }
    // Built here to price its workspace. The filter tables themselves are built inside scale.
    const LanczosScaler scaler(m_width, m_height, width, height);
    const auto rowBytes = checkedMul(width, 4);
    const auto byteCount = rowBytes ? checkedMul(*rowBytes, height) : std::nullopt;
    // The output and the scaler's tables and ring are counted together against the cap. Any
    // overflow along the way also lands in the out-of-memory branch.
    const auto total = checkedAdd(byteCount, scaler.workspaceBytes());
    // Refused rather than allocated: with overcommit a huge allocation succeeds and the process
    // dies when the pages are first touched.
    if (!total || *total > kMaxByteCount) {
        logger().error("Out of Memory");
        return std::nullopt;
    }
    // Left uninitialised because scale writes all width·4 bytes of every row, and this stride has
    // no padding.
    QByteArray bytes(*byteCount, Qt::Uninitialized);
    scaler.scale(source, m_bytesPerRow, reinterpret_cast<uchar *>(bytes.data()), *rowBytes);
    return PixelBuffer(width, height, qsizetype(*rowBytes), m_format, std::move(bytes));
}

LanczosScaler::LanczosScaler(int sourceWidth, int sourceHeight, int width, int height)
    : m_sourceWidth(sourceWidth), m_sourceHeight(sourceHeight), m_width(width), m_height(height)
{
}

// An upper bound on the taps one output pixel can use, for sizing only. Halving 100 to 50 gives
// scale 0.5, support 6 and ceil(12) + 2 = 14 taps, capped at the source length.
int LanczosScaler::maxTaps(int sourceLength, int length)
{
    const double scale = double(length) / sourceLength;
    const double support = kLobes * std::max(1.0, 1.0 / scale);
    const double taps = std::ceil(2 * support) + 2;
    return int(std::min<double>(sourceLength, taps));
}

std::optional<std::int64_t> LanczosScaler::workspaceBytes() const
{
    const std::int64_t tapsX = maxTaps(m_sourceWidth, m_width);
    const std::int64_t tapsY = maxTaps(m_sourceHeight, m_height);
    const auto weightsX = checkedMul(tapsX, m_width);
    const auto weightsY = checkedMul(tapsY, m_height);
    const auto weights = checkedAdd(weightsX, weightsY);
    const auto weightBytes = weights ? checkedMul(*weights, sizeof(float)) : std::nullopt;
    // Each output column and each output row also has one Taps record.
    const auto tapBytes = checkedMul(std::int64_t(m_width) + m_height, sizeof(Taps));
    // Horizontally scaled source rows in a ring, plus one accumulator row, as floats.
    const auto rowFloats = checkedMul(m_width, 4);
    const auto ringFloats = rowFloats ? checkedMul(*rowFloats, tapsY + 1) : std::nullopt;
    const auto ringBytes = ringFloats ? checkedMul(*ringFloats, sizeof(float)) : std::nullopt;
    return checkedAdd(checkedAdd(weightBytes, tapBytes), ringBytes);
}

// For each output pixel, builds a run of adjacent source pixels and their normalised weights. All
// weights are stored back to back in axis.weights, and each Taps records the first source index,
// the count and the offset.
LanczosScaler::Axis LanczosScaler::axis(int sourceLength, int length)
{
    Axis axis;
    axis.taps.resize(std::size_t(length));
    const double scale = double(length) / sourceLength;
    // Shrinking widens the filter so every source pixel counts.
    const double filterScale = std::max(1.0, 1.0 / scale);
    const double support = kLobes * filterScale;
    std::vector<double> raw;
    for (int i = 0; i < length; ++i) {
        // The centre of output pixel i in source coordinates. Doubling 2 to 4 puts output 0 at
        // 0.25 and output 1 at 0.75.
        const double centre = (i + 0.5) / scale;
        const auto lo = std::int64_t(std::floor(centre - support));
        const auto hi = std::int64_t(std::ceil(centre + support));
        // Pixels beyond an edge repeat the edge pixel: their weights fold onto it.
        const int first = int(std::clamp<std::int64_t>(lo, 0, sourceLength - 1));
        const int last = int(std::clamp<std::int64_t>(hi, 0, sourceLength - 1));
        raw.assign(std::size_t(last - first + 1), 0.0);
        // sum includes the folded edge weights, so dividing by it makes each output's weights add
        // up to 1 and a flat image stays flat.
        double sum = 0;
        for (std::int64_t j = lo; j <= hi; ++j) {
            // Distances are divided by filterScale, so shrinking stretches the kernel. Source
            // pixel centres sit at j + 0.5.
            const double w = lanczos3((double(j) + 0.5 - centre) / filterScale);
            raw[std::size_t(std::clamp<std::int64_t>(j, first, last) - first)] += w;
            sum += w;
        }
        // Trim zero weights at both ends so loops do no useless work.
        std::size_t begin = 0, end = raw.size();
        // The trim always keeps at least one tap, so count is never zero.
        while (begin + 1 < end && raw[begin] == 0)
            ++begin;
        while (end > begin + 1 && raw[end - 1] == 0)
            --end;
        Taps &t = axis.taps[std::size_t(i)];
        t.first = first + int(begin);
        t.count = int(end - begin);
        t.offset = std::int64_t(axis.weights.size());
        for (std::size_t k = begin; k < end; ++k)
            axis.weights.push_back(float(sum != 0 ? raw[k] / sum : (k == begin ? 1.0 : 0.0)));
        // The largest count sizes the vertical ring in scale.
        axis.maxCount = std::max(axis.maxCount, t.count);
    }
    return axis;
}

void LanczosScaler::scale(const uchar *source, qsizetype sourceStride, uchar *destination,
    qsizetype destinationStride) const
{
    const Axis ax = axis(m_sourceWidth, m_width);
    const Axis ay = axis(m_sourceHeight, m_height);
    const std::size_t rowFloats = std::size_t(m_width) * 4;
    // The ring holds as many horizontally filtered rows as the widest vertical footprint. One
    // output row's taps cover adjacent source rows, so they land in distinct slots, and following
    // output rows reuse the rows they share.
    const int ringRows = ay.maxCount;
    std::vector<float> ring(rowFloats * std::size_t(ringRows));
    std::vector<int> ringRow(std::size_t(ringRows), -1);
    std::vector<float> acc(rowFloats);
    std::vector<float> sourceRow(std::size_t(m_sourceWidth) * 4);

    auto horizontal = [&](int y) -> const float * {
        float *out = ring.data() + rowFloats * std::size_t(y % ringRows);
        // ringRow records which source row each slot holds. A hit returns the stored floats; a
        // miss overwrites the slot.
        if (ringRow[std::size_t(y % ringRows)] == y)
            return out;
        ringRow[std::size_t(y % ringRows)] = y;
        // Converted once, so the taps below are plain float arithmetic.
        const uchar *in = source + qsizetype(y) * sourceStride;
        for (std::size_t i = 0; i < sourceRow.size(); ++i)
            sourceRow[i] = in[i];
        for (int x = 0; x < m_width; ++x) {
            const Taps &t = ax.taps[std::size_t(x)];
            const float *w = ax.weights.data() + t.offset;
            // Taps start at t.first, so p walks t.count adjacent source pixels of four floats
            // each.
            const float *p = sourceRow.data() + std::size_t(t.first) * 4;
            float c0 = 0, c1 = 0, c2 = 0, c3 = 0;
            for (int k = 0; k < t.count; ++k, p += 4) {
                c0 += w[k] * p[0];
                c1 += w[k] * p[1];
                c2 += w[k] * p[2];
                c3 += w[k] * p[3];
            }
            float *o = out + std::size_t(x) * 4;
            o[0] = c0;
            o[1] = c1;
            o[2] = c2;
            o[3] = c3;
        }
        return out;
    };

    for (int y = 0; y < m_height; ++y) {
        const Taps &t = ay.taps[std::size_t(y)];
        const float *w = ay.weights.data() + t.offset;
        // Cleared for each output row; then each tap's filtered row is added in with its vertical
        // weight.
        std::fill(acc.begin(), acc.end(), 0.0f);
        for (int k = 0; k < t.count; ++k) {
            const float *row = horizontal(t.first + k);
            const float wk = w[k];
            float *a = acc.data();
            for (std::size_t i = 0; i < rowFloats; ++i)
                a[i] += wk * row[i];
        }
        uchar *out = destination + qsizetype(y) * destinationStride;
        for (std::size_t i = 0; i < rowFloats; ++i) {
            // Negative lobes can push values below 0 or above 255. They are clamped, then rounded
            // by adding 0.5, so 127.6 becomes 128 and -3 becomes 0.
            const float v = std::clamp(acc[i], 0.0f, 255.0f);
            out[i] = uchar(v + 0.5f);
        }
    }
}

} // namespace kestrin
