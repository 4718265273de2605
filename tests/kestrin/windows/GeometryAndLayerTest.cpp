// Continuous corners, the overlay's shape mask and the transparent layer window.
#include "Kestrin/foundation/ContinuousCorners.h"
#include "Kestrin/windows/TransparentLayerWindow.h"
#include "platform/testing/FakeOverlayWindow.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrin;

namespace {

TEST(ContinuousCorners, StaysInsideAndMeetsTheCircularCornersMidpoint)
{
    const QRectF rect(10, 20, 200, 100);
    const double r = 16;
    const QPainterPath path = ContinuousCorners::path(rect, r);
    // The rounding only cuts into the rectangle, so the bounds stay the rectangle itself.
    EXPECT_EQ(path.boundingRect(), rect);
    // The diagonal of the top-left corner crosses the outline where a circular corner would.
    const double inset = r * (1 - 1 / std::sqrt(2.0));
    EXPECT_TRUE(path.contains(QPointF(rect.left() + inset + 0.2, rect.top() + inset + 0.2)));
    EXPECT_FALSE(path.contains(QPointF(rect.left() + inset - 0.2, rect.top() + inset - 0.2)));
    // It eases out of the edge earlier than a circle: just inside the circle's tangent point
    // the edge has already left the top line.
    EXPECT_FALSE(path.contains(QPointF(rect.left() + r - 0.5, rect.top() + 0.05)));
    // Symmetric in every corner.
    for (const QPointF probe : {QPointF(rect.right() - inset - 0.2, rect.top() + inset + 0.2),
             QPointF(rect.right() - inset - 0.2, rect.bottom() - inset - 0.2),
             QPointF(rect.left() + inset + 0.2, rect.bottom() - inset - 0.2)})
        EXPECT_TRUE(path.contains(probe));
}

TEST(ContinuousCorners, RadiusIsClampedAndZeroIsARectangle)
{
    const QRectF rect(0, 0, 40, 20);
    // A radius far beyond the 40 by 20 rect still gives a shape within its bounds that holds the
    // centre, so the radius is limited rather than drawn past the edges.
    const QPainterPath huge = ContinuousCorners::path(rect, 1000);
    EXPECT_EQ(huge.boundingRect(), rect);
    EXPECT_TRUE(huge.contains(rect.center()));
    QPainterPath plain;
    plain.addRect(rect);
    // QPainterPath equality compares elements, so at radius zero the path must be built exactly as
    // addRect builds it.
    EXPECT_EQ(ContinuousCorners::path(rect, 0), plain);
    // An empty rect gives an empty path, even with a positive radius.
    EXPECT_TRUE(ContinuousCorners::path(QRectF(), 5).isEmpty());
}

TEST(ContinuousCorners, StrokePathKeepsTheStrokeInside)
{
    const QRectF rect(0, 0, 100, 60);
    // Radius 7 and width 2: stroking the returned outline with a 2 px pen must stay within the
    // rect, up to 0.01 for rounding.
    const QPainterPath inset = ContinuousCorners::strokePath(rect, 7, 2);
    QPainterPathStroker stroker;
    stroker.setWidth(2);
    const QRectF stroked = stroker.createStroke(inset).boundingRect();
    EXPECT_GE(stroked.left(), -0.01);
    EXPECT_LE(stroked.right(), 100.01);
    EXPECT_GE(stroked.top(), -0.01);
    EXPECT_LE(stroked.bottom(), 60.01);
}

TEST(OverlayShapeMask, KeepsPixelsFromHalfOpacityUp)
{
    QImage image(10, 4, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int x = 0; x < 10; ++x) {
        // Row 0 has alpha 127 for x below 5 and 128 from 5 on, just either side of half of 255;
        // rows 1 and 2 are opaque and row 3 stays clear.
        image.setPixel(x, 0, qRgba(255, 0, 0, x < 5 ? 127 : 128));
        image.setPixel(x, 1, qRgba(255, 0, 0, 255));
        image.setPixel(x, 2, qRgba(255, 0, 0, 255));
    }
    const QRegion mask = platform::shapeMaskFromImage(image);
    // Expected: x 5 to 9 of row 0, all ten pixels of rows 1 and 2, and nothing of row 3.
    EXPECT_EQ(mask, QRegion(5, 0, 5, 1) + QRegion(0, 1, 10, 2));
    EXPECT_TRUE(platform::shapeMaskFromImage(QImage()).isEmpty());

    QImage retina(20, 20, QImage::Format_ARGB32_Premultiplied);
    // At ratio 2 the logical fill (2, 2, 4, 3) covers device pixels (4, 4, 8, 6); the expected
    // mask is in logical units, so the mask is given at the image's logical size.
    retina.setDevicePixelRatio(2);
    retina.fill(Qt::transparent);
    QPainter(&retina).fillRect(QRectF(2, 2, 4, 3), Qt::black);
    EXPECT_EQ(platform::shapeMaskFromImage(retina), QRegion(2, 2, 4, 3));
}

// The visible frame starts 70 below the top and ends 25 above the bottom, so the two frame styles
// give different frames.
platform::Screen screen()
{
    platform::Screen s;
    s.displayId = 1;
    s.frame = QRectF(0, 0, 1440, 900);
    s.visibleFrame = QRectF(0, 70, 1440, 805);
    return s;
}

TEST(TransparentLayerWindow, FrameStyleChoosesTheScreenFrame)
{
    const struct
    {
        TransparentLayerWindow::FrameStyle style;
        QRectF frame;
    } cases[] = {{TransparentLayerWindow::FrameStyle::fullscreen, screen().frame},
        {TransparentLayerWindow::FrameStyle::spaceBetweenStatusBarAndDock, screen().visibleFrame}};
    for (const auto &c : cases) {
        // The raw pointer is kept before ownership moves into the window, so the test can still
        // read the fake while the window lives.
        auto fake = std::make_unique<platform::testing::FakeOverlayWindow>();
        auto *overlay = fake.get();
        TransparentLayerWindow window(screen(), std::move(fake), std::nullopt, c.style, false,
            TransparentLayerWindow::overlayLevel());
        EXPECT_FALSE(overlay->isShown()); // made hidden
        // The frame is checked after ordering front, when the window applies its frame style.
        ASSERT_TRUE(window.orderFront());
        EXPECT_EQ(overlay->frame(), c.frame);
        window.close();
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(window.orderFront()); // shown again after closing
    }
}

TEST(TransparentLayerWindow, LevelsKeyabilityAndStacking)
{
    EXPECT_EQ(TransparentLayerWindow::desktopLevel, -2147483623);
    EXPECT_NE(TransparentLayerWindow::desktopLevel, std::numeric_limits<std::int32_t>::min());
    // overlayLevel is a function, and two calls must agree.
    EXPECT_EQ(TransparentLayerWindow::overlayLevel(), TransparentLayerWindow::overlayLevel());
    EXPECT_GT(TransparentLayerWindow::overlayLevel(), TransparentLayerWindow::aboveWindowsLevel);

    const struct
    {
        bool keyable;
        int level;
        // Per the cases, the overlay and above-windows levels stack above all, and the
        // below-windows and desktop levels below all.
        platform::OverlayWindow::Stacking stacking;
    } cases[] = {
        {true, TransparentLayerWindow::overlayLevel(), platform::OverlayWindow::Stacking::AboveAll},
        {false, TransparentLayerWindow::aboveWindowsLevel,
            platform::OverlayWindow::Stacking::AboveAll},
        {false, TransparentLayerWindow::belowWindowsLevel,
            platform::OverlayWindow::Stacking::BelowAll},
        {false, TransparentLayerWindow::desktopLevel, platform::OverlayWindow::Stacking::BelowAll},
    };
    for (const auto &c : cases) {
        auto fake = std::make_unique<platform::testing::FakeOverlayWindow>();
        auto *overlay = fake.get();
        TransparentLayerWindow window(screen(), std::move(fake), QStringLiteral("layer"),
            TransparentLayerWindow::FrameStyle::fullscreen, c.keyable, c.level);
        // Keyability follows the constructor flag, whatever the level.
        EXPECT_EQ(window.canBecomeKeyWindow(), c.keyable);
        EXPECT_EQ(overlay->stacking(), c.stacking);
        // The identifier given to the constructor comes back unchanged, wrapped in an optional.
        EXPECT_EQ(window.identifier(), std::optional<QString>(QStringLiteral("layer")));
    }
}

} // namespace
