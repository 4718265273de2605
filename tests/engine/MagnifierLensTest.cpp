/*
 * Tests the magnifier lens as the view draws it: the captured image enlarged about the centre and
 * clipped to a circle, the crisp and smooth filters, and dropping the image when the key is
 * released. It also checks that the lens keeps its size on screen when the pointer crosses to a
 * screen with a different backing scale. One test drives MagnifierNSView directly on a virtual
 * clock. It shows that an image is set at once, while scale and filter change only on the next run
 * of pending work and only when an image is present.
 */
#include "tests/engine/DrawingTestRig.h"

#include "engine/src/MagnifierNSView.h"

#include <gtest/gtest.h>

using namespace lumaro;
using lumaro::testing::DrawingTestRig;

namespace {

// Black and white cells of one pixel.
QImage checkerboard(QSize size)
{
    // Neighbouring pixels alternate, so any smoothing filter blends them into greys while
    // nearest-pixel enlargement keeps pure black and white.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return image;
}

class MagnifierLens : public ::testing::Test
{
protected:
    DrawingTestRig r;
};

TEST_F(MagnifierLens, ShowsTheCaptureEnlargedAndCentred)
{
    CursorModel &model = r.start();
    r.pressMagnifierKey();
    r.settle();
    ASSERT_TRUE(model.magnifierKeyDown());
    ASSERT_FALSE(model.capturedMagnifierImage().isNull());
    const QRect captured = r.capture.requests.last().rootPixels;
    const QImage image = r.render();
    // Double scale: a point d from the centre shows the captured pixel d/2 from its centre.
    // The fake's pixels carry their own root position.
    for (int d : {0, 20, -40, 60}) {
        const QRgb shown = image.pixel(177 + d, 177);
        const int expectedX = captured.x() + 177 + d / 2;
        EXPECT_EQ(qRed(shown), expectedX & 0xff) << d;
        EXPECT_EQ(qGreen(shown), (captured.y() + 177) & 0xff) << d;
    }
    // Clipped to the 250-point circle: outside it only the black shadow shows.
    EXPECT_EQ(qBlue(image.pixel(177, 177 + 140)), 0);
    EXPECT_EQ(qAlpha(image.pixel(177 + 110, 177)), 255);
}

TEST_F(MagnifierLens, CrispHasHardEdgesSmoothHasIntermediateValues)
{
    CursorModel &model = r.start();
    r.capture.picture = [](const QRect &rect) { return checkerboard(rect.size()); };
    model.setMagnifyingScale(MagnifyingScale::triple);
    r.pressMagnifierKey();
    r.settle();
    auto greys = [&] {
        const QImage image = r.render();
        int intermediate = 0;
        // The 100 by 100 square around the centre holds 10,000 pixels. Under crisp none of them is
        // grey; under smooth more than a tenth are.
        for (int y = 127; y < 227; ++y)
            for (int x = 127; x < 227; ++x) {
                const int v = qRed(image.pixel(x, y));
                if (v > 10 && v < 245)
                    ++intermediate;
            }
        return intermediate;
    };
    EXPECT_EQ(greys(), 0);
    model.setMagnifyingQuality(MagnifyingQuality::smooth);
    r.settle();
    EXPECT_GT(greys(), 1000);
}

TEST_F(MagnifierLens, ReleasingTheKeyDropsTheImage)
{
    CursorModel &model = r.start();
    r.pressMagnifierKey();
    r.settle();
    ASSERT_FALSE(model.capturedMagnifierImage().isNull());
    r.releaseMagnifierKey();
    EXPECT_TRUE(model.capturedMagnifierImage().isNull());
    // The view's lens loses its contents in the same step as the model, before any pending work
    // runs.
    EXPECT_TRUE(r.view().lens().contents().isNull());
}

TEST(MagnifierNSViewTest, ScaleAndFilterFollowOnTheNextTurnOnlyWithAnImage)
{
    platform::testing::VirtualTime time;
    MagnifierNSView lens(time, 1.0, MagnifyingQuality::crisp);
    // No image: nothing shown, scale and filter stay.
    lens.update(QImage(), 0.5, MagnifyingQuality::smooth);
    time.runPending();
    EXPECT_TRUE(lens.contents().isNull());
    EXPECT_DOUBLE_EQ(lens.contentsScale(), 1.0);
    EXPECT_EQ(lens.magnificationFilter(), MagnifyingQuality::crisp);

    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::green);
    lens.update(image, 0.5, MagnifyingQuality::smooth);
    EXPECT_FALSE(lens.contents().isNull()); // the image at once
    EXPECT_EQ(lens.magnificationFilter(), MagnifyingQuality::crisp);
    time.runPending();
    EXPECT_EQ(lens.magnificationFilter(), MagnifyingQuality::smooth);
    EXPECT_DOUBLE_EQ(lens.contentsScale(), 0.5);
    // Drawn size is the image size divided by the contents scale: 10 / 0.5 = 20.
    EXPECT_EQ(lens.drawnSize(), QSizeF(20, 20));
    // Repeating the same image, scale and filter adds no layer writes.
    const int writes = lens.layerWrites();
    for (int i = 0; i < 3; ++i) {
        lens.update(image, 0.5, MagnifyingQuality::smooth);
        time.runPending();
    }
    EXPECT_EQ(lens.layerWrites(), writes);
}

TEST_F(MagnifierLens, BackingScaleChangeKeepsTheApparentSize)
{
    // A primary at scale 1 and a second screen at scale 2 to its right.
    r.rig.screens.setScreens({platform::testing::FakeScreens::make(
                                  QStringLiteral("a"), QRect(0, 0, 1920, 1080), 1.0, true),
        platform::testing::FakeScreens::make(
            QStringLiteral("b"), QRect(1920, 0, 2880, 1800), 2.0)});
    CursorModel &model = r.start();
    r.pressMagnifierKey();
    r.settle();
    // On the scale-1 primary the lens captures 354 pixels and draws them 708 points wide, which
    // matches a contents scale of 0.5 under the drawn-size rule above.
    EXPECT_EQ(r.capture.requests.last().rootPixels.size(), QSize(354, 354));
    const QSizeF before = r.view().lens().drawnSize();
    EXPECT_EQ(before, QSizeF(708, 708));

    const auto second = r.rig.screens.screens()[1].frame;
    r.moveTo(second.center());
    r.settle();
    EXPECT_DOUBLE_EQ(model.currentBackingScaleFactor(), 2.0);
    EXPECT_DOUBLE_EQ(model.magnifyLayerContentScale(), 1.0);
    // On the scale-2 screen the lens captures 708 pixels at contents scale 1.0, which again gives
    // 708 points, so the lens keeps its size on screen.
    EXPECT_EQ(r.capture.requests.last().rootPixels.size(), QSize(708, 708));
    EXPECT_EQ(r.view().lens().drawnSize(), before);
}

} // namespace
