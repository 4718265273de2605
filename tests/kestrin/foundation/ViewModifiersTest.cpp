/*
 * Exercises the small view helpers: applyIf, snapshots of a widget at its size hint as an image
 * and as PNG data, the rocking rotation animation driven by virtual time, and the scene modifiers.
 * The scene modifiers tie a window's resizability to its layout's size constraint, or to its own
 * minimum and maximum size when it has no layout.
 */
#include "Kestrin/foundation/ViewModifiers.h"
#include "Kestrin/foundation/SceneModifiers.h"

#include "platform/Animation.h"
#include "platform/testing/VirtualTime.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kestrin;

namespace {

// Reports a 40×30 size hint and paints itself solid blue, so the snapshot's logical size and a
// sampled pixel have known values.
class FixedSizeView : public QWidget
{
public:
    QSize sizeHint() const override { return {40, 30}; }
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::blue); }
};

} // namespace

TEST(ViewModifiers, ApplyIfTransformsOnlyWhenTheConditionHolds)
{
    const auto twice = [](int v) { return v * 2; };
    EXPECT_EQ(applyIf(false, 21, twice), 21);
    EXPECT_EQ(applyIf(true, 21, twice), 42);
}

TEST(ViewModifiers, SnapshotAtThePreferredSizeAndItsPng)
{
    FixedSizeView view;
    const auto image = ViewSnapshot::snapshotImage(&view);
    ASSERT_TRUE(image);
    // Dividing by the device pixel ratio compares logical size, so the check holds where the image
    // has more pixels than points.
    EXPECT_EQ(image->size() / image->devicePixelRatio(), QSize(40, 30));
    EXPECT_EQ(image->pixelColor(2, 2), QColor(Qt::blue));
    const auto png = ViewSnapshot::pngData(&view);
    ASSERT_TRUE(png);
    // Checks the PNG signature at the start of the data.
    EXPECT_TRUE(png->startsWith("\x89PNG"));
    EXPECT_FALSE(ViewSnapshot::snapshotImage(nullptr));
}

TEST(ViewModifiers, RotationRocksWhileActiveAndReturnsToRest)
{
    platform::testing::VirtualTime time;
    platform::Animator animator(&time);
    QWidget view;
    RotationAnimation rotation(&animator, 10, &view);
    EXPECT_EQ(rotation.angleDegrees(), 0);
    EXPECT_TRUE(rotation.transform({20, 20}).isIdentity());

    rotation.setIsActive(true);
    // With amplitude 10, after 0.1 s the angle is near its 10-degree peak, and after another 0.1 s
    // it is back near 0, so one swing out and back takes about 0.2 s.
    time.advance(0.1);
    EXPECT_NEAR(rotation.angleDegrees(), 10, 0.5);
    time.advance(0.1);
    EXPECT_NEAR(rotation.angleDegrees(), 0, 0.5) << "back again: it rocks";
    time.advance(0.05);
    EXPECT_GT(rotation.angleDegrees(), 1);
    EXPECT_TRUE(animator.isTicking());

    // Once it is inactive the angle settles at exactly 0 within a second, and the animator stops
    // ticking.
    rotation.setIsActive(false);
    time.advance(1);
    EXPECT_EQ(rotation.angleDegrees(), 0);
    EXPECT_FALSE(animator.isTicking());
}

TEST(SceneModifiers, ResizabilityFollowsTheContent)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("content")));
    SceneModifiers::windowResizabilityContentSize(&window);
    EXPECT_EQ(layout->sizeConstraint(), QLayout::SetFixedSize);
    SceneModifiers::windowResizabilityContentMinSize(&window);
    EXPECT_EQ(layout->sizeConstraint(), QLayout::SetMinimumSize);

    // A widget with no layout: defaultSize resizes it directly, and content-size resizability pins
    // it by making its minimum and maximum sizes equal.
    QWidget bare;
    SceneModifiers::defaultSize(&bare, 514, 300);
    EXPECT_EQ(bare.size(), QSize(514, 300));
    SceneModifiers::windowResizabilityContentSize(&bare);
    EXPECT_EQ(bare.minimumSize(), bare.maximumSize());
}
