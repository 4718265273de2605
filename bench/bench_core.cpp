// Core-service costs that sit on hot paths: log formatting and main-queue scheduling.
#include "platform/Logger.h"
#include "platform/testing/VirtualTime.h"

#include <benchmark/benchmark.h>

static void BM_LogFormat(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::Logger::format("value '%f' flag '%{bool}d' %s", {2.5, true, "x"}));
}
BENCHMARK(BM_LogFormat);

static void BM_ScheduleAndRun(benchmark::State &state)
{
    platform::testing::VirtualTime time;
    int runs = 0;
    for (auto _ : state) {
        time.after(0.01, nullptr, [&] { ++runs; });
        time.advance(0.02);
    }
    benchmark::DoNotOptimize(runs);
}
BENCHMARK(BM_ScheduleAndRun);

BENCHMARK_MAIN();
