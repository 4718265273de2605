// The pixel buffer's Lanczos-3 scaler on video-sized frames, with the toolkit's smooth scaling of
// the same pixels beside it for scale (it premultiplies, so it is no substitute). Decoding pictures
// from outside, with the toolkit's reader alone beside it: the checks before it should cost no
// more than the reader does, and dropping a PNG's compressed text costs in step with its bytes.
#include "Kestrin/foundation/ImageExtension.h"
#include "Kestrin/foundation/PixelBuffer.h"
#include "tests/kestrin/foundation/IconFiles.h"
#include "tests/kestrin/foundation/PngFiles.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    QRandomGenerator generator(7);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = generator.generate();
    }
    return image;
}

kestrin::PixelBuffer bufferOf(const QImage &image)
{
    return *kestrin::PixelBuffer::withBytes(image.width(), image.height(), image.bytesPerLine(),
        std::uint32_t(kestrin::PixelFormat::rgba32),
        QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
}

void pixelBufferScaled(benchmark::State &state, QSize from, QSize to)
{
    const kestrin::PixelBuffer buffer = bufferOf(noise(from.width(), from.height()));
    for (auto _ : state)
        benchmark::DoNotOptimize(buffer.scaled(to.width(), to.height()));
    state.SetItemsProcessed(state.iterations() * to.width() * to.height());
}

void imageScaled(benchmark::State &state, QSize from, QSize to)
{
    const QImage image = noise(from.width(), from.height());
    for (auto _ : state)
        benchmark::DoNotOptimize(image.scaled(to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    state.SetItemsProcessed(state.iterations() * to.width() * to.height());
}

// An icon of `entries` directory entries, all over one PNG of empty chunks, about 1 MB in all.
QByteArray manyEntryIcon(int entries)
{
    const int chunks = (1024 * 1024 - 6 - 16 * entries) / 12;
    return kestrintest::iconSharingOnePng(entries, kestrintest::pngOfEmptyChunks(chunks));
}

// A PNG of about `bytes` bytes, nearly all small zTXt chunks.
QByteArray pngOfSmallCompressedText(int bytes)
{
    constexpr int kInflatedSize = 100;
    const int chunkSize = int(kestrintest::zTXt("Comment", QByteArray(kInflatedSize, 'a')).size());
    return kestrintest::pngOfCompressedText(bytes / chunkSize, kInflatedSize);
}

void decoded(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(kestrin::ImageExtension::decoded(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void readerAlone(benchmark::State &state, QByteArray bytes)
{
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        benchmark::DoNotOptimize(reader.read());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

BENCHMARK_CAPTURE(decoded, icon_1mb_32768_entries_over_one_png, manyEntryIcon(32768))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readerAlone, icon_1mb_32768_entries_over_one_png, manyEntryIcon(32768))
    ->Unit(benchmark::kMillisecond);
// 68 KB of ten zTXt chunks, each inflating to 7,000,000 bytes.
BENCHMARK_CAPTURE(
    decoded, png_68kb_ten_ztxt_chunks_of_7mb, kestrintest::pngOfCompressedText(10, 7'000'000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decoded, png_1mb_small_ztxt_chunks, pngOfSmallCompressedText(1024 * 1024))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decoded, png_8mb_small_ztxt_chunks, pngOfSmallCompressedText(8 * 1024 * 1024))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readerAlone, png_1mb_small_ztxt_chunks, pngOfSmallCompressedText(1024 * 1024))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pixelBufferScaled, down_1920x1080_to_960x540, QSize(1920, 1080), QSize(960, 540))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pixelBufferScaled, up_640x360_to_1280x720, QSize(640, 360), QSize(1280, 720))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(imageScaled, down_1920x1080_to_960x540, QSize(1920, 1080), QSize(960, 540))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(imageScaled, up_640x360_to_1280x720, QSize(640, 360), QSize(1280, 720))
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
