// Repaint costs of the controls kit at scale 1: a warm repaint (nothing changed since the last
// paint, caches filled), and for the progress ring a repaint after its value changed (the shadow
// blurred again). Also checks that nothing ticks at rest once tweens have finished.
#include "Kestrin/controls/ControlEnvironment.h"
#include "Kestrin/controls/CustomProgressBarCircleFull.h"
#include "Kestrin/controls/CustomProgressBarGauge.h"
#include "Kestrin/controls/CustomProgressBarHorizontal.h"
#include "Kestrin/controls/CustomProgressBarVertical.h"
#include "Kestrin/controls/CustomRoundButtonStyle.h"
#include "Kestrin/controls/ImageSequence.h"
#include "Kestrin/controls/MacCustomSliderKnob.h"
#include "Kestrin/controls/MacCustomSwitch.h"
#include "Kestrin/controls/MacText3DView.h"
#include "Kestrin/controls/MacInspectorButtonStyle.h"
#include "Kestrin/controls/ResizableBorderedProgressBar.h"
#include "Kestrin/controls/StorePurchaseButtonStyle.h"
#include "Kestrin/controls/StyledButton.h"
#include "Kestrin/foundation/ColorAppearance.h"
#include "Kestrin/windows/AppStateObserver.h"
#include "platform/Animation.h"
#include "platform/UserDefaults.h"
#include "platform/testing/VirtualTime.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QMouseEvent>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace kestrin;

// Holds everything one benchmark needs: defaults for the colour appearance to read, a virtual
// clock that drives the animator, a host widget for the views and a reused canvas. Members are
// built in the order they are declared, so the animator is made after the clock it is given.
struct Rig
{
    platform::UserDefaults defaults;
    platform::testing::VirtualTime time;
    platform::Animator animator {&time};
    QWidget host;
    QImage canvas;

    Rig()
    {
        // Installs these defaults as the ones ColorAppearance reads, and makes the host key-active
        // and light so every child paints in the same appearance.
        ColorAppearance::installDefaults(&defaults);
        ControlEnvironment::setActiveState(&host, ControlActiveState::key);
        ControlEnvironment::setColorScheme(&host, ColorScheme::light);
    }
    // The destructor body runs before the members are destroyed, so ColorAppearance stops pointing
    // at these defaults before they go.
    ~Rig() { ColorAppearance::installDefaults(nullptr); }

    void paint(QWidget &view)
    {
        // The canvas is reallocated only when the view's size changes, so the timed paints measure
        // painting, not allocation.
        if (canvas.size() != view.size()) {
            canvas = QImage(view.size(), QImage::Format_ARGB32_Premultiplied);
        }
        // Cleared on every paint so no earlier frame shows through.
        canvas.fill(Qt::transparent);
        // Passing DrawChildren alone leaves out the window background, so only the view's own
        // painting and its children are drawn.
        view.render(&canvas, QPoint(), QRegion(), QWidget::DrawChildren);
    }
};

// Builds the view numbered `which` under the rig's host. The ring options are filled on every
// call, but only case 0 uses them, and a number outside 0 to 6 returns a null view.
std::unique_ptr<QWidget> makeView(int which, Rig &rig)
{
    CustomProgressBarCircleFull::Options ring;
    ring.shadowColor = DynamicColor::fixed(QColor(0, 0, 0, 120));
    ring.shadowRadius = 4;
    ring.shadowOffsetY = 2;
    std::unique_ptr<QWidget> view;
    switch (which) {
    case 0:
        view = std::make_unique<CustomProgressBarCircleFull>(
            0.6, true, rig.animator, ring, &rig.host);
        view->resize(64, 64);
        break;
    case 1:
        view = std::make_unique<CustomProgressBarGauge>(
            0.6, 0.25, true, rig.animator, CustomProgressBarGauge::Options {}, &rig.host);
        view->resize(64, 64);
        break;
    case 2:
        view = std::make_unique<CustomProgressBarHorizontal>(
            0.6, true, rig.animator, CustomProgressBarHorizontal::Options {}, &rig.host);
        view->resize(200, 8);
        break;
    case 3:
        view = std::make_unique<CustomProgressBarVertical>(
            0.6, true, rig.animator, CustomProgressBarVertical::Options {}, &rig.host);
        view->resize(8, 64);
        break;
    case 4:
        view = std::make_unique<ResizableBorderedProgressBar>(0.6, 2.2, 2, 8, true, true,
            rig.animator, ResizableBorderedProgressBar::Options {}, &rig.host);
        view->resize(140, 60);
        break;
    case 5:
        // No resize here: the switch is painted at whatever size it already has.
        view = std::make_unique<MacCustomSwitch>(true, rig.animator, &rig.host);
        break;
    case 6: {
        auto knob = std::make_unique<MacCustomSliderKnob>(DynamicColor::fixed(QColor(255, 45, 85)),
            6, std::nullopt, QStringLiteral("42 %"), rig.animator, &rig.host);
        // An enter event puts the knob under the pointer, giving the lit state that kNames
        // describes for this case.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(knob.get(), &enter);
        view = std::move(knob);
        break;
    }
    }
    return view;
}

// Indexed by state.range(0), so the order must match makeView's cases.
const char *kNames[] = {"ring 64, shadow 4", "gauge 64, gap 0.25", "horizontal 200 x 8",
    "vertical 8 x 64", "bordered battery 140 x 60", "switch regular, on", "slider knob, lit, text"};

void BM_WarmRepaint(benchmark::State &state)
{
    Rig rig;
    auto view = makeView(int(state.range(0)), rig);
    // Two untimed paints come first, so the timed ones find every cache filled.
    rig.paint(*view);
    rig.paint(*view);
    for (auto _ : state) {
        rig.paint(*view);
        // Keeps the canvas's pixels counted as used, so the optimiser does not drop the paint.
        benchmark::DoNotOptimize(rig.canvas.constBits());
    }
    // Two more virtual seconds let any tween finish; ticking_at_rest is 1 if the animator is still
    // ticking after that.
    rig.time.advance(2);
    state.counters["ticking_at_rest"] = rig.animator.isTicking() ? 1 : 0;
    state.SetLabel(kNames[state.range(0)]);
}
// DenseRange(0, 6) runs one case for each view in makeView.
BENCHMARK(BM_WarmRepaint)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

// The ring's value changes between paints (as during a tween): arc and shadow are drawn again.
void BM_RingChangedRepaint(benchmark::State &state)
{
    Rig rig;
    CustomProgressBarCircleFull::Options o;
    o.shadowColor = DynamicColor::fixed(QColor(0, 0, 0, 120));
    // Argument 0 draws no shadow and 4 draws a blurred one; the label below tells the two apart.
    o.shadowRadius = double(state.range(0));
    o.shadowOffsetY = 2;
    CustomProgressBarCircleFull ring(0.5, false, rig.animator, o, &rig.host);
    ring.resize(64, 64);
    int i = 0;
    for (auto _ : state) {
        // The value steps by 0.001 from 0.300 to 0.799 and then wraps back to 0.3, so every timed
        // paint follows a change of value.
        ring.setPercentage(0.3 + 0.001 * (i++ % 500));
        rig.paint(ring);
        benchmark::DoNotOptimize(rig.canvas.constBits());
    }
    state.SetLabel(o.shadowRadius > 0 ? "ring 64, shadow blurred again" : "ring 64, no shadow");
}
BENCHMARK(BM_RingChangedRepaint)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);

// A switch mid-toggle: the tween's frames as they are painted.
void BM_SwitchTweenFrame(benchmark::State &state)
{
    Rig rig;
    MacCustomSwitch toggle(false, rig.animator, &rig.host);
    bool on = false;
    for (auto _ : state) {
        // Flips the target before each frame and advances the clock by one 60 Hz frame, so every
        // paint follows a fresh toggle.
        on = !on;
        toggle.setIsOn(on);
        rig.time.advance(1.0 / 60);
        rig.paint(toggle);
        benchmark::DoNotOptimize(rig.canvas.constBits());
    }
    state.SetLabel("switch regular, one frame of the tween");
}
BENCHMARK(BM_SwitchTweenFrame)->Unit(benchmark::kMicrosecond);

// An image sequence that has ended has no wake-up left.
void BM_ImageSequenceAtRest(benchmark::State &state)
{
    Rig rig;
    QList<QImage> frames;
    // Thirty 64 by 64 frames, each filled with a single colour, with the hue stepping by 12
    // degrees from 0 to 348.
    for (int i = 0; i < 30; ++i) {
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor::fromHsv(i * 12, 200, 230));
        frames.append(image);
    }
    ImageSequence sequence(
        frames, 0.5, 1, false, &rig.host, [] {}, rig.time);
    sequence.resize(64, 64);
    sequence.show();
    // The clock moves one virtual second before timing starts, giving the state the label calls
    // ended.
    rig.time.advance(1);
    for (auto _ : state) {
        rig.paint(sequence);
        benchmark::DoNotOptimize(rig.canvas.constBits());
    }
    // wakeups_pending counts the tasks still waiting on the virtual clock after the timed paints.
    state.counters["wakeups_pending"] = double(rig.time.pendingCount());
    state.SetLabel("image sequence 64, ended, warm repaint");
}
BENCHMARK(BM_ImageSequenceAtRest)->Unit(benchmark::kMicrosecond);

// Three-dimensional text, 320 x 160, 12 glyphs: one frame of the spin as it is painted, the
// turn moving on by a frame's worth each time (budget: 2 ms). Once dragging blocks the spin and
// the letters have sprung back, nothing ticks.
void BM_Text3DSpinFrame(benchmark::State &state)
{
    Rig rig;
    AppStateObserver appState;
    // The application is marked active before the view that observes it is made.
    appState.appBecameActive();
    QFont font;
    // This point size, with the 320 by 160 size, is part of the measured case; the twelve glyphs
    // are the twelve characters of the string.
    font.setPointSizeF(4.2);
    MacText3DView text(QStringLiteral("Lumaro3DKits"), font, QColor(0, 122, 255), 0, 0, false,
        rig.animator, appState, MacDevice::architecture(), &rig.host);
    text.resize(320, 160);
    rig.host.show();
    // Runs the tasks queued while the host was shown and the view was made, before timing starts.
    rig.time.runPending();
    for (auto _ : state) {
        rig.time.advance(1.0 / 60);
        rig.paint(text);
        benchmark::DoNotOptimize(rig.canvas.constBits());
    }
    // After timing, dragging is switched on and one virtual second passes; ticking_at_rest then
    // shows whether the animator stopped, and the glyph and edge counts record the size of the
    // geometry.
    text.controller().setIsDragging(true);
    rig.time.advance(1);
    state.counters["ticking_at_rest"] = rig.animator.isTicking() ? 1 : 0;
    state.counters["glyphs"] = double(text.controller().geometry()->glyphs().size());
    state.counters["edges"] = double(text.controller().geometry()->edgeCount());
    state.SetLabel("3D text 320 x 160, 12 glyphs, spinning");
}
BENCHMARK(BM_Text3DSpinFrame)->Unit(benchmark::kMicrosecond);

// The extrusion alone, straight into an image, without the widget's render pass.
void BM_Text3DRendererFrame(benchmark::State &state)
{
    Rig rig;
    AppStateObserver appState;
    appState.appBecameActive();
    QFont font;
    font.setPointSizeF(4.2);
    // The controller runs on the virtual clock directly, not through the animator.
    Text3DController text(
        QStringLiteral("Lumaro3DKits"), font, QColor(0, 122, 255), 0, 0, false, rig.time, appState);
    rig.time.runPending();
    Text3DRenderer renderer;
    QImage canvas(320, 160, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        rig.time.advance(1.0 / 60);
        canvas.fill(Qt::transparent);
        // A new painter is made for each frame and ended before DoNotOptimize, so its drawing is
        // finished into the canvas.
        QPainter painter(&canvas);
        // The scene is taken at the virtual clock's current time, which is one frame later on each
        // pass.
        renderer.paint(painter, QRectF(0, 0, 320, 160), text.scene(rig.time.monotonic()));
        painter.end();
        benchmark::DoNotOptimize(canvas.constBits());
    }
    state.counters["glyphs"] = double(text.geometry()->glyphs().size());
    state.SetLabel("3D text renderer 320 x 160, 12 glyphs, spinning");
}
BENCHMARK(BM_Text3DRendererFrame)->Unit(benchmark::kMicrosecond);

// Button styles. A pointer move over a round or store button moves its glow: the button (and
// only it) repaints. Pressing repaints the button once. The store button's shine ticks only
// during its sweep; its frames blur the stroke again.
struct ButtonRig
{
    // Declared before the window, the rig is destroyed after it, so the animator outlives the
    // button's style.
    Rig rig;
    QWidget window;
    StyledButton *button;

    explicit ButtonRig(int which)
    {
        ControlEnvironment::setActiveState(&window, ControlActiveState::key);
        ControlEnvironment::setColorScheme(&window, ColorScheme::light);
        // The window owns the button as its child and deletes it.
        button = new StyledButton(QStringLiteral("Purchase"), &window);
        // 0 gives the round style, 1 the store style and any other value the inspector style, in
        // the same order as kButtonNames.
        switch (which) {
        case 0:
            button->setButtonStyle(std::make_unique<CustomRoundButtonStyle>(
                rig.animator, QStringLiteral("star.fill")));
            break;
        case 1:
            button->setButtonStyle(std::make_unique<StorePurchaseButtonStyle>(rig.animator, false,
                QStringLiteral("month"), StorePurchaseButtonStyle::SuffixPosition::trailing,
                false));
            break;
        default:
            button->setButtonStyle(
                std::make_unique<MacInspectorButtonStyle>(DynamicColor::controlAccent(),
                    MacInspectorButtonStyle::InspectorButtonWidth::infinite,
                    RoundedCornerPosition::all));
            break;
        }
        button->resize(button->sizeHint());
        button->move(10, 10);
        // The window leaves a 10-pixel margin around the button, which matches the move to (10,
        // 10).
        window.resize(button->width() + 20, button->height() + 20);
        window.show();
    }
    void move(double x)
    {
        // x is measured from the button's left edge at 10, and y is the button's vertical middle.
        const QPointF at(10 + x, 10 + button->height() / 2.0);
        QMouseEvent e(QEvent::MouseMove, at, window.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
            Qt::NoModifier);
        // The event is sent to the native window, so Qt delivers it as a real pointer move to the
        // widget beneath.
        QCoreApplication::sendEvent(window.windowHandle(), &e);
    }
};

const char *kButtonNames[] = {"round", "store", "inspector"};

void BM_ButtonHoverRepaint(benchmark::State &state)
{
    ButtonRig b(int(state.range(0)));
    // Enter comes first, then a move and one virtual second for the glow to come in fully, all
    // before timing starts.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(b.button, &enter);
    b.move(8);
    b.rig.time.advance(1); // glow fully in
    int i = 0;
    for (auto _ : state) {
        // The pointer cycles through x offsets 8 to 47, one pixel apart, so each pass is a real
        // move.
        b.move(8 + (i++ % 40));
        b.rig.paint(*b.button);
        benchmark::DoNotOptimize(b.rig.canvas.constBits());
    }
    b.rig.time.advance(2);
    state.counters["ticking_at_rest"] = b.rig.animator.isTicking() ? 1 : 0;
    state.SetLabel(QStringLiteral("%1: pointer move + repaint of the button")
                       .arg(QLatin1String(kButtonNames[state.range(0)]))
                       .toStdString());
}
BENCHMARK(BM_ButtonHoverRepaint)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_ButtonPressRepaint(benchmark::State &state)
{
    ButtonRig b(int(state.range(0)));
    bool down = false;
    for (auto _ : state) {
        down = !down;
        // Alternating makes every timed pass a change of the pressed state.
        b.button->setDown(down);
        b.rig.paint(*b.button);
        benchmark::DoNotOptimize(b.rig.canvas.constBits());
    }
    state.SetLabel(QStringLiteral("%1: press toggled + repaint")
                       .arg(QLatin1String(kButtonNames[state.range(0)]))
                       .toStdString());
}
BENCHMARK(BM_ButtonPressRepaint)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_StoreShineFrame(benchmark::State &state)
{
    Rig rig;
    QWidget window;
    ControlEnvironment::setActiveState(&window, ControlActiveState::key);
    auto *button = new StyledButton(QStringLiteral("Unlock all"), &window);
    auto owned = std::make_unique<StorePurchaseButtonStyle>(rig.animator, true, std::nullopt,
        StorePurchaseButtonStyle::SuffixPosition::trailing, false);
    // The button takes ownership of the style, but a raw pointer is kept so the loop can ask
    // whether the sweep is running.
    StorePurchaseButtonStyle *style = owned.get();
    button->setButtonStyle(std::move(owned));
    button->resize(button->sizeHint());
    window.resize(button->size() + QSize(20, 20));
    window.show();
    // Rest: no frames.
    rig.time.advance(1.0);
    // Read one virtual second after showing, before the sweep's window begins.
    const bool tickingAtRest = rig.animator.isTicking();
    // 0.7 s more makes 1.7 s after showing, which lies inside the sweep.
    rig.time.advance(0.7);
    for (auto _ : state) {
        // Stay inside the sweep: 1.65 s … 2.65 s after showing.
        if (!style->isShineSweeping())
            rig.time.advance(1.6);
        rig.time.advance(1.0 / 60);
        rig.paint(*button);
        benchmark::DoNotOptimize(rig.canvas.constBits());
    }
    state.counters["ticking_at_rest"] = tickingAtRest ? 1 : 0;
    state.SetLabel("store shine: one frame of the sweep, blurred stroke");
}
BENCHMARK(BM_StoreShineFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is made, so the benchmarks run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Initialize reads benchmark's own flags from the command line after QApplication has taken
    // its own.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
