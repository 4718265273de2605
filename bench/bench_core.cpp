// Core-service costs that sit on hot paths: log formatting, main-queue scheduling, sampling an
// animation while painting, a defaults value changing every frame (a colour drag), and one tick
// of each system monitor on this machine.
#include "Kestrin/monitors/CPUUsageMonitorModel.h"
#include "Kestrin/monitors/DiskVolumeMonitorModel.h"
#include "Kestrin/monitors/NetworkTrafficMonitor.h"
#include "Kestrin/monitors/RAMUsageMonitorModel.h"
#include "platform/Animation.h"
#include "platform/Logger.h"
#include "platform/UserDefaults.h"
#include "platform/testing/VirtualTime.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

static void BM_LogFormat(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            platform::Logger::format("value '%f' flag '%{bool}d' %s", {2.5, true, "x"}));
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

// One sample per frame and animated value: the Bézier curve must not be rebuilt each time.
static void BM_AnimationProgressTimingCurve(benchmark::State &state)
{
    const auto animation = platform::Animation::timingCurve(0.175, 0.885, 0.32, 1.275, 0.3);
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(animation.progress(t));
        t = t > 0.3 ? 0 : t + 0.001;
    }
}
BENCHMARK(BM_AnimationProgressTimingCurve);

static void BM_AnimationProgressSpring(benchmark::State &state)
{
    const auto animation = platform::Animation::spring(0.5, 0.6);
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(animation.progress(t));
        t = t > 1 ? 0 : t + 0.001;
    }
}
BENCHMARK(BM_AnimationProgressSpring);

// A persisted store taking one change per frame: the file is written behind, so each change
// should cost an in-memory update only.
static void BM_DefaultsChangeEveryFrame(benchmark::State &state)
{
    QTemporaryDir dir;
    platform::testing::VirtualTime time;
    platform::UserDefaults store(dir.path() + QStringLiteral("/defaults.json"), &time);
    for (int i = 0; i < 40; ++i)
        store.set(QStringLiteral("key%1").arg(i), i * 1.5);
    qint64 n = 0;
    for (auto _ : state) {
        store.set(QStringLiteral("primaryCursorNSColor"), QByteArray::number(++n));
        time.advance(1.0 / 60.0);
    }
    state.counters["writes"] = double(store.writeCount());
}
BENCHMARK(BM_DefaultsChangeEveryFrame);

// A monitor's tick: one bounded read of one or two small kernel files and the published value.
template<typename Model, typename... Args>
static void monitorTick(benchmark::State &state, void (Model::*tick)(), Args... args)
{
    platform::testing::VirtualTime time;
    Model model(time, args...);
    for (auto _ : state)
        (model.*tick)();
}

static void BM_MonitorTickCPU(benchmark::State &state)
{
    monitorTick<kestrin::CPUUsageMonitorModel>(
        state, &kestrin::CPUUsageMonitorModel::updateTimer, 1.0);
}
BENCHMARK(BM_MonitorTickCPU);

static void BM_MonitorTickMemory(benchmark::State &state)
{
    monitorTick<kestrin::RAMUsageMonitorModel>(
        state, &kestrin::RAMUsageMonitorModel::updateTimer, 1.0);
}
BENCHMARK(BM_MonitorTickMemory);

static void BM_MonitorTickNetwork(benchmark::State &state)
{
    monitorTick<kestrin::NetworkTrafficMonitor>(
        state, &kestrin::NetworkTrafficMonitor::updateTraffic);
}
BENCHMARK(BM_MonitorTickNetwork);

static void BM_MonitorTickDisks(benchmark::State &state)
{
    monitorTick<kestrin::DiskVolumeMonitorModel>(
        state, &kestrin::DiskVolumeMonitorModel::updateTimer, 60.0);
}
BENCHMARK(BM_MonitorTickDisks);

BENCHMARK_MAIN();
