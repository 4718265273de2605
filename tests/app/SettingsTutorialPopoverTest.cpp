#include "app/src/SettingsTutorialPopover.h"
#include "tests/app/SettingsTestRig.h"

#include "app/src/SegmentedControl.h"
#include "app/src/TutorialPictures.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace lumaro;
using Step = SettingsTutorialPopover::TutorialStep;

namespace {

std::vector<Step> threeSteps()
{
    return {{QStringLiteral("One"), QString::fromLatin1(TutorialPictures::kSession)},
        {QStringLiteral("Two"), QString::fromLatin1(TutorialPictures::kExtensions)},
        {QStringLiteral("Three"), QString::fromLatin1(TutorialPictures::kStatus)}};
}

TEST(SettingsTutorialPopover, OpensOnTheGivenStepAndClicksCycleThroughThePictures)
{
    lumaro::testing::SourceLibraryBundle library;
    SettingsTutorialPopover popover(QStringLiteral("Headline"), threeSteps(), 2);
    EXPECT_EQ(popover.selectedStep(), 2);
    EXPECT_EQ(popover.segments()->currentIndex(), 2);
    EXPECT_EQ(popover.pictureButton()->toolTip(), QStringLiteral("Three"));
    EXPECT_EQ(popover.width(), SettingsTutorialPopover::kWidth);

    popover.pictureButton()->click();
    EXPECT_EQ(popover.selectedStep(), 0);
    EXPECT_EQ(popover.segments()->currentIndex(), 0);
    EXPECT_EQ(popover.pictureButton()->toolTip(), QStringLiteral("One"));
    popover.pictureButton()->click();
    popover.pictureButton()->click();
    EXPECT_EQ(popover.selectedStep(), 2);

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
    SettingsTutorialPopover one(QStringLiteral("H"), {threeSteps().front()}, 0);
    one.pictureButton()->click();
    EXPECT_EQ(one.selectedStep(), 0);

    SettingsTutorialPopover none(QStringLiteral("H"), {}, 5);
    none.advance();
    EXPECT_EQ(none.selectedStep(), 0);
    EXPECT_EQ(none.trailText(), QString());

    SettingsTutorialPopover outside(QStringLiteral("H"), threeSteps(), 7);
    EXPECT_EQ(outside.selectedStep(), 0);
}

TEST(SettingsTutorialPopover, OurPicturesRender)
{
    lumaro::testing::SourceLibraryBundle library;
    for (const char *name :
        {TutorialPictures::kSession, TutorialPictures::kExtensions, TutorialPictures::kStatus}) {
        const QImage image = TutorialPictures::render(QString::fromLatin1(name), QSizeF(252, 126));
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_EQ(image.size(), QSize(252, 126));
    }
    EXPECT_TRUE(TutorialPictures::render(QStringLiteral("unknown"), QSizeF(10, 10)).isNull());
}

} // namespace
