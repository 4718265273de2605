// The pixel buffer's Lanczos-3 scaler on video-sized frames, with the toolkit's smooth scaling of
// the same pixels beside it for scale (it premultiplies, so it is no substitute).
#include "Kestrin/foundation/PixelBuffer.h"

#include <QImage>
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

} // namespace

BENCHMARK_CAPTURE(pixelBufferScaled, down_1920x1080_to_960x540, QSize(1920, 1080), QSize(960, 540))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pixelBufferScaled, up_640x360_to_1280x720, QSize(640, 360), QSize(1280, 720))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(imageScaled, down_1920x1080_to_960x540, QSize(1920, 1080), QSize(960, 540))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(imageScaled, up_640x360_to_1280x720, QSize(640, 360), QSize(1280, 720))
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
