/*
 * Drives ImageSequenceLayer with a virtual clock. It checks which frame the layer shows over time,
 * when it finishes, what its delegate hears, when it asks to be woken, and how it sizes and paints
 * inside its parent widget. Each test builds a layer from images, an optional duration, an
 * optional repeat count, a flag to remove it at the end, a delegate, the clock and a parent. It
 * then moves the clock with advance or runPending and reads currentFrame, isFinished and the
 * clock's pending deadlines. The last test checks ImageSequenceTiming alone, which is the frame
 * arithmetic the layer exposes through timing().
 */
#include "Kestrin/foundation/ImageSequenceLayer.h"

#include "platform/testing/VirtualTime.h"

#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using kestrin::ImageSequenceLayer;
using kestrin::ImageSequenceTiming;

namespace {

// Records each delegate callback as a string, so a test can compare the whole sequence, for
// example start then "stop finished".
class RecordingDelegate : public kestrin::ImageSequenceDelegate
{
public:
    void animationDidStart() override { events.push_back(QStringLiteral("start")); }
    void animationDidStop(bool finished) override
    {
        events.push_back(finished ? QStringLiteral("stop finished") : QStringLiteral("stop"));
    }
    QStringList events;
};

// Image i is filled with hue i × 360 / count, so neighbouring frames differ in colour; with 4
// images the hues are 0, 90, 180 and 270.
QList<QImage> frames(int count)
{
    QList<QImage> images;
    for (int i = 0; i < count; ++i) {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv((i * 360 / std::max(count, 1)) % 360, 255, 255));
        images.append(image);
    }
    return images;
}

// A repeat count of infinity makes the sequence loop without end.
constexpr float kForever = std::numeric_limits<float>::infinity();

} // namespace

TEST(ImageSequenceLayer, DurationsWithoutOneGivenCountWholeSecondsOfSixtyImages)
{
    platform::testing::VirtualTime time;
    QWidget parent;
    struct Case
    {
        int images;
        std::optional<double> duration;
        double expected;
    };
    // With no duration, the expected value is the number of whole 60-image seconds: 59 gives 0, 60
    // gives 1 and 150 gives 2 (2.5 rounded down). A given 3.5 stands even for 30 images.
    const Case cases[] = {{30, std::nullopt, 0}, {59, std::nullopt, 0}, {60, std::nullopt, 1},
        {150, std::nullopt, 2}, {30, 3.5, 3.5}, {0, std::nullopt, 0}};
    for (const Case &c : cases) {
        ImageSequenceLayer layer(
            frames(c.images), c.duration, std::nullopt, false, nullptr, time, &parent);
        EXPECT_EQ(layer.duration(), c.expected) << c.images;
        // An absent repeat count reads back as infinity.
        EXPECT_EQ(layer.repeatCount(), kForever);
    }
}

TEST(ImageSequenceLayer, ShowsEachFrameForItsShareAndRepeatsForEver)
{
    platform::testing::VirtualTime time;
    QWidget parent;
    parent.show();
    ImageSequenceLayer layer(frames(4), 1.0, std::nullopt, false, nullptr, time, &parent);
    struct Step
    {
        double advance;
        int frame;
    };
    // The advances add up to 0, 0.2499, 0.25, 0.5, 0.9999, 1.0 and 10.6 s. With four frames of
    // 0.25 s each, 1.0 wraps to frame 0, and 10.6 is 0.6 s into a cycle, which is frame 2.
    const Step steps[]
        = {{0, 0}, {0.2499, 0}, {0.0001, 1}, {0.25, 2}, {0.4999, 3}, {0.0001, 0}, {9.6, 2}};
    for (const Step &s : steps) {
        time.advance(s.advance);
        EXPECT_EQ(layer.currentFrame(), s.frame) << time.monotonic();
    }
    EXPECT_FALSE(layer.isFinished());
    // Asleep until the next change of frame, at 11.0 − 10.6 = 0.15 s.
    ASSERT_TRUE(time.nextDeadline());
    EXPECT_NEAR(*time.nextDeadline() - time.monotonic(), 0.15, 1e-9);
}

TEST(ImageSequenceLayer, EndsOnTheFrameOfItsLastMomentUnlessRemoved)
{
    struct Case
    {
        float repeat;
        bool removes;
        std::optional<int> endFrame;
    };
    // Frames last 0.5 s. A whole number of cycles ends on the last frame, 3, instead of wrapping
    // to 0. 1.5 cycles end at 3.0 s, which is 1.0 s into a cycle, on frame 2. A repeat of 0 plays
    // once. When removes is set, no frame is shown after the end.
    const Case cases[] = {{1, false, 3}, {2, false, 3}, {1.5f, false, 2}, {0, false, 3},
        {1, true, std::nullopt}, {0.25f, true, std::nullopt}};
    for (const Case &c : cases) {
        platform::testing::VirtualTime time;
        QWidget parent;
        auto delegate = std::make_shared<RecordingDelegate>();
        ImageSequenceLayer layer(frames(4), 2.0, c.repeat, c.removes, delegate, time, &parent);
        // The start callback is only heard once pending work has run.
        time.runPending();
        EXPECT_EQ(delegate->events, QStringList {QStringLiteral("start")});
        const double end = 2.0 * (c.repeat > 0 ? c.repeat : 1);
        time.advance(end - 0.001);
        EXPECT_FALSE(layer.isFinished()) << c.repeat;
        EXPECT_TRUE(layer.currentFrame().has_value());
        time.advance(0.001);
        EXPECT_TRUE(layer.isFinished()) << c.repeat;
        EXPECT_EQ(layer.currentFrame(), c.endFrame) << c.repeat;
        EXPECT_EQ(delegate->events,
            (QStringList {QStringLiteral("start"), QStringLiteral("stop finished")}));
        // Nothing wakes at rest.
        EXPECT_EQ(time.pendingCount(), 0u) << c.repeat;
        // Once finished, later time changes nothing.
        time.advance(5);
        EXPECT_EQ(layer.currentFrame(), c.endFrame);
    }
}

TEST(ImageSequenceLayer, ZeroDurationPlaysACycleInAQuarterSecond)
{
    platform::testing::VirtualTime time;
    QWidget parent;
    parent.show();
    // With no duration, 30 images give duration 0, and one cycle then plays in 0.25 s, so 0.125 s
    // is halfway, at frame 15.
    ImageSequenceLayer layer(frames(30), std::nullopt, 1.0f, false, nullptr, time, &parent);
    EXPECT_EQ(layer.duration(), 0);
    time.advance(0.125);
    // Its frames are shorter than the display's: the one shown is at most a display frame old.
    const double displayFrame = 1.0 / parent.screen()->refreshRate();
    EXPECT_LE(layer.currentFrame(), 15);
    EXPECT_GE(layer.currentFrame(), layer.timing().frameAt(0.125 - displayFrame));
    time.advance(0.125);
    EXPECT_TRUE(layer.isFinished());
    // At 0.25 s the single cycle is over and the last frame, 29, stays.
    EXPECT_EQ(layer.currentFrame(), 29);
}

TEST(ImageSequenceLayer, GoingAwayEarlyTellsTheDelegateItDidNotFinish)
{
    platform::testing::VirtualTime time;
    QWidget parent;
    auto delegate = std::make_shared<RecordingDelegate>();
    {
        ImageSequenceLayer layer(frames(3), 1.0, kForever, false, delegate, time, &parent);
        time.advance(0.5);
    }
    // Destroying the layer before its end reports stop with finished false and leaves no wake-up
    // behind on the clock.
    EXPECT_EQ(delegate->events, (QStringList {QStringLiteral("start"), QStringLiteral("stop")}));
    EXPECT_EQ(time.pendingCount(), 0u);
}

TEST(ImageSequenceLayer, FillsItsParentAndPaintsTheFrameStretched)
{
    platform::testing::VirtualTime time;
    QWidget parent;
    parent.resize(40, 30);
    parent.show();
    QList<QImage> images;
    for (const QColor colour : {QColor(Qt::red), QColor(Qt::blue)}) {
        QImage image(2, 2, QImage::Format_ARGB32);
        image.fill(colour);
        images.append(image);
    }
    // Created with new and left to the parent widget, which deletes its children.
    auto *layer = new ImageSequenceLayer(images, 1.0, kForever, false, nullptr, time, &parent);
    EXPECT_EQ(layer->geometry(), QRect(0, 0, 40, 30));
    parent.resize(64, 48);
    EXPECT_EQ(layer->geometry(), QRect(0, 0, 64, 48));
    // Mouse events pass through the layer to whatever lies beneath it.
    EXPECT_TRUE(layer->testAttribute(Qt::WA_TransparentForMouseEvents));

    QImage shot = parent.grab().toImage();
    EXPECT_EQ(shot.pixelColor(1, 1), QColor(Qt::red));
    // The 2×2 red frame is stretched over the whole 64×48 parent, so a pixel near the far corner
    // is still red.
    EXPECT_EQ(shot.pixelColor(62, 46), QColor(Qt::red));
    time.advance(0.5);
    shot = parent.grab().toImage();
    // Two frames over 1.0 s: at 0.5 s the second, blue frame is shown.
    EXPECT_EQ(shot.pixelColor(32, 24), QColor(Qt::blue));
}

TEST(ImageSequenceLayer, HiddenItSleepsExceptForItsEndAndShownItCatchesUpWithTheClock)
{
    platform::testing::VirtualTime time;
    QWidget parent;
    parent.show();
    auto delegate = std::make_shared<RecordingDelegate>();
    // 59 frames in a quarter second, for ever, and 8 frames in 2 s, once.
    ImageSequenceLayer endless(frames(59), std::nullopt, kForever, false, nullptr, time, &parent);
    ImageSequenceLayer once(frames(8), 2.0, 1.0f, false, delegate, time, &parent);
    time.advance(0.1);
    parent.hide();
    // Only the finite sequence's end is left to wake for.
    EXPECT_EQ(time.pendingCount(), 1u);
    ASSERT_TRUE(time.nextDeadline());
    // The deadline is absolute: the finite sequence started at 0 with 2.0 s and one play.
    EXPECT_NEAR(*time.nextDeadline(), 2.0, 1e-9);
    const auto frozen = endless.currentFrame();
    time.advance(1.0);
    EXPECT_EQ(endless.currentFrame(), frozen);
    EXPECT_EQ(delegate->events, QStringList {QStringLiteral("start")});
    // 0.1 + 1.0 + 0.9 = 2.0 s, the finite sequence's end. Its delegate hears it even while hidden,
    // and it stays on its last frame, 7.
    time.advance(0.9);
    EXPECT_EQ(
        delegate->events, (QStringList {QStringLiteral("start"), QStringLiteral("stop finished")}));
    EXPECT_EQ(once.currentFrame(), 7);
    EXPECT_EQ(time.pendingCount(), 0u);

    time.advance(0.0375);
    parent.show();
    // At 2.0375 s, which is 0.0375 s into a 0.25 s cycle, the frame is 8 (0.0375 × 236 = 8.85).
    // The frozen frame from 0.1 s was 23 (23.6). So showing the parent recomputes the frame from
    // the clock instead of resuming.
    EXPECT_EQ(endless.currentFrame(), endless.timing().frameAt(time.monotonic()));
    EXPECT_NE(endless.currentFrame(), frozen);
    EXPECT_EQ(once.currentFrame(), 7);
}

TEST(ImageSequenceLayer, ShownItWakesAtMostOncePerDisplayFrame)
{
    platform::testing::VirtualTime time;
    QWidget parent;
    parent.show();
    // A frame every 1/236 s, faster than any display.
    ImageSequenceLayer layer(frames(59), std::nullopt, kForever, false, nullptr, time, &parent);
    const double displayFrame = 1.0 / parent.screen()->refreshRate();
    int wakes = 0;
    // Jumps straight to each deadline the layer sets for one virtual second. At each step it
    // checks that the gap since the previous deadline is at least a display frame and that the
    // shown frame matches the clock.
    for (double last = time.monotonic(); time.monotonic() < 1.0; ++wakes) {
        ASSERT_TRUE(time.nextDeadline());
        const double next = *time.nextDeadline();
        EXPECT_GE(next - last, displayFrame - 1e-9);
        time.advance(next - time.monotonic());
        last = next;
        EXPECT_EQ(layer.currentFrame(), layer.timing().frameAt(time.monotonic()));
    }
    // Allows at most one wake per display frame over that second, plus one.
    EXPECT_LE(wakes, int(std::ceil(1.0 / displayFrame)) + 1);

    // A finite one still ends on time, though its end falls between display frames.
    auto delegate = std::make_shared<RecordingDelegate>();
    const double start = time.monotonic();
    ImageSequenceLayer once(frames(59), 0.25, 1.0f, false, delegate, time, &parent);
    // Steps from deadline to deadline until the delegate has heard both start and stop.
    while (delegate->events.size() < 2) {
        ASSERT_TRUE(time.nextDeadline());
        time.advance(*time.nextDeadline() - time.monotonic());
    }
    // The end lands exactly 0.25 s after creation and is not rounded to a display frame.
    EXPECT_NEAR(time.monotonic() - start, 0.25, 1e-9);
}

TEST(ImageSequenceTiming, FrameAndNextChangeAgreeAtBoundaries)
{
    // 150 images, 2.0 s per cycle, 3 cycles.
    const ImageSequenceTiming timing {150, 2.0, 3};
    double t = 0;
    int changes = 0;
    std::optional<int> last = timing.frameAt(0);
    while (const auto next = timing.nextChange(t)) {
        ASSERT_GT(*next, t);
        t = *next;
        if (timing.isFinished(t))
            break;
        const auto frame = timing.frameAt(t);
        EXPECT_NE(frame, last) << t;
        last = frame;
        ++changes;
    }
    // Three cycles show 450 frames, which gives 449 changes after the first frame. The boundary at
    // 6.0 s is the end, not a change.
    EXPECT_EQ(changes, 3 * 150 - 1);
    EXPECT_NEAR(t, 6.0, 1e-9);
    EXPECT_EQ(timing.frameAt(t), 149);
    EXPECT_FALSE(timing.nextChange(t));
    // With no images there is no frame at any time; a single image never changes, even when
    // looping for ever.
    EXPECT_FALSE(ImageSequenceTiming({0, 1.0, 1}).frameAt(0.5));
    EXPECT_EQ(ImageSequenceTiming({1, 1.0, kForever}).nextChange(0.2), std::nullopt);
}
