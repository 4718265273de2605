/*
 * Checks that the onboarding launch choice survives reopening the JSON-backed UserDefaults on one
 * temporary file. Three stores open the file in turn. The first starts empty, reads as true and
 * writes false. The second reads false back, both raw and through the model, then writes true and
 * flushes. The third reads true.
 */
#include "Kestrin/onboarding/OnboardingHelperModel.h"

#include "platform/UserDefaults.h"
#include "platform/testing/VirtualTime.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using kestrin::OnboardingHelperModel;

// The switch's choice must survive a restart: written through the real JSON store and read
// back by a fresh store on the same file.
TEST(OnboardingChoiceStoreFile, SurvivesARestart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    platform::testing::VirtualTime time;

    {
        platform::UserDefaults defaults(path, &time);
        EXPECT_TRUE(OnboardingHelperModel::storedShowOnboardingWindowOnLaunch(defaults));
        OnboardingHelperModel model(defaults);
        model.setShowOnboardingWindowOnLaunch(false);
        // The store defers writes; advancing virtual time by exactly kWriteDelay makes the pending
        // write land before the file check and before this store is destroyed.
        time.advance(platform::UserDefaults::kWriteDelay);
        ASSERT_TRUE(QFile::exists(path));
    }
    {
        platform::UserDefaults defaults(path, &time);
        // Reads the raw key to confirm that a real boolean false was stored, not some other value
        // the helper would interpret.
        EXPECT_EQ(defaults.boolean(QString::fromLatin1(OnboardingHelperModel::kDefaultsKey)),
            std::optional<bool>(false));
        EXPECT_FALSE(OnboardingHelperModel::storedShowOnboardingWindowOnLaunch(defaults));
        OnboardingHelperModel model(defaults);
        EXPECT_FALSE(model.showOnboardingWindowOnLaunch());
        model.setShowOnboardingWindowOnLaunch(true);
        // Here the write is forced with flush() instead of waiting out the delay, and flush is
        // expected to return true.
        EXPECT_TRUE(defaults.flush());
    }
    platform::UserDefaults reread(path, &time);
    EXPECT_TRUE(OnboardingHelperModel::storedShowOnboardingWindowOnLaunch(reread));
    EXPECT_EQ(reread.boolean(QString::fromLatin1(OnboardingHelperModel::kDefaultsKey)),
        std::optional<bool>(true));
}
