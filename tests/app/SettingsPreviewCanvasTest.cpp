/*
 * Tests the settings preview canvas, which steps through a per-demo script of frames on the rig's
 * virtual clock and mirrors model settings into what it shows. CanvasFixture builds a canvas whose
 * window-active and window-visible checks read two flags that the test flips, and tick advances
 * the clock by one timer interval. The tests read back the frame index, mouse state, hiding,
 * pulse, magnifying state and warnings. Several render the canvas or its highlight view into
 * images to check the lens contents, scale and bar spacing at 1x and 2x backing scales.
 */
#include "tests/app/SettingsTestRig.h"

#include "app/src/SettingsPreviewCanvasView.h"
#include "app/src/SettingsTexts.h"
#include "engine/src/CursorView.h"
#include "engine/src/MagnifierNSView.h"
#include "platform/testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

using namespace lumaro;
using lumaro::testing::SettingsTestRig;
using Demo = SettingsPreviewCanvasView::DemoType;

namespace {

// A canvas in an active, visible window, shown so that its timer runs.
struct CanvasFixture
{
    SettingsTestRig rig;
    // Read through the lambda installed below, so a test can pause the script without touching the
    // widget.
    bool active = true;
    // Read through the visible-test lambda. False stops the timer outright instead of pausing it.
    bool visible = true;
    std::unique_ptr<SettingsPreviewCanvasView> canvas;

    explicit CanvasFixture(Demo demo)
    {
        canvas = std::make_unique<SettingsPreviewCanvasView>(demo, rig.environment());
        // The lambdas capture this. canvas is declared last, so it is destroyed before the flags
        // it reads.
        canvas->setActiveTest([this] { return active; });
        canvas->setWindowVisibleTest([this] { return visible; });
        // Showing starts the timer; tests check isTimerRunning right after construction.
        canvas->show();
    }
    // One kTickInterval of virtual time, which moves the script on by one frame.
    void tick() { rig.cursor.time.advance(SettingsPreviewCanvasView::kTickInterval); }
};

TEST(SettingsPreviewCanvas, ClickDemoStartsAtFrameOneAndCycles)
{
    CanvasFixture f(Demo::clickDemo);
    SettingsPreviewCanvasView &canvas = *f.canvas;
    EXPECT_TRUE(canvas.isTimerRunning());
    // 0.99 seconds leave the script on frame 0, and 0.01 more reaches frame 1, so the first change
    // comes exactly 1.0 seconds after showing.
    f.rig.cursor.time.advance(0.99);
    EXPECT_EQ(canvas.currentFrameIndex(), 0);
    EXPECT_FALSE(canvas.leftMouseDown());

    f.rig.cursor.time.advance(0.01);
    EXPECT_EQ(canvas.currentFrameIndex(), 1);
    EXPECT_TRUE(canvas.leftMouseDown());
    EXPECT_FALSE(canvas.rightMouseDown());
    f.tick();
    EXPECT_FALSE(canvas.leftMouseDown());
    f.tick();
    EXPECT_EQ(canvas.currentFrameIndex(), 3);
    EXPECT_TRUE(canvas.rightMouseDown());
    // The click script has four frames, so this tick goes from frame 3 back to frame 0.
    f.tick(); // wraps
    EXPECT_EQ(canvas.currentFrameIndex(), 0);
    EXPECT_FALSE(canvas.rightMouseDown());
    EXPECT_DOUBLE_EQ(canvas.currentHorizontalOffset(), 0);
}

TEST(SettingsPreviewCanvas, HidePulseDemoShowsThreePulseFramesAfterTheMoves)
{
    CanvasFixture f(Demo::hidePulseDemo);
    CursorModel &model = f.rig.model();
    model.setPulseBehavior(PulseBehavior::whenResting);
    model.setHideBehavior(HideBehavior::whenMoving);
    SettingsPreviewCanvasView &canvas = *f.canvas;

    // Indexed by frame - 1 for frames 1 to 8. With pulse set to whenResting the script has nine
    // frames, so the ninth tick below returns to frame 0.
    const double offsets[] {100, 100, -100, -100, 0, 0, 0, 0};
    const bool pulses[] {false, false, false, false, false, true, false, true};
    for (int frame = 1; frame <= 8; ++frame) {
        f.tick();
        ASSERT_EQ(canvas.currentFrameIndex(), frame);
        EXPECT_DOUBLE_EQ(canvas.currentHorizontalOffset(), offsets[frame - 1]) << frame;
        EXPECT_EQ(canvas.gainAttention(), pulses[frame - 1]) << frame;
        // Hidden on the frames whose offset just changed.
        EXPECT_EQ(canvas.hiding(), frame <= 5 && frame % 2 == 1) << frame;
    }
    f.tick();
    EXPECT_EQ(canvas.currentFrameIndex(), 0);
}

TEST(SettingsPreviewCanvas, PulseSwitchedOffDuringThePulseWrapsAndClearsIt)
{
    CanvasFixture f(Demo::hidePulseDemo);
    CursorModel &model = f.rig.model();
    model.setPulseBehavior(PulseBehavior::whenResting);
    for (int i = 0; i < 6; ++i)
        f.tick();
    ASSERT_EQ(f.canvas->currentFrameIndex(), 6);
    ASSERT_TRUE(f.canvas->gainAttention());
    // Without pulse the script has six frames (indices 0 to 5), so frame 6 no longer exists. The
    // next tick wraps to 0 and clears the pulse.
    model.setPulseBehavior(PulseBehavior::never);
    f.tick();
    EXPECT_EQ(f.canvas->currentFrameIndex(), 0);
    EXPECT_FALSE(f.canvas->gainAttention());
}

TEST(SettingsPreviewCanvas, HideBehaviourChoosesWhichFramesHide)
{
    struct Case
    {
        HideBehavior behavior;
        bool hiddenOnMove; // frame 1
        bool hiddenOnRest; // frame 2
    };
    // Frame 1 is a move and frame 2 a rest, so each behaviour is checked on one frame of each
    // kind. A new fixture per case keeps ticks from an earlier case from carrying over.
    for (const Case c : {Case {HideBehavior::whenResting, false, true},
             Case {HideBehavior::whenMoving, true, false},
             Case {HideBehavior::never, false, false}}) {
        CanvasFixture f(Demo::hidePulseDemo);
        f.rig.model().setHideBehavior(c.behavior);
        f.tick();
        EXPECT_EQ(f.canvas->hiding(), c.hiddenOnMove) << int(c.behavior);
        f.tick();
        EXPECT_EQ(f.canvas->hiding(), c.hiddenOnRest) << int(c.behavior);
    }
}

TEST(SettingsPreviewCanvas, InactiveWindowPausesTheScript)
{
    CanvasFixture f(Demo::clickDemo);
    f.tick();
    // While inactive, the timer keeps running but the frame stays at 1. After reactivation the
    // script goes on from there and does not catch up the skipped ticks.
    f.active = false;
    f.tick();
    f.tick();
    EXPECT_EQ(f.canvas->currentFrameIndex(), 1);
    EXPECT_TRUE(f.canvas->isTimerRunning());
    f.active = true;
    f.tick();
    EXPECT_EQ(f.canvas->currentFrameIndex(), 2);
}

TEST(SettingsPreviewCanvas, InvisibleWindowStopsTheTimerForGoodUntilShownAgain)
{
    CanvasFixture f(Demo::clickDemo);
    // Captures messages only from here on, so the log holds just the three ticks below.
    platform::testing::LogCapture log;
    f.tick();
    f.tick();
    ASSERT_EQ(f.canvas->currentFrameIndex(), 2);
    f.visible = false;
    f.tick();
    EXPECT_FALSE(f.canvas->isTimerRunning());
    EXPECT_TRUE(f.canvas->isStoppedForGood());
    const QStringList lines
        = log.messages(QStringLiteral("SettingsPreviewCanvasView"), platform::LogLevel::Debug);
    // One line per timer callback: the two ticks that ran and the third, which was skipped because
    // the window was hidden.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("onReceive '2026-01-05 ")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("' – skipped")));

    // Visible again: the old timer stays stopped.
    f.visible = true;
    // Setting the flag back does not restart the stopped timer, so these ticks leave the frame at
    // 2.
    f.tick();
    f.tick();
    EXPECT_EQ(f.canvas->currentFrameIndex(), 2);

    // Reopened: the script starts from its first frame.
    f.canvas->hide();
    f.canvas->show();
    EXPECT_TRUE(f.canvas->isTimerRunning());
    EXPECT_EQ(f.canvas->currentFrameIndex(), 0);
    f.tick();
    EXPECT_EQ(f.canvas->currentFrameIndex(), 1);
    EXPECT_TRUE(f.canvas->leftMouseDown());
}

TEST(SettingsPreviewCanvas, MagnifyDemoHonoursTheDisabledMagnifierAndShowsTheBadge)
{
    CanvasFixture f(Demo::magnifyDemo);
    CursorModel &model = f.rig.model();
    f.tick();
    EXPECT_TRUE(f.canvas->magnifying());
    EXPECT_FALSE(f.canvas->warningText());

    model.setMagnifierDisabled(true);
    // The magnify script has two frames, so two ticks return to frame 1, the magnifying frame,
    // where the disabled magnifier now keeps the lens off.
    f.tick();
    f.tick();
    EXPECT_FALSE(f.canvas->magnifying());
    EXPECT_EQ(f.canvas->warningText(), SettingsTexts::own("magnifier_disabled"));

    // Without capture the permission text wins, and the script still plays.
    f.rig.capture.accessGranted = false;
    EXPECT_EQ(
        f.canvas->warningText(), SettingsTexts::own("permission_needed_to_capture_your_screen"));
    model.setMagnifierDisabled(false);
    f.tick();
    f.tick();
    EXPECT_TRUE(f.canvas->magnifying());
}

// What the highlight draws at its centre, where only the lens can be.
int lensAlpha(SettingsPreviewCanvasView &canvas)
{
    // Renders the highlight at scale 1.0 and samples its centre pixel. Alpha 0 means nothing is
    // drawn there, and 255 means the lens covers it opaquely.
    CursorView &view = *canvas.highlightView();
    const QImage frame = view.frameImage(1.0);
    return qAlpha(frame.pixel(frame.width() / 2, frame.height() / 2));
}

// The lens shows the demonstration image only on the magnifying frames, and never while the
// magnifier is off.
TEST(SettingsPreviewCanvas, TheLensIsEmptyAtRestAndWithTheMagnifierOff)
{
    CanvasFixture f(Demo::magnifyDemo);
    CursorModel &model = f.rig.model();
    // 0.5 seconds after showing the script is still on frame 0 (resting). The 0.6 added below
    // reaches 1.1 seconds, past the first frame change.
    f.rig.cursor.time.advance(0.5);
    EXPECT_FALSE(f.canvas->magnifying());
    EXPECT_TRUE(f.canvas->highlightView()->lens().contents().isNull());
    EXPECT_EQ(lensAlpha(*f.canvas), 0);

    f.rig.cursor.time.advance(0.6); // frame 1: magnifying
    ASSERT_TRUE(f.canvas->magnifying());
    EXPECT_FALSE(f.canvas->highlightView()->lens().contents().isNull());
    EXPECT_EQ(lensAlpha(*f.canvas), 255);

    f.tick(); // frame 0: resting
    EXPECT_TRUE(f.canvas->highlightView()->lens().contents().isNull());
    EXPECT_EQ(lensAlpha(*f.canvas), 0);

    model.setMagnifierDisabled(true);
    // Each pass moves on one frame and lets 0.5 seconds of animation run, so both the resting
    // frame and the would-be magnifying frame are checked.
    for (int i = 0; i < 2; ++i) {
        f.tick();
        f.rig.cursor.time.advance(0.5);
        EXPECT_TRUE(f.canvas->highlightView()->lens().contents().isNull()) << i;
        EXPECT_EQ(lensAlpha(*f.canvas), 0) << i;
    }
}

// "Double" doubles on a 1x screen and on a 2x screen alike: the demonstration image is made at
// the screen's backing scale, which the canvas asks the model for when the image comes on screen.
TEST(SettingsPreviewCanvas, TheLensMagnifiesByTheChosenFactorOnAnyBackingScale)
{
    // The backing scale is set on the fake screen, and the lens scale and length on the model,
    // before the canvas exists, so the canvas picks them all up when it is shown.
    const struct
    {
        double backing;
        MagnifyingScale scale;
        MagnifierLength length;
    } cases[] {
        {1.0, MagnifyingScale::double_, MagnifierLength::regular},
        {2.0, MagnifyingScale::double_, MagnifierLength::regular},
        {1.0, MagnifyingScale::quadruple, MagnifierLength::small},
        {2.0, MagnifyingScale::triple, MagnifierLength::large},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(
            ::testing::Message() << "backing " << c.backing << ", scale " << rawValue(c.scale));
        SettingsTestRig rig;
        // The overlay's screen; the model starts on a 1x one.
        rig.cursor.screens.setScreens({platform::testing::FakeScreens::make(
            QStringLiteral("screen"), QRect(0, 0, 1920, 1080), c.backing, true)});
        rig.model().setMagnifyingScale(c.scale);
        rig.model().setMagnifierLength(c.length);
        SettingsPreviewCanvasView canvas(Demo::magnifyDemo, rig.environment());
        canvas.setActiveTest([] { return true; });
        canvas.setWindowVisibleTest([] { return true; });
        canvas.show();
        EXPECT_DOUBLE_EQ(rig.model().currentBackingScaleFactor(), c.backing);

        // The demonstration image is the captured edge in points times the backing scale, rounded,
        // so its pixel size doubles on a 2x screen.
        const double edge = roundedCapturedEdge(c.length);
        EXPECT_EQ(canvas.demoLensImage().size(),
            QSize(int(std::lround(edge * c.backing)), int(std::lround(edge * c.backing))));
        rig.cursor.time.advance(1.0); // frame 1: magnifying
        rig.cursor.time.advance(0.5);
        ASSERT_TRUE(canvas.magnifying());
        // The lens is drawn at the edge divided by the scale's raw value, whatever the backing
        // scale. For example, an edge of 120 at a raw scale of 3 is drawn 40 by 40.
        const QSizeF drawn = canvas.highlightView()->lens().drawnSize();
        EXPECT_NEAR(drawn.width(), edge / rawValue(c.scale), 0.01);
        EXPECT_NEAR(drawn.height(), edge / rawValue(c.scale), 0.01);
    }
}

// The distance between the demonstration picture's bars along row `y` of `image`, where they
// cross it between `left` and `right` (pixels): the median gap between the bars' left edges.
std::optional<double> barSpacing(const QImage &image, int y, int left, int right)
{
    std::vector<int> rises;
    // Starting as if inside a bar means a bar already lit at the left bound produces no rise. Only
    // dark-to-bright transitions within the range are counted.
    bool inBar = true; // a bar cut by the window's left side is not counted
    for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x) {
        // Gray above 190 counts as bar; anything darker counts as background.
        const bool bright = qGray(image.pixel(x, y)) > 190;
        if (bright && !inBar)
            rises.push_back(x);
        inBar = bright;
    }
    // Fewer than three rises leave fewer than two gaps, too few to take a median, so the row
    // yields nothing.
    if (rises.size() < 3)
        return std::nullopt;
    std::vector<int> gaps;
    for (std::size_t i = 1; i < rises.size(); ++i)
        gaps.push_back(rises[i] - rises[i - 1]);
    // Partially sorts the gaps so that the middle element is the median. For example, rises at 10,
    // 34, 58 and 90 give gaps of 24, 24 and 32, and the result is 24, so one stray gap from a
    // missed edge does not shift it.
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    return gaps[gaps.size() / 2];
}

// A render probe of what the user sees: at "Double" the bars inside the lens stand twice as far
// apart as in the resting picture, for every lens size, on 1x and 2x screens.
TEST(SettingsPreviewCanvas, DoubleShowsThePictureTwiceAsLargeInsideTheLens)
{
    for (const double backing : {1.0, 2.0}) {
        for (const MagnifierLength length : {MagnifierLength::small, MagnifierLength::regular,
                 MagnifierLength::medium, MagnifierLength::large}) {
            SCOPED_TRACE(::testing::Message()
                << "backing " << backing << ", captured edge " << roundedCapturedEdge(length));
            SettingsTestRig rig;
            rig.cursor.screens.setScreens({platform::testing::FakeScreens::make(
                QStringLiteral("screen"), QRect(0, 0, 1920, 1080), backing, true)});
            CursorModel &model = rig.model();
            model.setMagnifyingScale(MagnifyingScale::double_);
            model.setMagnifierLength(length);
            // Straight lens sides leave the widest stretch of picture to measure.
            model.setCircleShape(CircleShape::square);
            SettingsPreviewCanvasView canvas(Demo::magnifyDemo, rig.environment());
            canvas.setActiveTest([] { return true; });
            canvas.setWindowVisibleTest([] { return true; });
            canvas.resize(
                int(SettingsPreviewCanvasView::kWidth), int(SettingsPreviewCanvasView::kHeight));
            canvas.show();

            auto render = [&] {
                // The image is sized in device pixels and carries the matching pixel ratio, so the
                // canvas paints as it would on a screen of that backing scale. The black fill
                // keeps unpainted areas below the bar threshold.
                QImage image(canvas.size() * backing, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(backing);
                image.fill(Qt::black);
                canvas.render(&image);
                return image;
            };
            // The canvas centre is moved down by kVerticalShift, the offset at which the picture
            // sits.
            const QPointF centre = QRectF(canvas.rect()).center()
                + QPointF(0, SettingsPreviewCanvasView::kVerticalShift);
            // A row across the bars' lower part, 22 points below the picture's centre at rest:
            // at rest measured inside the highlight's frame, magnified inside the lens.
            const double restReach = 45;
            // Half the lens length less a 16-point margin keeps the measured row inside the lens.
            // For example, a raw length of 200 gives a reach of 84 points on each side.
            const double lensReach = rawValue(length) / 2 - 16;
            rig.cursor.time.advance(0.5);
            ASSERT_FALSE(canvas.magnifying());
            const QImage rest = render();
            rig.cursor.time.advance(1.0); // frame 1: magnifying, its animation done
            ASSERT_TRUE(canvas.magnifying());
            const QImage magnified = render();

            const auto atRest = barSpacing(rest, int((centre.y() + 22) * backing),
                int((centre.x() - restReach) * backing), int((centre.x() + restReach) * backing));
            // The row sits 44 points below the centre, twice the 22 used at rest, so once the
            // picture is doubled it crosses the same part of the bars.
            const auto inLens = barSpacing(magnified, int((centre.y() + 44) * backing),
                int((centre.x() - lensReach) * backing), int((centre.x() + lensReach) * backing));
            ASSERT_TRUE(atRest && inLens);
            // Bars at rest stand 24 points apart, which is 48 pixels on a 2x screen. Inside the
            // lens they must measure twice the resting spacing, within a pixel.
            EXPECT_NEAR(*atRest, 24 * backing, 1);
            EXPECT_NEAR(*inLens, 2 * *atRest, 1);
        }
    }
}

// A new lens size, or the overlay moving to a screen of another density, makes the image anew.
TEST(SettingsPreviewCanvas, TheDemonstrationImageFollowsLensSizeAndBackingScale)
{
    CanvasFixture f(Demo::magnifyDemo);
    CursorModel &model = f.rig.model();
    // At the starting length and a 1x scale the image is 354 pixels square. Large makes it 438,
    // and a backing scale of 2 doubles that to 876; each change takes effect without a tick.
    EXPECT_EQ(f.canvas->demoLensImage().size(), QSize(354, 354));
    model.setMagnifierLength(MagnifierLength::large);
    EXPECT_EQ(f.canvas->demoLensImage().size(), QSize(438, 438));
    model.setCurrentBackingScaleFactor(2.0);
    EXPECT_EQ(f.canvas->demoLensImage().size(), QSize(876, 876));
    f.tick();
    f.rig.cursor.time.advance(0.5);
    // After the next frame and its animation, the lens shows the 876-pixel image.
    EXPECT_EQ(f.canvas->highlightView()->lens().contents().size(), QSize(876, 876));
}

TEST(SettingsPreviewCanvas, TheWarningBadgeIsCentredInTheCanvas)
{
    CanvasFixture f(Demo::magnifyDemo);
    f.canvas->resize(
        int(SettingsPreviewCanvasView::kWidth), int(SettingsPreviewCanvasView::kHeight));
    f.rig.model().setMagnifierDisabled(true);
    auto *badge = f.canvas->findChild<QWidget *>(QStringLiteral("previewWarningBadge"));
    ASSERT_NE(badge, nullptr);
    ASSERT_TRUE(badge->isVisible());
    // An offset of at most one pixel either way allows for integer rounding when a size is odd.
    const QPoint offset = badge->geometry().center() - f.canvas->rect().center();
    EXPECT_LE(std::abs(offset.x()), 1);
    EXPECT_LE(std::abs(offset.y()), 1);
}

TEST(SettingsPreviewCanvas, HighestScaleShowsAnEmojiOverTheLens)
{
    CanvasFixture f(Demo::magnifyDemo);
    // The emoji shows only at this highest scale and only on the magnifying frame. It goes away
    // when the lens rests or when another scale is chosen.
    f.rig.model().setMagnifyingScale(MagnifyingScale::higgsBoson);
    f.tick();
    ASSERT_TRUE(f.canvas->magnifying());
    const QString text = f.canvas->lensOverlayText();
    ASSERT_FALSE(text.isEmpty());
    // Reads the first code point as UCS-4, so an emoji outside the basic plane is compared whole.
    // value(0) gives 0 if the list is empty.
    const char32_t shown = text.toUcs4().value(0);
    EXPECT_NE(std::find(SettingsPreviewCanvasView::kScaleEmoji.begin(),
                  SettingsPreviewCanvasView::kScaleEmoji.end(), shown),
        SettingsPreviewCanvasView::kScaleEmoji.end());
    f.tick();
    EXPECT_TRUE(f.canvas->lensOverlayText().isEmpty());
    f.rig.model().setMagnifyingScale(MagnifyingScale::triple);
    f.tick();
    EXPECT_TRUE(f.canvas->lensOverlayText().isEmpty());

    // A change of scale while the lens is shown takes effect at once, both ways.
    ASSERT_TRUE(f.canvas->magnifying());
    // Changing the scale while magnifying updates the overlay without waiting for a tick.
    f.rig.model().setMagnifyingScale(MagnifyingScale::higgsBoson);
    EXPECT_FALSE(f.canvas->lensOverlayText().isEmpty());
    f.rig.model().setMagnifyingScale(MagnifyingScale::decuple);
    EXPECT_TRUE(f.canvas->lensOverlayText().isEmpty());
}

TEST(SettingsPreviewCanvas, ScriptsHaveTheirLengths)
{
    // Pulse adds frames only to the hide-and-pulse script: six without it and nine with
    // whenResting.
    EXPECT_EQ(SettingsPreviewCanvasView::frames(Demo::clickDemo, PulseBehavior::never).size(), 4u);
    EXPECT_EQ(
        SettingsPreviewCanvasView::frames(Demo::magnifyDemo, PulseBehavior::never).size(), 2u);
    EXPECT_EQ(
        SettingsPreviewCanvasView::frames(Demo::hidePulseDemo, PulseBehavior::never).size(), 6u);
    EXPECT_EQ(
        SettingsPreviewCanvasView::frames(Demo::hidePulseDemo, PulseBehavior::whenResting).size(),
        9u);
}

} // namespace
