#include "tests/app/SettingsTestRig.h"

#include "app/src/SettingsPreviewCanvasView.h"
#include "app/src/SettingsTexts.h"
#include "platform/testing/LogCapture.h"

#include <gtest/gtest.h>

using namespace lumaro;
using lumaro::testing::SettingsTestRig;
using Demo = SettingsPreviewCanvasView::DemoType;

namespace {

// A canvas in an active, visible window, shown so that its timer runs.
struct CanvasFixture
{
    SettingsTestRig rig;
    bool active = true;
    bool visible = true;
    std::unique_ptr<SettingsPreviewCanvasView> canvas;

    explicit CanvasFixture(Demo demo)
    {
        canvas = std::make_unique<SettingsPreviewCanvasView>(demo, rig.environment());
        canvas->setActiveTest([this] { return active; });
        canvas->setWindowVisibleTest([this] { return visible; });
        canvas->show();
    }
    void tick() { rig.cursor.time.advance(SettingsPreviewCanvasView::kTickInterval); }
};

TEST(SettingsPreviewCanvas, ClickDemoStartsAtFrameOneAndCycles)
{
    CanvasFixture f(Demo::clickDemo);
    SettingsPreviewCanvasView &canvas = *f.canvas;
    EXPECT_TRUE(canvas.isTimerRunning());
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
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("onReceive '2026-01-05 ")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("' – skipped")));

    // Visible again: the old timer stays stopped.
    f.visible = true;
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

TEST(SettingsPreviewCanvas, HighestScaleShowsAnEmojiOverTheLens)
{
    CanvasFixture f(Demo::magnifyDemo);
    f.rig.model().setMagnifyingScale(MagnifyingScale::higgsBoson);
    f.tick();
    ASSERT_TRUE(f.canvas->magnifying());
    const QString text = f.canvas->lensOverlayText();
    ASSERT_FALSE(text.isEmpty());
    const char32_t shown = text.toUcs4().value(0);
    EXPECT_NE(std::find(SettingsPreviewCanvasView::kScaleEmoji.begin(),
                  SettingsPreviewCanvasView::kScaleEmoji.end(), shown),
        SettingsPreviewCanvasView::kScaleEmoji.end());
    f.tick();
    EXPECT_TRUE(f.canvas->lensOverlayText().isEmpty());
    f.rig.model().setMagnifyingScale(MagnifyingScale::triple);
    f.tick();
    EXPECT_TRUE(f.canvas->lensOverlayText().isEmpty());
}

TEST(SettingsPreviewCanvas, ScriptsHaveTheirLengths)
{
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
