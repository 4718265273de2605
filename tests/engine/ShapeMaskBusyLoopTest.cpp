// Without a compositor the overlay shows every pixel inside its shape, and one that the frame on
// screen leaves transparent shows black. The shape must be the one of the frame on screen also
// when the main loop runs late, as it does on a loaded machine: the window paints a frame part
// way through a tween, and the loop's next turn comes only after the tween has ended.

#include "engine/src/CursorWindowView.h"
#include "engine/src/MagnifierCaptureController.h"
#include "engine/testing/CursorTestRig.h"

#include "platform/Animation.h"
#include "platform/testing/FakeScreenCapture.h"
#include "tests/engine/BusyMainQueue.h"

#include <gtest/gtest.h>

using namespace lumaro;
using lumaro::testing::BusyMainQueue;
using lumaro::testing::CursorTestRig;

namespace {

// The model on the fakes, its overlay drawn by the real view without a compositor, the view's
// main queue and tweens on the busy queue.
struct BusyLoopOverlay
{
    CursorTestRig rig;
    BusyMainQueue queue {rig.time};
    platform::Animator animator {&queue};
    platform::testing::FakeScreenCapture capture;
    std::unique_ptr<CursorWindowView> content;
    std::unique_ptr<MagnifierCaptureController> captureController;

    BusyLoopOverlay()
    {
        CursorViewEnvironment viewEnv;
        viewEnv.scheduler = &queue;
        viewEnv.animator = &animator;
        viewEnv.notifications = &rig.notifications;
        viewEnv.capture = &capture;
        content = std::make_unique<CursorWindowView>(viewEnv);
        captureController = std::make_unique<MagnifierCaptureController>(capture, rig.screens);
        rig.defaults.set(QStringLiteral("primaryCursorColorUsesAccent"), false);
        rig.defaults.set(QStringLiteral("hideBehavior"), qint64(2)); // never
        rig.overlay.setTranslucent(false);
        CursorModelEnvironment env = rig.environment();
        env.windowContent = content.get();
        env.magnifierCapture = captureController.get();
        rig.model = std::make_unique<CursorModel>(env);
        rig.time.advance(CursorModel::kShowWindowDelay);
        settle();
    }

    ~BusyLoopOverlay()
    {
        rig.model.reset();
        rig.overlay.setContentWidget(nullptr);
    }

    void settle()
    {
        for (int i = 0; i < 20; ++i) {
            rig.time.advance(0.05);
            queue.turn();
        }
    }

    void setMagnifierKey(bool down)
    {
        platform::InputEvent e;
        e.type = platform::EventType::FlagsChanged;
        e.modifierFlags = down ? 0x800100 : 0x100;
        rig.model->modifierFlagsChanged(e);
    }
};

int area(const QRegion &region)
{
    int count = 0;
    for (const QRect &r : region)
        count += r.width() * r.height();
    return count;
}

// Pixels inside the shape that the frame leaves transparent: black on screen.
int undrawnInShape(const QRegion &shape, const QImage &frame)
{
    return area(shape - platform::shapeMaskFromImage(frame));
}

} // namespace

TEST(ShapeMaskOnABusyLoop, IsTheShapeOfTheFrameOnScreenThroughALateTween)
{
    struct Case
    {
        const char *what;
        bool keyDown;
        double paintedAt; // seconds into the tween when the window paints
        double nextTurnAt; // when the loop comes back, after the tween's end
    };
    // Pressing tweens the lens out over 0.1 s and past its final size near 0.083 s; letting go
    // shrinks it back over 0.2 s.
    for (const Case &c : {Case {"press, overshooting", true, 5.0 / 60, 0.12},
             Case {"release, part way", false, 6.0 / 60, 0.24}}) {
        SCOPED_TRACE(c.what);
        BusyLoopOverlay o;
        if (!c.keyDown) {
            o.setMagnifierKey(true);
            o.settle();
        }
        o.setMagnifierKey(c.keyDown);
        o.queue.turn();

        o.rig.time.advance(c.paintedAt);
        o.queue.turn();
        QImage frame = o.rig.overlay.render();
        EXPECT_EQ(undrawnInShape(o.rig.overlay.shapeMask(), frame), 0) << "the frame part way";

        o.rig.time.advance(c.nextTurnAt - c.paintedAt);
        o.queue.turn();
        frame = o.rig.overlay.render();
        EXPECT_EQ(undrawnInShape(o.rig.overlay.shapeMask(), frame), 0) << "the late turn";

        o.settle();
        frame = o.rig.overlay.render();
        EXPECT_EQ(undrawnInShape(o.rig.overlay.shapeMask(), frame), 0) << "at rest";
        EXPECT_EQ(area(platform::shapeMaskFromImage(frame) - o.rig.overlay.shapeMask()), 0)
            << "drawn but cut off, at rest";
    }
}
