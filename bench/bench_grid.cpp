// Repaint costs of the grid kit's selection border at scale 1: a repaint with nothing changed,
// unselected and selected (the selected border has a blurred shadow), and one frame of the pulse,
// which blurs its shadow and glow afresh. The follow effect's transform, computed for every frame
// of an animation along a path.
#include "Kestrin/foundation/ColorAppearance.h"
#include "Kestrin/grid/FollowEffect.h"
#include "Kestrin/grid/MacGridItemSelectionBorder.h"
#include "platform/Animation.h"
#include "platform/UserDefaults.h"
#include "platform/testing/VirtualTime.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

using namespace kestrin;

struct Rig
{
    platform::UserDefaults defaults;
    platform::testing::VirtualTime time;
    platform::Animator animator {&time};
    MacGridItemSelectionBorder border;
    QImage canvas;

    Rig() : border(10, 6, 3, &animator, &time, lightEnvironment())
    {
        ColorAppearance::installDefaults(&defaults);
        border.resize(180, 140);
        canvas = QImage(border.size(), QImage::Format_ARGB32_Premultiplied);
    }
    ~Rig() { ColorAppearance::installDefaults(nullptr); }

    static ViewEnvironment lightEnvironment()
    {
        ViewEnvironment e;
        e.colorScheme = ColorScheme::light;
        return e;
    }

    void paint()
    {
        canvas.fill(Qt::transparent);
        border.render(&canvas, QPoint(), QRegion(), QWidget::DrawChildren);
    }
};

void BM_SelectionBorderRepaintAtRest(benchmark::State &state)
{
    Rig rig;
    rig.border.setSelected(state.range(0) != 0);
    rig.paint();
    rig.paint();
    for (auto _ : state) {
        rig.paint();
        benchmark::DoNotOptimize(rig.canvas.constBits());
    }
    state.SetLabel(state.range(0) ? "180 x 140, selected" : "180 x 140, unselected");
}
BENCHMARK(BM_SelectionBorderRepaintAtRest)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SelectionBorderPulseFrame(benchmark::State &state)
{
    Rig rig;
    rig.border.setSelected(true);
    bool flip = false;
    for (auto _ : state) {
        // Stay inside the pulse's flare: start a new one before it relaxes.
        if (!rig.border.isAnimating()) {
            flip = !flip;
            rig.border.setShouldAnimate(flip);
        }
        rig.time.advance(1.0 / 60);
        rig.paint();
        benchmark::DoNotOptimize(rig.canvas.constBits());
    }
    state.SetLabel("180 x 140, selected, one frame of the pulse");
}
BENCHMARK(BM_SelectionBorderPulseFrame)->Unit(benchmark::kMicrosecond);

// One frame's transform of an object travelling along a path; the fraction moves on each time.
void BM_FollowEffectPosition(benchmark::State &state)
{
    const double scale = state.range(1) ? 1e8 : 1;
    QPainterPath path;
    const char *label = "";
    switch (state.range(0)) {
    case 0:
        path.addEllipse(QRectF(0, 0, 200 * scale, 100 * scale));
        label = "ellipse 200 x 100";
        break;
    case 1:
        // One cubic that crosses itself.
        path.moveTo(0, 0);
        path.cubicTo(
            QPointF(300, 200) * scale, QPointF(-100, 200) * scale, QPointF(200, 0) * scale);
        label = "looping cubic";
        break;
    default:
        path.moveTo(0, 0);
        path.lineTo(QPointF(300, 100) * scale);
        label = "line";
        break;
    }
    const bool rotate = state.range(2) != 0;
    double pct = 0;
    for (auto _ : state) {
        pct += 0.0137;
        if (pct > 1)
            pct -= 1;
        benchmark::DoNotOptimize(FollowEffect {pct, path, QSizeF(10, 10), rotate}.effectValue());
    }
    state.SetLabel(QStringLiteral("%1%2%3")
                       .arg(QString::fromLatin1(label),
                           state.range(1) ? QStringLiteral(", coordinates x 1e8") : QString(),
                           rotate ? QStringLiteral(", rotate") : QString())
                       .toStdString());
}
BENCHMARK(BM_FollowEffectPosition)
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
