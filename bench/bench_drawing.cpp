// Drawing costs of the highlight: a repaint after a state change from warm caches, and one lens
// frame (the capture below the overlay and its drawing) at scale 1 and 2. The capture needs an X
// server ($DISPLAY); without one only the drawing benchmarks run.
#include "tests/engine/DrawingTestRig.h"

#include "Kestrin/onboarding/OnboardingToDoItem.h"
#include "Kestrin/onboarding/OnboardingView.h"
#include "Kestrin/tracking/MouseCenterProximityTracker.h"
#include "Kestrin/tracking/MouseOffsetTracker.h"
#include "Kestrin/windows/GridPatternView.h"
#include "platform/Animation.h"
#include "platform/UserDefaults.h"
#include "platform/testing/VirtualTime.h"
#include "platform/x11/X11ScreenCapture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <xcb/xcb.h>

#include <benchmark/benchmark.h>

namespace {

using lumaro::testing::DrawingTestRig;

// A started model with the real view, hiding off so that nothing fades while measuring.
std::unique_ptr<DrawingTestRig> startedRig(lumaro::CircleGlow glow)
{
    auto rig = std::make_unique<DrawingTestRig>();
    lumaro::CursorModel &model = rig->start();
    model.setHideBehavior(lumaro::HideBehavior::never);
    model.setCircleGlow(glow);
    rig->settle();
    return rig;
}

// A left press and release, each drawn in full: colour, width and tilt change; the blurred
// glow comes from the cache once both states were drawn.
void BM_StateChangeRepaint(benchmark::State &state)
{
    const auto glow = lumaro::CircleGlow(state.range(0));
    auto rig = startedRig(glow);
    lumaro::CursorView &view = rig->view();
    for (int i = 0; i < 4; ++i) {
        view.setLeftMouseDown(i % 2 == 0);
        rig->render();
    }
    bool down = false;
    for (auto _ : state) {
        down = !down;
        view.setLeftMouseDown(down);
        benchmark::DoNotOptimize(rig->render().constBits());
    }
    state.SetLabel(glow == lumaro::CircleGlow::none ? "no glow, 354 pt" : "cyberpunk glow, 354 pt");
}
BENCHMARK(BM_StateChangeRepaint)
    ->Arg(int(lumaro::CircleGlow::none))
    ->Arg(int(lumaro::CircleGlow::cyberpunk))
    ->Unit(benchmark::kMicrosecond);

// The same change drawn afresh each time (a colour never seen before, so no settled drawing can
// be reused): the cost of the first click in a new state.
void BM_StateChangeRepaintUncached(benchmark::State &state)
{
    const auto glow = lumaro::CircleGlow(state.range(0));
    auto rig = startedRig(glow);
    lumaro::CursorView &view = rig->view();
    lumaro::CursorModel &model = rig->model();
    view.setLeftMouseDown(true);
    rig->render();
    int hue = 0;
    bool down = true;
    for (auto _ : state) {
        state.PauseTiming();
        hue = (hue + 7) % 360;
        model.setLeftClickCursorColor(kestrin::DynamicColor::fixed(QColor::fromHsv(hue, 200, 250)));
        model.setPrimaryCursorColor(
            kestrin::DynamicColor::fixed(QColor::fromHsv(359 - hue, 200, 250)));
        state.ResumeTiming();
        down = !down;
        view.setLeftMouseDown(down);
        benchmark::DoNotOptimize(rig->render().constBits());
    }
}
BENCHMARK(BM_StateChangeRepaintUncached)
    ->Arg(int(lumaro::CircleGlow::none))
    ->Arg(int(lumaro::CircleGlow::cyberpunk))
    ->Unit(benchmark::kMicrosecond);

// One frame of the attention pulse drawn into the view's buffer at scale 1.5, as the program
// draws it at rest with pulsing on: frames are taken only while a pulse tweens. Arg 0: the
// default look (354 pt overlay); 1: the largest (cyberpunk glow, extra large, dashed, large lens:
// 438 pt).
void BM_PulseFrame(benchmark::State &state)
{
    const bool largest = state.range(0) != 0;
    auto rig = std::make_unique<DrawingTestRig>();
    lumaro::CursorModel &model = rig->start();
    model.setHideBehavior(lumaro::HideBehavior::never);
    if (largest) {
        model.setCircleGlow(lumaro::CircleGlow::cyberpunk);
        model.setCircleLength(lumaro::CircleLength::extraLarge);
        model.setCircleStyle(lumaro::CircleStyle::dashed);
        model.setMagnifierLength(lumaro::MagnifierLength::large);
    }
    model.setPulseBehavior(lumaro::PulseBehavior::whenResting);
    rig->settle();
    auto nextFrame = [&] {
        do
            rig->rig.time.advance(platform::Animator::kFrameInterval);
        while (!rig->view().isAnimating());
    };
    for (int i = 0; i < 120; ++i) {
        nextFrame();
        rig->render(1.5);
    }
    for (auto _ : state) {
        state.PauseTiming();
        nextFrame();
        state.ResumeTiming();
        benchmark::DoNotOptimize(rig->render(1.5).constBits());
    }
    state.SetLabel(largest ? "largest look, 657 px" : "default look, 531 px");
}
// The drawing may run on a thread of the toolkit's pool: the CPU time of every thread counts.
BENCHMARK(BM_PulseFrame)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// Drawing one new lens image (the capture's part measured separately below).
void BM_LensDraw(benchmark::State &state)
{
    const int scale = int(state.range(0));
    auto rig = startedRig(lumaro::CircleGlow::decent);
    lumaro::CursorModel &model = rig->model();
    model.setCurrentBackingScaleFactor(scale);
    rig->pressMagnifierKey();
    rig->settle();
    const QImage captured = platform::testing::FakeScreenCapture::positionPattern(
        QRect(0, 0, 354 * scale, 354 * scale));
    QImage frames[2] = {captured.copy(), captured.copy()};
    int i = 0;
    for (auto _ : state) {
        rig->view().setLensImage(frames[i ^= 1]);
        benchmark::DoNotOptimize(rig->render(scale).constBits());
    }
}
BENCHMARK(BM_LensDraw)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The windows of an X server: a striped window under the capture square and a small window on
// top standing in for the overlay.
struct XScene
{
    xcb_connection_t *c = nullptr;
    xcb_window_t pattern = 0;
    xcb_window_t overlay = 0;

    XScene()
    {
        c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            c = nullptr;
            return;
        }
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        auto window = [&](int x, int y, int w, int h, std::uint32_t pixel) {
            const xcb_window_t id = xcb_generate_id(c);
            const std::uint32_t values[] = {pixel, 1};
            xcb_create_window(c, XCB_COPY_FROM_PARENT, id, screen->root, std::int16_t(x),
                std::int16_t(y), std::uint16_t(w), std::uint16_t(h), 0,
                XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
            xcb_map_window(c, id);
            return id;
        };
        window(0, 0, 900, 900, 0x303030);
        pattern = window(60, 60, 780, 780, 0x00c000);
        overlay = window(0, 0, 8, 8, 0xff0000);
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    ~XScene()
    {
        if (c)
            xcb_disconnect(c);
    }
};

// One lens frame: the square below the overlay captured and drawn.
void BM_LensFrame(benchmark::State &state)
{
    const int scale = int(state.range(0));
    XScene scene;
    platform::X11ScreenCapture capture;
    if (!scene.c || !capture.preflightAccess()) {
        state.SkipWithError("no X server with Composite and Render");
        return;
    }
    auto rig = startedRig(lumaro::CircleGlow::decent);
    rig->model().setCurrentBackingScaleFactor(scale);
    rig->pressMagnifierKey();
    rig->settle();
    const int edge = 354 * scale;
    int offset = 0;
    // The first capture sets up tracking and redirection.
    benchmark::DoNotOptimize(capture.captureBelow(scene.overlay, QRect(100, 100, edge, edge)));
    for (auto _ : state) {
        offset = (offset + 1) % 32;
        const QImage image
            = capture.captureBelow(scene.overlay, QRect(100 + offset, 100, edge, edge));
        rig->view().setLensImage(image);
        benchmark::DoNotOptimize(rig->render(scale).constBits());
    }
}

void BM_LensCaptureOnly(benchmark::State &state)
{
    const int scale = int(state.range(0));
    XScene scene;
    platform::X11ScreenCapture capture;
    if (!scene.c || !capture.preflightAccess()) {
        state.SkipWithError("no X server with Composite and Render");
        return;
    }
    const int edge = 354 * scale;
    benchmark::DoNotOptimize(capture.captureBelow(scene.overlay, QRect(100, 100, edge, edge)));
    int offset = 0;
    for (auto _ : state) {
        offset = (offset + 1) % 32;
        benchmark::DoNotOptimize(
            capture.captureBelow(scene.overlay, QRect(100 + offset, 100, edge, edge)));
    }
}

// The welcome window drawn whole at rest, as after a hover elsewhere in it: the header's
// pattern, the cards' shadows and the icon come from their caches.
void BM_WelcomeWindowRepaint(benchmark::State &state)
{
    platform::testing::VirtualTime time;
    platform::Animator animator(&time);
    platform::UserDefaults defaults;
    std::vector<kestrin::OnboardingToDoItemData> items;
    for (const char *symbol : {"menubar.arrow.up.rectangle", "a.magnify", "gearshape.2"})
        items.emplace_back(QString::fromLatin1(symbol), QStringLiteral("Title"),
            QStringLiteral("A description of the step, long enough to wrap onto a second line."),
            QStringLiteral("Open"), false, [] {});
    kestrin::OnboardingView view(std::nullopt, std::nullopt, QStringLiteral("Lumaro"),
        QStringLiteral("1"), std::move(items), defaults, animator, nullptr,
        kestrin::ViewEnvironment {});
    view.show();
    for (int i = 0; i < 120; ++i)
        time.advance(1.0 / 60);
    QImage canvas(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&canvas);
    for (auto _ : state) {
        view.render(&canvas);
        benchmark::DoNotOptimize(canvas.constBits());
    }
    state.SetLabel(QStringLiteral("%1x%2 pt").arg(view.width()).arg(view.height()).toStdString());
}
BENCHMARK(BM_WelcomeWindowRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

// The grid pattern of 800 × 600 half-way through its staggered fade: all four layers drawn
// as cross-fades of their cached sharp and blurred tiles.
void BM_GridPatternMidAnimation(benchmark::State &state)
{
    platform::testing::VirtualTime time;
    platform::Animator animator(&time);
    bool shown = false;
    const QColor ink(60, 60, 70);
    kestrin::GridPatternView view(kestrin::GridResolution::x16, 16, ink, ink, ink, ink,
        kestrin::BoolBinding {[&] { return shown; }, [&](bool v) { shown = v; }},
        platform::Animation::linear(1), platform::Animation::linear(1).delayed(0.1),
        platform::Animation::linear(1).delayed(0.2), platform::Animation::linear(1).delayed(0.3),
        animator);
    view.resize(800, 600);
    view.setAnimationValue(true);
    time.advance(0.5);
    QImage canvas(800, 600, QImage::Format_ARGB32_Premultiplied);
    const QRectF bounds(0, 0, 800, 600);
    {
        QPainter warm(&canvas);
        view.paintPattern(warm, bounds);
    }
    for (auto _ : state) {
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        view.paintPattern(painter, bounds);
        painter.end();
        benchmark::DoNotOptimize(canvas.constBits());
    }
    state.SetLabel("800 x 600, four layers mid-fade");
}
BENCHMARK(BM_GridPatternMidAnimation)->Unit(benchmark::kMicrosecond);

// A pointer move delivered to a window, without and with pointer trackers on a view under it
// (a proximity tracker and an offset tracker, as a round button and a particle would use): what
// hovering such a view adds to every move.
void BM_PointerMoveOverWindow(benchmark::State &state)
{
    QWidget window;
    window.resize(400, 300);
    auto *view = new QWidget(&window);
    view->setGeometry(100, 50, 200, 200);
    double x = 0, y = 0, average = 0;
    QPointF offset;
    bool over = false;
    if (state.range(0)) {
        new kestrin::MouseCenterProximityTracker(view,
            {[&] { return x; }, [&](double v) { x = v; }},
            {[&] { return y; }, [&](double v) { y = v; }},
            {[&] { return average; }, [&](double v) { average = v; }}, 0.2, 0.2,
            platform::Animation::easeOut(0.2), true);
        new kestrin::MouseOffsetTracker(view,
            {[&] { return offset; }, [&](QPointF p) { offset = p; }},
            {[&] { return over; }, [&](bool v) { over = v; }}, false);
    }
    window.show();
    QApplication::processEvents();
    QWindow *handle = window.windowHandle();
    int i = 0;
    for (auto _ : state) {
        const QPointF at(150 + (i % 100), 100 + (i % 37));
        QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &move);
        ++i;
    }
    benchmark::DoNotOptimize(average);
    state.SetLabel(state.range(0) ? "two trackers on the view under the pointer" : "no trackers");
}
BENCHMARK(BM_PointerMoveOverWindow)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

int main(int argc, char **argv)
{
    // Widgets draw offscreen; the capture opens its own connection to $DISPLAY.
    const bool haveDisplay = !qEnvironmentVariableIsEmpty("DISPLAY");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (haveDisplay) {
        benchmark::RegisterBenchmark("BM_LensFrame", BM_LensFrame)
            ->Arg(1)
            ->Arg(2)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_LensCaptureOnly", BM_LensCaptureOnly)
            ->Arg(1)
            ->Arg(2)
            ->Unit(benchmark::kMicrosecond);
    } else {
        std::fprintf(
            stderr, "bench_drawing: no DISPLAY, the lens capture benchmarks are left out\n");
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
