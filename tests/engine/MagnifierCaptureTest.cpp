/*
 * Tests how the cursor model drives the magnifier's screen capture through the drawing rig. It
 * covers when captures are asked for and which root-pixel square they cover, and what happens to
 * the captured image when a capture fails, access is lost or no screen is found. It also checks
 * that repeated presses without access warn and then open the settings. The fake capture records
 * each request, so tests drive key presses and moves at set times and then read the recorded
 * rectangles and counts. The last two tests check that the overlay's shape mask is rebuilt only
 * when the drawing changes, and that masked fades jump instead of blending.
 */
#include "tests/engine/DrawingTestRig.h"

#include "platform/testing/LogCapture.h"

#include <gtest/gtest.h>

using namespace lumaro;
using lumaro::testing::DrawingTestRig;

namespace {

// The square's y is flipped against the primary screen's height and x passes through unchanged:
// 900 - 200 - 354 = 346. In the second case the overlay lies on the other screen, yet the
// primary's 900 still sets the flip: 900 - 300 - 311 = 289.
TEST(MagnifierCaptureSquare, FollowsTheWindowServersCoordinates)
{
    // A primary screen 900 points high, the overlay at (100, 200), 354 wide.
    EXPECT_EQ(MagnifierCaptureController::captureSquare(QRectF(100, 200, 354, 354),
                  QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900), true, 354),
        QRectF(100, 346, 354, 354));
    // A secondary screen 1080 high beside it, the overlay at (2000, 300), 311 wide.
    EXPECT_EQ(MagnifierCaptureController::captureSquare(QRectF(2000, 300, 311, 311),
                  QRectF(1440, 0, 1920, 1080), QRectF(0, 0, 1440, 900), false, 311),
        QRectF(2000, 289, 311, 311));
}

class MagnifierCapture : public ::testing::Test
{
protected:
    DrawingTestRig r;
};

TEST_F(MagnifierCapture, CapturesTheOverlaysOwnSquareBelowIt)
{
    CursorModel &model = r.start();
    EXPECT_TRUE(r.capture.requests.isEmpty());
    r.moveTo(QPointF(500, 400));
    EXPECT_TRUE(r.capture.requests.isEmpty()); // only while the key is held
    r.pressMagnifierKey();
    // The press alone, with no move after it, asks for the first capture.
    ASSERT_EQ(r.capture.requests.size(), 1);
    // Centred on the pointer at (500, 400) of a 1080-pixel-high screen: root y = 1080 - 400.
    EXPECT_EQ(r.capture.requests[0].rootPixels, QRect(500 - 177, 680 - 177, 354, 354));
    EXPECT_EQ(r.capture.requests[0].window, r.rig.overlay.nativeWindow());
    // The captured image takes the pixel size of the requested square.
    EXPECT_EQ(model.capturedMagnifierImage().size(), QSize(354, 354));

    r.moveTo(QPointF(600, 300));
    ASSERT_EQ(r.capture.requests.size(), 2);
    EXPECT_EQ(r.capture.requests[1].rootPixels, QRect(600 - 177, 780 - 177, 354, 354));

    // The new length shows on the capture made for the next move: 438 pixels instead of 354.
    model.setMagnifierLength(MagnifierLength::large);
    r.moveTo(QPointF(601, 300));
    EXPECT_EQ(r.capture.requests.last().rootPixels.size(), QSize(438, 438));
}

TEST_F(MagnifierCapture, MovesHeldBackForTheFrameEndWithACaptureOfTheFinalPlace)
{
    CursorModel &model = r.start();
    r.pressMagnifierKey();
    r.moveTo(QPointF(500, 400));
    // Two more moves within the same display frame, then rest: the window follows at the frame's
    // end, and so must the lens.
    r.rig.time.advance(0.002);
    r.moveNow(QPointF(540, 400));
    r.rig.time.advance(0.002);
    r.moveNow(QPointF(580, 420));
    r.settle();
    EXPECT_EQ(r.rig.overlay.frame().center(), QPointF(580, 420));
    ASSERT_FALSE(r.capture.requests.isEmpty());
    // The last capture is of the final place: root y = 1080 - 420 = 660.
    EXPECT_EQ(r.capture.requests.last().rootPixels, QRect(580 - 177, 660 - 177, 354, 354));
    EXPECT_FALSE(model.capturedMagnifierImage().isNull());

    // Without the key nothing is captured when the window catches up.
    r.releaseMagnifierKey();
    // Request count before the keyless moves, so the test can show that none are added when the
    // window catches up.
    const auto captures = r.capture.requests.size();
    r.moveTo(QPointF(600, 420));
    r.rig.time.advance(0.002);
    r.moveNow(QPointF(640, 420));
    r.settle();
    EXPECT_EQ(r.rig.overlay.frame().center(), QPointF(640, 420));
    EXPECT_EQ(r.capture.requests.size(), captures);
    EXPECT_TRUE(model.capturedMagnifierImage().isNull());
}

TEST_F(MagnifierCapture, FailedCaptureKeepsThePreviousImage)
{
    CursorModel &model = r.start();
    r.pressMagnifierKey();
    const QImage first = model.capturedMagnifierImage();
    ASSERT_FALSE(first.isNull());
    // From here on the fake fails every capture, so the model must keep showing the image it took
    // at the press.
    r.capture.failCaptures = true;
    r.moveTo(QPointF(520, 400));
    EXPECT_EQ(model.capturedMagnifierImage(), first);
}

TEST_F(MagnifierCapture, WithoutAccessEveryMoveAsksAgainAndShowsNothing)
{
    r.capture.accessGranted = false;
    CursorModel &model = r.start();
    r.pressMagnifierKey();
    // Without access the fake counts each ask in requestCount but records nothing in requests. The
    // press asks at least once, and each move adds exactly one more ask.
    const int asked = r.capture.requestCount;
    EXPECT_GE(asked, 1);
    for (int i = 1; i <= 3; ++i) {
        r.moveTo(QPointF(500 + i, 400));
        EXPECT_EQ(r.capture.requestCount, asked + i);
    }
    EXPECT_TRUE(model.capturedMagnifierImage().isNull());
    EXPECT_TRUE(r.capture.requests.isEmpty());
    // The badge is drawn below the pointer.
    r.settle();
    EXPECT_TRUE(r.view().targetParams().showsPermissionBadge);
    const QImage image = r.render();
    // The badge pixel 12 points below the centre is fully opaque, with equal red and blue.
    EXPECT_EQ(qAlpha(image.pixel(177, 177 + 12)), 255);
    EXPECT_EQ(qRed(image.pixel(177, 177 + 12)), qBlue(image.pixel(177, 177 + 12)));
}

TEST_F(MagnifierCapture, NoScreenLogsAFaultAndKeepsTheImage)
{
    CursorModel &model = r.start();
    r.pressMagnifierKey();
    const QImage first = model.capturedMagnifierImage();
    platform::testing::LogCapture log;
    // An empty screen list leaves no primary screen to flip coordinates against. The move logs the
    // fault and keeps the image taken at the press.
    r.rig.screens.setScreens({});
    r.moveTo(QPointF(700, 400));
    EXPECT_TRUE(log.contains(QStringLiteral("Unable to detect 'primaryScreen'.")));
    EXPECT_EQ(model.capturedMagnifierImage(), first);
}

// Pressing the magnifier key without capture access: three warnings, then the fourth turns
// magnifying off and opens the settings at the magnifier tab, the tutorial a second later.
TEST_F(MagnifierCapture, FailureCounterSequence)
{
    r.capture.accessGranted = false;
    CursorModel &model = r.start();
    QList<QPair<QString, QVariant>> posted;
    for (const QString &name :
        {CursorView::kPresentSettingsNotification, CursorView::kPresentTutorialPopoverNotification})
        r.rig.notifications.addObserver(name, nullptr, [&posted, name](const QVariant &object) {
            posted.append({name, object});
        });
    // One try: hold the key for 0.3 s, let go, then wait another 0.3 s.
    auto attempt = [&] {
        r.pressMagnifierKey();
        r.rig.time.advance(0.3);
        r.releaseMagnifierKey();
        r.rig.time.advance(0.3);
    };
    // Each of the first three tries plays one warning and raises the view's count by one, without
    // posting any notification.
    for (int i = 1; i <= 3; ++i) {
        attempt();
        EXPECT_EQ(r.audio.plays().size(), std::size_t(i));
        EXPECT_EQ(r.view().magnifyingFailedAttempts(), i);
    }
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_FLOAT_EQ(r.audio.plays().back().volume, 0.25f);
    EXPECT_TRUE(r.audio.plays().back().filePath.endsWith(
        sonvel::rawValueString(sonvel::SoundEffect::fastSpring)));

    // The fourth press plays a fourth sound and reports the key as up at once. It posts the
    // settings notification with the magnifier tab as its object and resets the count to zero.
    r.pressMagnifierKey();
    EXPECT_EQ(r.audio.plays().size(), 4u);
    EXPECT_FALSE(model.magnifierKeyDown());
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].first, QStringLiteral("presentSettingsNotification"));
    EXPECT_EQ(posted[0].second.value<PrimaryTabIdentifier>(), PrimaryTabIdentifier::magnifier)
        << "the settings controller takes only a tab as the object";
    EXPECT_EQ(r.view().magnifyingFailedAttempts(), 0);
    // The tutorial follows one second after the settings: not yet posted at 0.99 s, posted by 1.01
    // s, and with no object.
    r.rig.time.advance(0.99);
    EXPECT_EQ(posted.size(), 1);
    r.rig.time.advance(0.02);
    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(posted[1].first, QStringLiteral("presentTutorialPopoverNotification"));
    EXPECT_FALSE(posted[1].second.isValid());

    // After a release the count starts again at one, and the fifth sound plays.
    r.releaseMagnifierKey();
    attempt();
    EXPECT_EQ(r.view().magnifyingFailedAttempts(), 1);
    EXPECT_EQ(r.audio.plays().size(), 5u);
}

TEST_F(MagnifierCapture, WithAccessNothingIsCounted)
{
    r.start();
    for (int i = 0; i < 5; ++i) {
        r.pressMagnifierKey();
        r.releaseMagnifierKey();
    }
    // With access granted nothing is counted and no sound plays, however often the key is pressed
    // and released.
    EXPECT_EQ(r.view().magnifyingFailedAttempts(), 0);
    EXPECT_TRUE(r.audio.plays().empty());
}

TEST_F(MagnifierCapture, ShapeMaskFollowsTheDrawingNotTheMoves)
{
    // With the overlay not translucent, its shape mask decides which pixels show. Hiding is set to
    // never so the drawing stays up through all the moves below.
    r.rig.overlay.setTranslucent(false);
    CursorModel &model = r.start();
    model.setHideBehavior(HideBehavior::never);
    model.setPrimaryCursorColor(kestrin::DynamicColor::fixed(QColor(255, 0, 0)));
    model.setCircleGlow(CircleGlow::shiny);
    r.settle();
    // Only the opaque edge line is drawn: no band, no glow.
    const QImage image = r.render();
    EXPECT_EQ(qAlpha(image.pixel(177 + 58, 177)), 255);
    EXPECT_EQ(qAlpha(image.pixel(177 + 53, 177)), 0);
    EXPECT_EQ(qAlpha(image.pixel(177 + 64, 177)), 0);
    EXPECT_TRUE(r.rig.overlay.shapeMask().contains(QPoint(177 + 58, 177)));
    EXPECT_FALSE(r.rig.overlay.shapeMask().contains(QPoint(177, 177)));

    // The content view counts its mask rebuilds. Moves only shift the window, so they must leave
    // the count unchanged.
    const int rebuilds = r.content->maskRebuilds();
    for (int i = 0; i < 10; ++i)
        r.moveTo(QPointF(500 + i, 400));
    r.settle();
    EXPECT_EQ(r.content->maskRebuilds(), rebuilds);
    // A colour change alone keeps the mask.
    model.setPrimaryCursorColor(kestrin::DynamicColor::fixed(QColor(0, 0, 255)));
    r.settle();
    EXPECT_EQ(r.content->maskRebuilds(), rebuilds);
    // A new shape needs a new mask.
    model.setCircleShape(CircleShape::square);
    r.settle();
    EXPECT_GT(r.content->maskRebuilds(), rebuilds);
    // The square shape reaches the corner point (58, 58), which the circle left outside the mask.
    EXPECT_TRUE(r.rig.overlay.shapeMask().contains(QPoint(177 + 58, 177 + 58)));

    // Captures under a held key redraw the lens but keep the mask.
    r.pressMagnifierKey();
    r.settle();
    const int withLens = r.content->maskRebuilds();
    for (int i = 0; i < 5; ++i)
        r.moveTo(QPointF(520 + i, 400));
    r.settle();
    EXPECT_EQ(r.content->maskRebuilds(), withLens);
    // With the key held, the lens fills the centre and the mask now covers it. The captured moves
    // that follow still added no rebuilds.
    EXPECT_TRUE(r.rig.overlay.shapeMask().contains(QPoint(177, 177)));
}

TEST_F(MagnifierCapture, MaskedFadesJumpAtTheirMidpoint)
{
    r.rig.overlay.setTranslucent(false);
    CursorModel &model = r.start();
    // After two seconds with no moves the model reports the cursor hidden, and the fade-out is
    // under way.
    r.rig.time.advance(2.0);
    ASSERT_TRUE(model.cursorHidden());
    // Part way through the fade-out the drawing is either all there or gone.
    for (int step = 0; step < 8; ++step) {
        const QImage image = r.render();
        const int a = qAlpha(image.pixel(177 + 58, 177));
        // The ring pixel is sampled every 0.05 s over 0.4 s and must be either fully clear or
        // fully opaque, never in between.
        EXPECT_TRUE(a == 0 || a == 255) << a;
        r.rig.time.advance(0.05);
    }
    // By the end of the fade the drawing is gone.
    EXPECT_EQ(qAlpha(r.render().pixel(177 + 58, 177)), 0);
}

} // namespace
