/*
 * Checks the fixed user-interface identifier strings and the privacy-category table. Every
 * category must round-trip through its raw string, and lookup from a raw string must be exact.
 * Asking for a privacy pane to open must leave one debug log record that names the category.
 */
#include "Kestrin/foundation/UserInterfaceIdentifiers.h"

#include "platform/testing/LogCapture.h"

#include <gtest/gtest.h>

using namespace kestrin;

TEST(UserInterfaceIdentifiers, ConstantsAndCategories)
{
    EXPECT_EQ(UserInterfaceItemIdentifier::unwantedMacWindowGroup(),
        QStringLiteral("unwanted.mac.window.group"));
    EXPECT_EQ(UserInterfaceItemIdentifier::onboardingWindow(), QStringLiteral("onboardingWindow"));
    EXPECT_EQ(UserInterfaceItemIdentifier::emptyOnboardingNSView(),
        QStringLiteral("emptyOnboardingNSView"));
    EXPECT_EQ(UserInterfaceItemIdentifier::aboutWindow(), QStringLiteral("aboutWindow"));
    EXPECT_EQ(UserInterfaceItemIdentifier::emptyAboutNSView(), QStringLiteral("emptyAboutNSView"));
    // Comparing addresses checks that aboutWindow hands back a reference to the same object on
    // every call, not a fresh string each time.
    EXPECT_EQ(
        &UserInterfaceItemIdentifier::aboutWindow(), &UserInterfaceItemIdentifier::aboutWindow());

    for (const auto &[category, raw] : PrivacyCategories::kTable)
        EXPECT_EQ(PrivacyCategories::fromRaw(PrivacyCategories::rawValue(category)), category);
    EXPECT_EQ(PrivacyCategories::fromRaw(QStringLiteral("Camera")),
        SystemPreferencesPrivacyCategory::Camera);
    // Lower case, a bare prefix and a trailing space all fail, so fromRaw matches the raw string
    // exactly, with no trimming or case folding.
    EXPECT_FALSE(PrivacyCategories::fromRaw(QStringLiteral("camera")));
    EXPECT_FALSE(PrivacyCategories::fromRaw(QStringLiteral("Screen")));
    EXPECT_FALSE(PrivacyCategories::fromRaw(QStringLiteral("ScreenRecording ")));
}

TEST(UserInterfaceIdentifiers, OpeningAPrivacyPaneOnlyLogs)
{
    platform::testing::LogCapture log;
    PrivacyCategories::openSystemPreferencesPrivacyPane(
        SystemPreferencesPrivacyCategory::ScreenRecording);
    // ASSERT ends the test here if the count is not one, so front() is never read on an empty
    // capture.
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records().front().level, platform::LogLevel::Debug);
    EXPECT_TRUE(log.records().front().message.contains(QStringLiteral("ScreenRecording")));
}
