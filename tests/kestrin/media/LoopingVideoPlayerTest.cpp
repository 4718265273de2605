/*
 * Tests a widget that plays a bundled clip on an endless loop with no audio, scales it to cover
 * its own rectangle, pauses while hidden and can fade in from its first show. The fade runs on the
 * fixture's Animator, which reads the virtual clock, so opacity changes only when a test calls
 * time.advance. Video decoding runs on real time, so frame and position checks poll with
 * QTest::qWaitFor for up to ten seconds.
 */
#include "Kestrin/media/LoopingVideoPlayer.h"
#include "platform/testing/VirtualTime.h"

#include <QMediaPlayer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using kestrin::LoopingVideoPlayer;

namespace {

// Members are built in declaration order, so the animator is given the clock only after the clock
// exists.
class VideoPlayer : public ::testing::Test
{
protected:
    const platform::Bundle fixtures
        = platform::Bundle::atPath(QStringLiteral(LUMARO_MEDIA_FIXTURES));
    platform::testing::VirtualTime time;
    // Every player in these tests shares this animator, so its fade moves only when the test
    // advances the virtual time.
    platform::Animator animator {&time};
};

// Worked: a 160×90 frame into 100×100 scales by max(100/160, 100/90) = 1.111, giving 177.78×100
// centred on x = 50. A 90×160 frame into 320×90 scales by 320/90, so its width is 320 and it
// overflows vertically. A zero-sized frame yields an empty rect.
TEST(LoopingVideoPlayerGeometry, AspectFillCoversAndCentres)
{
    const QRectF wide = LoopingVideoPlayer::aspectFillRect(QSizeF(160, 90), QRectF(0, 0, 100, 100));
    EXPECT_DOUBLE_EQ(wide.height(), 100);
    EXPECT_NEAR(wide.width(), 177.78, 0.01);
    EXPECT_NEAR(wide.center().x(), 50, 1e-9);
    const QRectF tall = LoopingVideoPlayer::aspectFillRect(QSizeF(90, 160), QRectF(10, 0, 320, 90));
    EXPECT_DOUBLE_EQ(tall.width(), 320);
    EXPECT_TRUE(tall.contains(QRectF(10, 0, 320, 90)));
    EXPECT_TRUE(LoopingVideoPlayer::aspectFillRect(QSizeF(0, 0), QRectF(0, 0, 10, 10)).isEmpty());
}

TEST_F(VideoPlayer, PlaysSilentlyFillsTheWidgetAndLoops)
{
    LoopingVideoPlayer player(
        fixtures, QStringLiteral("clip"), QStringLiteral("mp4"), false, &animator);
    // No audio output is attached, which is what keeps playback silent.
    EXPECT_EQ(player.player()->audioOutput(), nullptr);
    EXPECT_EQ(player.player()->loops(), QMediaPlayer::Infinite);
    EXPECT_EQ(player.player()->playbackState(), QMediaPlayer::StoppedState); // not before shown
    player.resize(100, 100);
    player.show();
    // Real time is used here because frames come from the decoder, not from the virtual clock.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.hasFrame(); }, 10000));
    EXPECT_EQ(player.player()->playbackState(), QMediaPlayer::PlayingState);
    // The fade flag is false, so opacity is already full once a frame is shown.
    EXPECT_DOUBLE_EQ(player.opacity(), 1.0);

    const QImage image = player.grab().toImage();
    // grab() is in device pixels, so the expected size scales with the device pixel ratio.
    ASSERT_EQ(image.size(), QSize(100, 100) * image.devicePixelRatio());
    // Aspect fill: the 16:9 frame covers the square, so no corner stays empty.
    for (const QPoint corner : {QPoint(1, 1), QPoint(98, 1), QPoint(1, 98), QPoint(98, 98)})
        EXPECT_EQ(qAlpha(image.pixel(corner)), 255) << corner.x() << "," << corner.y();
    EXPECT_TRUE(player.videoRect().contains(QRectF(player.rect())));

    // The position goes back to the start once the one-second clip ends.
    qint64 latest = player.player()->position();
    // The position only ever drops when the player restarts the clip, so the first drop proves one
    // loop.
    bool wrapped = false;
    // The spy starts after the first frame, so it counts only frames that arrive during the wait
    // for the loop.
    QSignalSpy frames(&player, &LoopingVideoPlayer::frameArrived);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const qint64 now = player.player()->position();
            wrapped = wrapped || now < latest;
            latest = now;
            return wrapped;
        },
        10000));
    EXPECT_GT(frames.count(), 0);
}

TEST_F(VideoPlayer, PausesWhileHidden)
{
    LoopingVideoPlayer player(
        fixtures, QStringLiteral("clip"), QStringLiteral("mp4"), false, &animator);
    player.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.hasFrame(); }, 10000));
    player.hide();
    EXPECT_EQ(player.player()->playbackState(), QMediaPlayer::PausedState);
    player.show();
    EXPECT_EQ(player.player()->playbackState(), QMediaPlayer::PlayingState);
}

// With no such file, no source is set and playback never leaves the stopped state, even once
// shown.
TEST_F(VideoPlayer, AMissingFileShowsNothing)
{
    LoopingVideoPlayer player(
        fixtures, QStringLiteral("absent"), QStringLiteral("mp4"), true, &animator);
    player.resize(50, 50);
    player.show();
    QTest::qWait(200);
    EXPECT_FALSE(player.hasFrame());
    EXPECT_TRUE(player.player()->source().isEmpty());
    EXPECT_EQ(player.player()->playbackState(), QMediaPlayer::StoppedState);
}

// The missing clip keeps the decoder out of it, so opacity depends only on the animator and the
// virtual clock. Worked: after 0.25 s it is below 0.1, after 0.5 s about 0.5, after 0.75 s above
// 0.9, and after 1.05 s it is exactly 1 and the animator has stopped ticking.
TEST_F(VideoPlayer, FadesInAlongItsCurveFromTheFirstShow)
{
    LoopingVideoPlayer player(
        fixtures, QStringLiteral("absent"), QStringLiteral("mp4"), true, &animator);
    // Five seconds pass before show() yet opacity stays 0, so the fade's clock starts at the first
    // show.
    time.advance(5.0); // nothing runs before the widget is shown
    EXPECT_DOUBLE_EQ(player.opacity(), 0.0);
    player.show();
    time.advance(0.25);
    EXPECT_LT(player.opacity(), 0.1); // slow in
    time.advance(0.25);
    EXPECT_NEAR(player.opacity(), 0.5, 1e-3);
    time.advance(0.25);
    EXPECT_GT(player.opacity(), 0.9); // fast through the middle
    time.advance(0.3);
    EXPECT_DOUBLE_EQ(player.opacity(), 1.0);
    EXPECT_FALSE(animator.isTicking());
}

} // namespace
