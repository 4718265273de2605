// The frames of the highlight's tweens (the attention pulse above all, which runs for as long as
// the pointer rests): each is drawn from what the last one left, repainted only where the
// highlight was or is, and not drawn at all when nothing moved. Every frame must still be the
// drawing of its moment, whole.

#include "tests/engine/DrawingTestRig.h"

#include "engine/src/AlphaTint.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace lumaro;
using lumaro::testing::DrawingTestRig;

namespace {

constexpr double kTick = platform::Animator::kFrameInterval;

struct Look
{
    const char *name;
    CircleShape shape;
    CircleLength length;
    CircleGlow glow;
    CircleStyle style;
    CircleBorderWidth width;
    MagnifierLength lens;
};

const Look kLooks[] = {
    {"default", CircleShape::circle, CircleLength::regular, CircleGlow::none, CircleStyle::solid,
        CircleBorderWidth::medium, MagnifierLength::regular},
    {"largest", CircleShape::squircle, CircleLength::extraLarge, CircleGlow::cyberpunk,
        CircleStyle::dashed, CircleBorderWidth::medium, MagnifierLength::large},
    {"turned", CircleShape::rhombus, CircleLength::small, CircleGlow::shiny, CircleStyle::solid,
        CircleBorderWidth::heavy, MagnifierLength::small},
    {"small square", CircleShape::square, CircleLength::tiny, CircleGlow::decent,
        CircleStyle::dashed, CircleBorderWidth::thin, MagnifierLength::medium},
};

CursorModel &startWith(DrawingTestRig &r, const Look &look)
{
    CursorModel &model = r.start();
    model.setHideBehavior(HideBehavior::never);
    model.setCircleShape(look.shape);
    model.setCircleLength(look.length);
    model.setCircleGlow(look.glow);
    model.setCircleStyle(look.style);
    model.setCircleBorderWidth(look.width);
    model.setMagnifierLength(look.lens);
    r.settle();
    return model;
}

// The largest difference of one channel between two frames of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            worst = std::max(
                {worst, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                    std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x]))});
        }
    }
    return worst;
}

// Pulsing, both clicks, fading out and in, the lens growing and shrinking and the permission
// badge, at display rate; `frame` runs after every tick.
void playEveryTween(DrawingTestRig &r, const std::function<void()> &frame)
{
    CursorModel &model = r.model();
    auto run = [&](double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            r.rig.time.advance(kTick);
            frame();
        }
    };
    // Pulsing starts about a second in; one pulse up and one down.
    model.setPulseBehavior(PulseBehavior::whenResting);
    run(3.3);
    model.setPulseBehavior(PulseBehavior::never);
    r.moveTo(QPointF(400, 300));
    run(0.4);
    for (auto [down, up] :
        {std::pair(platform::EventType::LeftMouseDown, platform::EventType::LeftMouseUp),
            std::pair(platform::EventType::RightMouseDown, platform::EventType::RightMouseUp)}) {
        r.button(down);
        run(0.2);
        r.button(up);
        run(0.35);
    }
    model.setHideBehavior(HideBehavior::whenResting);
    run(2.4);
    r.moveTo(QPointF(420, 300));
    run(0.4);
    r.pressMagnifierKey();
    run(0.25);
    r.moveTo(QPointF(430, 310));
    r.releaseMagnifierKey();
    run(0.3);
    r.capture.accessGranted = false;
    r.pressMagnifierKey();
    run(0.3);
    r.releaseMagnifierKey();
    run(0.3);
}

} // namespace

// A frame drawn over the last one is the frame drawn whole: nothing of an earlier frame is left
// behind where the highlight was, at fractional scales, with and without blending.
TEST(CursorViewFrames, EveryFrameOfEveryTweenIsTheWholeDrawingOfItsMoment)
{
    struct Mode
    {
        qreal ratio;
        bool masked;
    };
    for (const Look &look : kLooks) {
        for (const Mode &mode : {Mode {1.25, false}, Mode {1.5, false}, Mode {1.25, true}}) {
            SCOPED_TRACE(::testing::Message() << look.name << " at " << mode.ratio
                                              << (mode.masked ? ", shape-masked" : ", blended"));
            DrawingTestRig r;
            startWith(r, look);
            r.view().setShapeMasked(mode.masked);
            int frames = 0;
            int worst = 0;
            int firstBad = -1;
            playEveryTween(r, [&] {
                const QImage drawn = r.render(mode.ratio);
                // Every fourth moment drawn again into new buffers, all of it: at another scale
                // and back (a settled drawing comes from the cache). A pixel left behind stays
                // until it is covered again, so it is seen at a later one.
                if (frames++ % 4)
                    return;
                r.render(mode.ratio + 0.25);
                const QImage whole = r.render(mode.ratio);
                const int difference = largestDifference(drawn, whole);
                if (difference > 0 && firstBad < 0)
                    firstBad = frames;
                worst = std::max(worst, difference);
            });
            EXPECT_GT(frames, 400);
            EXPECT_EQ(worst, 0) << "first at frame " << firstBad;
        }
    }
}

// While the pulse runs the window repaints the highlight's own square (where it was and where
// it is), not the whole of the overlay, which is as large as the lens's capture.
TEST(CursorViewFrames, APulseRepaintsOnlyWhereTheHighlightWasOrIs)
{
    DrawingTestRig r;
    CursorModel &model = startWith(r, kLooks[0]);
    CursorView &view = r.view();
    view.show();
    QCoreApplication::processEvents();
    QRegion painted;
    int paints = 0;
    struct PaintRecorder : QObject
    {
        std::function<void(const QRegion &)> record;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                record(static_cast<QPaintEvent *>(event)->region());
            return false;
        }
    } recorder;
    recorder.record = [&](const QRegion &region) {
        painted += region;
        ++paints;
    };
    view.installEventFilter(&recorder);

    model.setPulseBehavior(PulseBehavior::whenResting);
    for (int i = 0; i < 6 * 60; ++i) {
        r.rig.time.advance(kTick);
        QCoreApplication::processEvents();
    }
    ASSERT_GT(paints, 40) << "the pulse never ran";
    // The 120-point circle at its attention scale of 1.2 spans 144 points of the 354.
    const QRect highlight = QRect(0, 0, 144, 144).translated(177 - 72, 177 - 72);
    EXPECT_TRUE(highlight.adjusted(-4, -4, 4, 4).contains(painted.boundingRect()))
        << painted.boundingRect().x() << "," << painted.boundingRect().y() << " "
        << painted.boundingRect().width() << "x" << painted.boundingRect().height();
    view.removeEventFilter(&recorder);
    view.hide();
}

// A tick draws once whatever number of values it moved, and so does a change that moves them
// at once; a change whose tween has not moved yet (the pulse's own transaction, the hide rule's
// fade that the pulse takes back in the same second) draws nothing: it would show the pixels
// already shown. On a clock that stands still between reads as on one that moves, as a real
// clock does while one tick or one change reads its values one after another.
TEST(CursorViewFrames, OneRedrawPerTickAndNoneForWhatDidNotMove)
{
    for (const double stepPerRead : {0.0, 1e-6}) {
        SCOPED_TRACE(stepPerRead > 0 ? "a clock that moves between reads" : "a still clock");
        DrawingTestRig r;
        CursorModel &model = startWith(r, kLooks[1]);
        r.animatorClock.setStepPerRead(stepPerRead);
        CursorView &view = r.view();
        r.render(1.5);
        int redraws = 0;
        QObject::connect(&view, &CursorView::drawingChanged, [&redraws] { ++redraws; });

        platform::withAnimation(CursorModel::kPulseAnimation, [&] { view.setGainAttention(true); });
        EXPECT_EQ(redraws, 0) << "the tween has not moved";
        const int drawn = view.framesDrawn();
        r.render(1.5);
        EXPECT_EQ(view.framesDrawn(), drawn);

        int ticks = 0;
        while (view.isAnimating()) {
            const int before = redraws;
            r.rig.time.advance(kTick);
            ++ticks;
            ASSERT_LE(redraws - before, 1) << "tick " << ticks;
        }
        // 0.4 s at display rate; every tick moves all of width, scale, brightness and colour.
        EXPECT_GE(ticks, 23);
        EXPECT_GE(redraws, ticks - 1);

        // Hiding and showing again within one turn, both without a visible step.
        redraws = 0;
        platform::withAnimation(
            CursorModel::kHideFadeOutAnimation, [&] { view.setCursorHidden(true); });
        view.setCursorHidden(false);
        EXPECT_EQ(redraws, 0);

        // A click shown without animation moves width, scale and colour at once: one redraw.
        model.setClickBehavior(ClickBehavior::displayStatic);
        model.setLeftClickCursorColorEnabled(true);
        redraws = 0;
        view.setLeftMouseDown(true);
        EXPECT_EQ(redraws, 1);
        view.setLeftMouseDown(false);
        EXPECT_EQ(redraws, 2);
    }
}

// A pulse passes through the same colours on its way back and in every later pulse: their
// tinted glow images are made once (where they fit the cache, as a glow of this size does).
TEST(CursorViewFrames, ALaterPulseTintsNoGlowAnew)
{
    DrawingTestRig r;
    CursorModel &model = startWith(r, kLooks[2]);
    CursorView &view = r.view();
    model.setPulseBehavior(PulseBehavior::whenResting);
    auto pulseFor = [&](double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            r.rig.time.advance(kTick);
            r.render(1.5);
        }
    };
    pulseFor(6.0);
    ASSERT_TRUE(view.tintRenders() > 0);
    const int tints = view.tintRenders();
    pulseFor(4.0);
    EXPECT_EQ(view.tintRenders(), tints);
}

// The glow's colour through its blurred coverage, made in one pass, is the toolkit's own
// destination-in of a solid fill, to the bit.
TEST(AlphaTint, IsTheToolkitsSolidFillThroughTheCoverage)
{
    QImage coverage(256, 4, QImage::Format_Alpha8);
    for (int y = 0; y < coverage.height(); ++y)
        for (int x = 0; x < coverage.width(); ++x)
            coverage.scanLine(y)[x] = uchar((x + 37 * y) % 256);
    QImage reused = tintedCoverage(coverage, QColor(7, 8, 9));
    for (const QColor &colour : {QColor(255, 0, 0), QColor(12, 200, 177), QColor(255, 255, 255),
             QColor::fromRgbF(0.318f, 0.7f, 0.05f), QColor(40, 90, 250, 128), QColor(0, 0, 0),
             QColor::fromRgbF(0.9f, 0.51f, 0.333f, 0.77f)}) {
        SCOPED_TRACE(colour.name(QColor::HexArgb).toStdString());
        QImage expected(coverage.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            QPainter p(&expected);
            p.fillRect(expected.rect(), colour);
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.drawImage(0, 0, coverage);
        }
        const QImage tint = tintedCoverage(coverage, colour);
        ASSERT_EQ(tint.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(largestDifference(tint, expected), 0);

        // Into pixels tinted before with another colour, and into an image someone else holds,
        // which stays as it was.
        tintCoverage(coverage, colour, reused);
        EXPECT_EQ(largestDifference(reused, expected), 0);
        const QImage held = reused;
        tintCoverage(coverage, QColor(1, 2, 3), reused);
        EXPECT_EQ(largestDifference(held, expected), 0);
    }
}
