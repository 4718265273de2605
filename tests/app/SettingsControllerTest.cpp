/*
 * Tests SettingsController as it is driven through the rig's notification centre: which tab a
 * present-settings notification selects, when the window-open signal fires, and when the tutorial
 * pop sound plays. Each test builds a fresh SettingsTestRig, so the controller starts from its
 * defaults with no recorded sounds. The signal spies are attached after the rig is built, so they
 * count only the posts each test makes. The last test checks the tab table on its own, with no
 * controller.
 */
#include "tests/app/SettingsTestRig.h"

#include "app/src/SettingsController.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace lumaro;
using lumaro::testing::SettingsTestRig;

namespace {

TEST(SettingsController, StartsOnAppearanceWithTheTutorialClosed)
{
    SettingsTestRig rig;
    // A fresh rig starts on appearance, and the zero pop count shows that building the rig posts
    // no tutorial notification.
    EXPECT_EQ(rig.controller->selectedTab(), PrimaryTabIdentifier::appearance);
    EXPECT_FALSE(rig.controller->presentsTutorialPopover());
    EXPECT_EQ(rig.plays(sonvel::SoundEffect::pop8), 0);
}

TEST(SettingsController, NotificationWithATabSelectsItAndOpensTheWindow)
{
    SettingsTestRig rig;
    QSignalSpy opened(rig.controller.get(), &SettingsController::openSettingsWindowRequested);
    QSignalSpy selected(rig.controller.get(), &SettingsController::selectedTabChanged);

    // notificationObject wraps the tab into a payload the controller recognises. A second post
    // with another tab moves the selection again and emits the open signal a second time.
    rig.cursor.notifications.post(SettingsController::kPresentSettingsNotification,
        SettingsController::notificationObject(PrimaryTabIdentifier::magnifier));
    EXPECT_EQ(rig.controller->selectedTab(), PrimaryTabIdentifier::magnifier);
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(selected.count(), 1);

    rig.cursor.notifications.post(SettingsController::kPresentSettingsNotification,
        SettingsController::notificationObject(PrimaryTabIdentifier::behavior));
    EXPECT_EQ(rig.controller->selectedTab(), PrimaryTabIdentifier::behavior);
    EXPECT_EQ(opened.count(), 2);
}

TEST(SettingsController, OtherObjectsKeepTheLastTabButStillOpenTheWindow)
{
    SettingsTestRig rig;
    // Set before the spy exists, so the open count below reflects only the posted notifications.
    rig.controller->setSelectedTab(PrimaryTabIdentifier::behavior);
    QSignalSpy opened(rig.controller.get(), &SettingsController::openSettingsWindowRequested);

    // A raw value is not a tab, nor is a name or anything else.
    const QList<QVariant> others {QVariant(), QVariant(qint64(1)), QVariant(1),
        QVariant(QStringLiteral("magnifier")), QVariant(true), QVariant(1.0)};
    // Each payload leaves behavior selected yet still requests the window, so the open count
    // equals the number of payloads, six.
    for (const QVariant &object : others) {
        rig.cursor.notifications.post(SettingsController::kPresentSettingsNotification, object);
        EXPECT_EQ(rig.controller->selectedTab(), PrimaryTabIdentifier::behavior)
            << object.typeName();
    }
    EXPECT_EQ(opened.count(), others.size());
}

TEST(SettingsController, EveryTutorialNotificationPlaysThePop)
{
    SettingsTestRig rig;
    rig.cursor.notifications.post(SettingsController::kPresentTutorialPopoverNotification);
    EXPECT_TRUE(rig.controller->presentsTutorialPopover());
    EXPECT_EQ(rig.plays(sonvel::SoundEffect::pop8), 1);
    // Already open: set again, and the sound plays again.
    rig.cursor.notifications.post(SettingsController::kPresentTutorialPopoverNotification);
    EXPECT_EQ(rig.plays(sonvel::SoundEffect::pop8), 2);
    // back() is the most recent play, and the list is checked to be non-empty first so back() is
    // never taken on an empty list.
    ASSERT_FALSE(rig.audio.plays().empty());
    EXPECT_FLOAT_EQ(rig.audio.plays().back().volume, 0.5f);

    // Closing is silent; toggling open plays once more.
    rig.controller->togglePresentsTutorialPopover();
    EXPECT_FALSE(rig.controller->presentsTutorialPopover());
    EXPECT_EQ(rig.plays(sonvel::SoundEffect::pop8), 2);
    rig.controller->togglePresentsTutorialPopover();
    EXPECT_EQ(rig.plays(sonvel::SoundEffect::pop8), 3);
}

TEST(SettingsController, TabTableFollowsTheRawValues)
{
    for (const auto &entry : kPrimaryTabs) {
        // Each table entry's raw value round-trips through primaryTabFromRaw to the same tab,
        // while 3 maps to no tab at all.
        ASSERT_TRUE(primaryTabFromRaw(std::int64_t(entry.tab)));
        EXPECT_EQ(*primaryTabFromRaw(std::int64_t(entry.tab)), entry.tab);
    }
    EXPECT_FALSE(primaryTabFromRaw(3));
    // Only the magnifier's label lives in the application's own table.
    EXPECT_TRUE(primaryTabEntry(PrimaryTabIdentifier::magnifier).ownTable);
    EXPECT_FALSE(primaryTabEntry(PrimaryTabIdentifier::appearance).ownTable);
    EXPECT_FALSE(primaryTabEntry(PrimaryTabIdentifier::behavior).ownTable);
}

} // namespace
