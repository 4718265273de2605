/*
 * Tests a helper that flips the application icon through a list of images, one step every duration
 * ÷ count seconds, timed by a virtual clock and handed to a sink. The FlipBook fixture's sink
 * records the virtual time and top-left pixel of each image shown, so tests can check both when
 * each frame appeared and which one it was. Runs begin one second after construction, show the
 * first frame, then advance one frame per timer step and remove the timer after the last. Unusable
 * arguments, a restart and destruction mid-run are each checked against the clock's count of
 * pending timers.
 */
#include "Kestrin/media/MacAppIconKeyFrameAnimationHelper.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/VirtualTime.h"

#include <QGuiApplication>
#include <QIcon>

#include <gtest/gtest.h>

#include <limits>

using kestrin::MacAppIconKeyFrameAnimationHelper;

namespace {

// Filled with one colour, so the pixel at (0, 0) alone tells which frame the sink received.
QImage frame(QColor color)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Records which frame the icon showed, and when.
class FlipBook : public ::testing::Test
{
protected:
    struct Shown
    {
        double at;
        QRgb pixel;
    };

    // The lambda keeps `this`, so the fixture must outlive the helper; each helper is a local of
    // the test body and dies first.
    MacAppIconKeyFrameAnimationHelper::IconSink sink()
    {
        return [this](const QImage &image) {
            shown.push_back({time.monotonic(), image.pixel(0, 0)});
        };
    }

    const QList<QImage> kFrames {frame(Qt::red), frame(Qt::green), frame(Qt::blue)};
    platform::testing::VirtualTime time;
    std::vector<Shown> shown;
};

// Worked: 0.9 s over three images gives a 0.3 s interval. Nothing shows before 1.0 s; red appears
// twice at 1.0, green at 1.3 and blue at 1.6. Then the helper stops on frame 2 with no timer left
// pending.
TEST_F(FlipBook, ThreeImagesOverNineTenths)
{
    MacAppIconKeyFrameAnimationHelper helper(kFrames, 0.9, &time, sink());
    EXPECT_DOUBLE_EQ(helper.timerInterval(), 0.3);
    time.advance(0.99);
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(helper.isRunning());
    time.advance(2.0);
    // The first frame twice (before and after the timer starts), then one per step.
    ASSERT_EQ(shown.size(), 4u);
    const double at[] = {1.0, 1.0, 1.3, 1.6};
    const QRgb pixels[] = {QColor(Qt::red).rgb(), QColor(Qt::red).rgb(), QColor(Qt::green).rgb(),
        QColor(Qt::blue).rgb()};
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_NEAR(shown[i].at, at[i], 1e-6) << i;
        EXPECT_EQ(shown[i].pixel, pixels[i]) << i;
    }
    EXPECT_FALSE(helper.isRunning());
    EXPECT_EQ(helper.currentFrame(), 2);
    EXPECT_EQ(time.pendingCount(), 0u);
}

// The step after blue falls at 1.9 s, so the helper is still running at 1.89 s and has stopped by
// 1.91 s.
TEST_F(FlipBook, TimerIsGoneAfterTheLastStep)
{
    MacAppIconKeyFrameAnimationHelper helper(kFrames, 0.9, &time, sink());
    time.advance(1.89);
    EXPECT_TRUE(helper.isRunning());
    time.advance(0.02);
    EXPECT_FALSE(helper.isRunning());
}

// With one image the interval is the whole 0.5 s: the run starts at 1.0 s and its first tick at
// 1.5 s ends it, after two sink calls.
TEST_F(FlipBook, OneImageStopsAtTheFirstTick)
{
    MacAppIconKeyFrameAnimationHelper helper({frame(Qt::red)}, 0.5, &time, sink());
    time.advance(1.0);
    EXPECT_TRUE(helper.isRunning());
    time.advance(0.5);
    EXPECT_FALSE(helper.isRunning());
    EXPECT_EQ(shown.size(), 2u);
}

// At 1.35 s the green step has happened. start() resets to frame 0, and after due callbacks run,
// the pending count equals its earlier value, so the old timer was replaced rather than joined by
// another.
TEST_F(FlipBook, RestartKeepsOneTimer)
{
    MacAppIconKeyFrameAnimationHelper helper(kFrames, 0.9, &time, sink());
    time.advance(1.35);
    EXPECT_EQ(helper.currentFrame(), 1);
    const std::size_t before = time.pendingCount();
    helper.start();
    EXPECT_EQ(helper.currentFrame(), 0);
    time.runPending();
    EXPECT_EQ(time.pendingCount(), before);
    time.advance(0.3);
    EXPECT_EQ(helper.currentFrame(), 1);
    EXPECT_EQ(shown.back().pixel, QColor(Qt::green).rgb());
    time.advance(1.0);
    EXPECT_FALSE(helper.isRunning());
    EXPECT_EQ(time.pendingCount(), 0u);
}

// Each bad case (no images, negative, infinite or NaN duration) must log exactly one error, even
// after an explicit start(), and never reach the sink or leave a timer.
TEST_F(FlipBook, UnusableArgumentsLogOnceAndStayIdle)
{
    const struct
    {
        QList<QImage> images;
        double duration;
    } cases[] = {
        {{}, 1.0},
        {kFrames, -1.0},
        {kFrames, std::numeric_limits<double>::infinity()},
        {kFrames, std::numeric_limits<double>::quiet_NaN()},
    };
    for (const auto &c : cases) {
        // A fresh capture for each case, so the count of one is per helper, not cumulative.
        platform::testing::LogCapture log;
        MacAppIconKeyFrameAnimationHelper helper(c.images, c.duration, &time, sink());
        time.advance(3.0);
        helper.start();
        time.advance(1.0);
        EXPECT_EQ(log.messages(QStringLiteral("MacAppIconKeyFrameAnimationHelper"),
                         platform::LogLevel::Error)
                      .size(),
            1);
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(time.pendingCount(), 0u);
    }
}

// Destroying the helper between steps must cancel its timer, so later time brings no more icons.
TEST_F(FlipBook, DestroyedMidRunStops)
{
    auto helper = std::make_unique<MacAppIconKeyFrameAnimationHelper>(kFrames, 0.9, &time, sink());
    time.advance(1.35);
    const std::size_t count = shown.size();
    helper.reset();
    time.advance(2.0);
    EXPECT_EQ(shown.size(), count);
    EXPECT_EQ(time.pendingCount(), 0u);
}

TEST_F(FlipBook, DefaultSinkSetsTheWindowIcon)
{
    MacAppIconKeyFrameAnimationHelper helper({frame(Qt::blue)}, 0.1, &time);
    time.advance(1.2);
    const QImage icon = QGuiApplication::windowIcon().pixmap(8, 8).toImage();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixel(0, 0), QColor(Qt::blue).rgb());
}

} // namespace
