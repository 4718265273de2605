/*
 * Checks the rules OnboardingHelperModel applies to the stored launch flag in an in-memory
 * UserDefaults. The stored value counts only when it is a genuine boolean, so a missing value or
 * any other type reads as true, both in the static reader and in a new model. Every assignment
 * writes and logs, even when it leaves the value unchanged. The change signal fires only when the
 * value actually differs from what the model holds.
 */
#include "Kestrin/onboarding/OnboardingHelperModel.h"

#include "platform/UserDefaults.h"
#include "platform/testing/LogCapture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using kestrin::OnboardingHelperModel;

namespace {

// The key the model is expected to store under, spelled out here rather than taken from the model.
const QString kKey = QStringLiteral("showOnboardingWindowOnLaunch");

TEST(OnboardingHelperModel, StoredChoiceReadsTrueUnlessABooleanSaysOtherwise)
{
    struct Case
    {
        QVariant stored;
        bool expected;
    };
    // Neither the string "no" nor the integer 0 is a boolean, so both fall back to true like a
    // missing value.
    const Case cases[] = {
        {QVariant(), true},
        {QVariant(false), false},
        {QVariant(true), true},
        {QVariant(QStringLiteral("no")), true},
        {QVariant(qint64(0)), true},
    };
    for (const Case &c : cases) {
        platform::UserDefaults defaults;
        defaults.set(kKey, c.stored);
        EXPECT_EQ(OnboardingHelperModel::storedShowOnboardingWindowOnLaunch(defaults), c.expected)
            << c.stored.toString().toStdString();
        // A new model starts from the same rule as the static reader.
        OnboardingHelperModel model(defaults);
        EXPECT_EQ(model.showOnboardingWindowOnLaunch(), c.expected);
    }
}

TEST(OnboardingHelperModel, EveryAssignmentWritesAndLogsEvenAnUnchangedValue)
{
    platform::UserDefaults defaults;
    // A non-boolean value reads as true, so the first assignment below does not change the model's
    // value.
    defaults.set(kKey, QStringLiteral("garbage"));
    OnboardingHelperModel model(defaults);
    QSignalSpy changed(&model, &OnboardingHelperModel::showOnboardingWindowOnLaunchChanged);
    platform::testing::LogCapture log;

    model.setShowOnboardingWindowOnLaunch(true);
    EXPECT_EQ(defaults.boolean(kKey), std::optional<bool>(true)); // the string is overwritten
    // No signal, because true equals the value already held; the write above still replaced the
    // string.
    EXPECT_EQ(changed.count(), 0);

    model.setShowOnboardingWindowOnLaunch(false);
    EXPECT_EQ(defaults.boolean(kKey), std::optional<bool>(false));
    EXPECT_EQ(changed.count(), 1);
    // Both assignments are logged in order under the model's category, including the unchanged
    // one.
    EXPECT_EQ(log.messages(QStringLiteral("OnboardingHelperModel")),
        QStringList({QStringLiteral("didSet showOnboardingWindowOnLaunch true"),
            QStringLiteral("didSet showOnboardingWindowOnLaunch false")}));
}

TEST(OnboardingHelperModel, CaptionIsLookedUpInTheCommonTable)
{
    platform::UserDefaults defaults;
    OnboardingHelperModel model(defaults);
    // Only non-emptiness is checked, so the test holds whatever language the common table resolves
    // to.
    EXPECT_FALSE(model.showWindowOnLaunchCaption().isEmpty());
}

} // namespace
