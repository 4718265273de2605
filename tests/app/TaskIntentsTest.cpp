/*
 * Tests the task-intent handlers that turn the highlight on or off or report its state, each
 * answering from the isEnabled flag in defaults.
 */
#include "app/src/TaskIntents.h"

#include "engine/testing/CursorTestRig.h"

#include <gtest/gtest.h>

using lumaro::TaskIntentResponseCode;
using lumaro::TaskIntents;

TEST(TaskIntents, ResponseCodesFromRaw)
{
    // Raw values 0 through 6 round-trip, and values outside that range, negative or above, are
    // rejected.
    for (long long raw = 0; raw <= 6; ++raw) {
        const auto code = lumaro::taskIntentResponseCodeFromRaw(raw);
        ASSERT_TRUE(code) << raw;
        EXPECT_EQ(lumaro::rawValue(*code), raw);
    }
    for (long long raw : {-1LL, 7LL, 100LL, -6LL})
        EXPECT_FALSE(lumaro::taskIntentResponseCodeFromRaw(raw)) << raw;
}

TEST(TaskIntents, AnswerFromTheStoredFlagAfterTheModelActed)
{
    lumaro::testing::CursorTestRig rig;
    TaskIntents intents(rig.notifications, rig.defaults);
    // A fresh installation, before the model even exists: on.
    auto state = intents.handleGetStateTask();
    EXPECT_EQ(state.code, TaskIntentResponseCode::success);
    EXPECT_TRUE(state.isEnabled);

    // startShown brings the model up with its overlay shown, so turning off and back on can be
    // seen on the overlay.
    lumaro::CursorModel &model = rig.startShown();
    auto on = intents.handleTurnOnTask();
    EXPECT_EQ(on.code, TaskIntentResponseCode::success);
    EXPECT_TRUE(on.isEnabled);

    auto off = intents.handleTurnOffTask();
    EXPECT_EQ(off.code, TaskIntentResponseCode::success);
    EXPECT_FALSE(off.isEnabled);
    EXPECT_FALSE(model.isEnabled());
    EXPECT_FALSE(rig.overlay.isShown());
    EXPECT_FALSE(intents.handleGetStateTask().isEnabled);

    on = intents.handleTurnOnTask();
    EXPECT_EQ(on.code, TaskIntentResponseCode::success);
    EXPECT_TRUE(rig.overlay.isShown());
}

TEST(TaskIntents, NobodyListeningAnswersFailureUnlessAlreadyThere)
{
    // No model observes this bare notification center. A request that would change the state fails
    // and reports the stored state unchanged, while one asking for the state already stored
    // succeeds.
    platform::NotificationCenter notifications;
    platform::UserDefaults defaults;
    TaskIntents intents(notifications, defaults);
    defaults.set(QStringLiteral("isEnabled"), false);
    auto on = intents.handleTurnOnTask();
    EXPECT_EQ(on.code, TaskIntentResponseCode::failure);
    EXPECT_FALSE(on.isEnabled);
    EXPECT_EQ(intents.handleTurnOffTask().code, TaskIntentResponseCode::success);

    defaults.set(QStringLiteral("isEnabled"), true);
    auto off = intents.handleTurnOffTask();
    EXPECT_EQ(off.code, TaskIntentResponseCode::failure);
    EXPECT_TRUE(off.isEnabled);
    EXPECT_EQ(intents.handleTurnOnTask().code, TaskIntentResponseCode::success);
}
