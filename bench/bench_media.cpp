// Super-resolution of a 256 × 256 image by 2 with the test models: the dynamic one runs on the
// whole image (a ConvTranspose doubling), the luma one on the image stretched to its 32 × 32
// input. Each call is what a host pays per image besides the model's own work: conversion,
// the model run, the chroma and alpha scaling, and the Lanczos resize to the requested size.
#include "Kestrin/media/SuperResolutionHelper.h"
#include "Kestrin/media/dnn/OpenCvSuperResolutionBackend.h"
#include "platform/Logger.h"

#include <QApplication>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

QImage noise(int side)
{
    QImage image(side, side, QImage::Format_RGBA8888);
    QRandomGenerator generator(11);
    for (int y = 0; y < side; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = generator.generate() | 0xff000000u;
    }
    return image;
}

void upscale(benchmark::State &state, const char *model)
{
    kestrin::SuperResolutionHelper helper(
        QStringLiteral(LUMARO_MEDIA_FIXTURES "/models/") + QLatin1String(model));
    if (!helper.hasRequest()) {
        state.SkipWithError("model did not load");
        return;
    }
    const QImage image = noise(256);
    for (auto _ : state)
        benchmark::DoNotOptimize(helper.upscale(image, 2.0));
    state.SetItemsProcessed(state.iterations() * 512 * 512);
}

} // namespace

BENCHMARK_CAPTURE(upscale, dynamic_x2_256, "dynamic-x2.onnx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(upscale, luma_x2_256, "luma-x2.onnx")->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::Logger::setSink([](const platform::LogRecord &) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::Logger::setSink(nullptr);
    return 0;
}
