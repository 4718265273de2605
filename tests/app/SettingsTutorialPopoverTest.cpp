/*
 * Checks the tutorial popover, which is built from a headline, a list of steps (each a title and a
 * picture name) and a starting index, and keeps three things in step: its selected index, its
 * segmented control and the tooltip of its picture button. Clicking the picture, calling advance()
 * or choosing a segment all move that one selection, and a click on the last step wraps back to
 * the first. Single-step, empty and out-of-range inputs settle on step 0. The last two tests
 * render the named pictures and measure the session picture's label ink. Every test but the last
 * first creates a SourceLibraryBundle.
 */
#include "app/src/SettingsTutorialPopover.h"
#include "tests/app/SettingsTestRig.h"

#include "app/src/SegmentedControl.h"
#include "app/src/TutorialPictures.h"

#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>

#include <gtest/gtest.h>

using namespace lumaro;
using Step = SettingsTutorialPopover::TutorialStep;

namespace {

// Tests index these steps by position and expect the trail text "One → Two → Three", so their
// order matters.
std::vector<Step> threeSteps()
{
    return {{QStringLiteral("One"), QString::fromLatin1(TutorialPictures::kSession)},
        {QStringLiteral("Two"), QString::fromLatin1(TutorialPictures::kExtensions)},
        {QStringLiteral("Three"), QString::fromLatin1(TutorialPictures::kStatus)}};
}

TEST(SettingsTutorialPopover, OpensOnTheGivenStepAndClicksCycleThroughThePictures)
{
    lumaro::testing::SourceLibraryBundle library;
    // Opening on the last of three steps means the first click has to wrap around to step 0.
    SettingsTutorialPopover popover(QStringLiteral("Headline"), threeSteps(), 2);
    EXPECT_EQ(popover.selectedStep(), 2);
    EXPECT_EQ(popover.segments()->currentIndex(), 2);
    EXPECT_EQ(popover.pictureButton()->toolTip(), QStringLiteral("Three"));
    EXPECT_EQ(popover.width(), SettingsTutorialPopover::kWidth);

    // From step 2, a click wraps to 0 and the two clicks after it go 0 → 1 → 2.
    popover.pictureButton()->click();
    EXPECT_EQ(popover.selectedStep(), 0);
    EXPECT_EQ(popover.segments()->currentIndex(), 0);
    EXPECT_EQ(popover.pictureButton()->toolTip(), QStringLiteral("One"));
    popover.pictureButton()->click();
    popover.pictureButton()->click();
    EXPECT_EQ(popover.selectedStep(), 2);

    // The control also drives the selection the other way: choosing a segment sets selectedStep.
    popover.segments()->choose(1);
    EXPECT_EQ(popover.selectedStep(), 1);
}

TEST(SettingsTutorialPopover, TrailJoinsTheTitlesWithArrows)
{
    lumaro::testing::SourceLibraryBundle library;
    SettingsTutorialPopover popover(QStringLiteral("Headline"), threeSteps(), 0);
    EXPECT_EQ(popover.trailText(), QStringLiteral("One → Two → Three"));
}

TEST(SettingsTutorialPopover, OddStepListsDoNotStopIt)
{
    lumaro::testing::SourceLibraryBundle library;
    // With a single step, a click wraps straight back to the same step 0.
    SettingsTutorialPopover one(QStringLiteral("H"), {threeSteps().front()}, 0);
    one.pictureButton()->click();
    EXPECT_EQ(one.selectedStep(), 0);

    // An empty list with a start of 5 stays at 0, advance() does nothing, and the trail is an
    // empty string.
    SettingsTutorialPopover none(QStringLiteral("H"), {}, 5);
    none.advance();
    EXPECT_EQ(none.selectedStep(), 0);
    EXPECT_EQ(none.trailText(), QString());

    // A start of 7 is past the end of three steps, so the popover falls back to 0.
    SettingsTutorialPopover outside(QStringLiteral("H"), threeSteps(), 7);
    EXPECT_EQ(outside.selectedStep(), 0);
}

TEST(SettingsTutorialPopover, OurPicturesRender)
{
    lumaro::testing::SourceLibraryBundle library;
    for (const char *name :
        {TutorialPictures::kSession, TutorialPictures::kExtensions, TutorialPictures::kStatus}) {
        // The image comes back at exactly the requested size, 252 by 126.
        const QImage image = TutorialPictures::render(QString::fromLatin1(name), QSizeF(252, 126));
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_EQ(image.size(), QSize(252, 126));
    }
    // A name the picture table does not know gives a null image, not an error.
    EXPECT_TRUE(TutorialPictures::render(QStringLiteral("unknown"), QSizeF(10, 10)).isNull());
}

// The session picture's chosen entry is set in whatever sans-serif font the machine resolves; its
// ink has to stay inside its highlighted row, clear of the row's end, or it runs off the menu.
TEST(SettingsTutorialPopover, SessionPictureLabelInksInsideItsRow)
{
    QSvgRenderer picture(TutorialPictures::svg(QString::fromLatin1(TutorialPictures::kSession)));
    ASSERT_TRUE(picture.elementExists(QStringLiteral("selectedRow")));
    ASSERT_TRUE(picture.elementExists(QStringLiteral("selectedLabel")));
    const QRectF row = picture.boundsOnElement(QStringLiteral("selectedRow"));

    // The label alone, where it sits in the picture, at four times its size.
    constexpr int scale = 4;
    // The canvas is the picture's viewBox enlarged four times, so each view unit covers 4 × 4
    // pixels and partial ink is still counted.
    QImage label((picture.viewBoxF().size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    label.fill(Qt::transparent);
    {
        QPainter painter(&label);
        // Scaling the painter lets the label be drawn at its own viewBox bounds while landing at
        // the same place, enlarged, on the canvas.
        painter.scale(scale, scale);
        picture.render(&painter, QStringLiteral("selectedLabel"),
            picture.boundsOnElement(QStringLiteral("selectedLabel")));
    }
    // The union of one-pixel rectangles over every pixel with nonzero alpha is the bounding box of
    // the label's ink.
    QRect inked;
    for (int y = 0; y < label.height(); ++y)
        for (int x = 0; x < label.width(); ++x)
            if (qAlpha(label.pixel(x, y)) > 0)
                inked |= QRect(x, y, 1, 1);
    ASSERT_FALSE(inked.isNull()) << "the label drew nothing";
    // Dividing by the scale puts the ink box back in viewBox units, the same units as the row's
    // bounds.
    const QRectF ink(QPointF(inked.topLeft()) / scale, QSizeF(inked.size()) / scale);

    // The row is shrunk by 8 units on each side and 2 at top and bottom, and the ink has to fit
    // inside that.
    constexpr qreal spare = 8;
    EXPECT_TRUE(row.adjusted(spare, 2, -spare, -2).contains(ink))
        << "ink " << ink.left() << ".." << ink.right() << " x " << ink.top() << ".." << ink.bottom()
        << ", row " << row.left() << ".." << row.right() << " x " << row.top() << ".."
        << row.bottom();
}

} // namespace
