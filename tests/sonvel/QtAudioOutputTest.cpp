#include "platform/qt/QtAudioOutput.h"

#include "Sonvel/src/ResourceBundle.h"
#include "Sonvel/src/SoundEffect.h"
#include "platform/testing/VirtualTime.h"
#include "tests/support/XTestInput.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using platform::QtAudioOutput;

namespace {

QString soundPath(sonvel::SoundEffect effect)
{
    return sonvel::resourceBundle().resourcePath(sonvel::rawValueString(effect));
}

} // namespace

TEST(QtAudioOutput, WithoutAnOutputDeviceNothingPlaysAndNothingFails)
{
    platform::testing::VirtualTime time;
    QtAudioOutput output(time);
    output.setOutputAvailable([] { return false; });
    output.play(soundPath(sonvel::SoundEffect::pop8), 0.5f);
    output.play(soundPath(sonvel::SoundEffect::keyPush), 0.5f);
    EXPECT_EQ(output.livePlayerCount(), 0u);
    EXPECT_EQ(time.pendingCount(), 0u);
}

// Whatever this machine has (CI has no sound device), playing through the real device check
// must neither crash nor leave a player behind past the safety timeout.
TEST(QtAudioOutput, PlayingWithTheSystemsDeviceDoesNotCrash)
{
    platform::testing::VirtualTime time;
    QtAudioOutput output(time);
    output.play(soundPath(sonvel::SoundEffect::pop8), 0.5f);
    output.play(soundPath(sonvel::SoundEffect::keyPush), 0.5f);
    QCoreApplication::processEvents();
    time.advance(QtAudioOutput::kSafetyTimeout);
    EXPECT_EQ(output.livePlayerCount(), 0u);
}

TEST(QtAudioOutput, EachPlayGetsItsOwnPlayerUntilTheSafetyTimeout)
{
    platform::testing::VirtualTime time;
    QtAudioOutput output(time);
    output.setOutputAvailable([] { return true; });
    output.play(soundPath(sonvel::SoundEffect::pop8), 0.5f);
    output.play(soundPath(sonvel::SoundEffect::pop8), 0.5f);
    output.play(soundPath(sonvel::SoundEffect::keyPush), 0.0f);
    EXPECT_EQ(output.livePlayerCount(), 3u);
    time.advance(QtAudioOutput::kSafetyTimeout - 0.001);
    EXPECT_LE(output.livePlayerCount(), 3u);
    time.advance(0.001);
    EXPECT_EQ(output.livePlayerCount(), 0u);
    EXPECT_EQ(time.pendingCount(), 0u);
    QCoreApplication::processEvents(); // runs the deferred deletes
}

TEST(QtAudioOutput, AFileThatIsNoSoundEndsItsPlayer)
{
    platform::testing::VirtualTime time;
    QtAudioOutput output(time);
    output.setOutputAvailable([] { return true; });
    output.play(QStringLiteral("/nonexistent/sound.wav"), 0.5f);
    output.play(QStringLiteral("/nonexistent/sound.m4a"), 0.5f);
    EXPECT_TRUE(testsupport::waitUntil([&] { return output.livePlayerCount() == 0; }, 5000));
}

TEST(QtAudioOutput, DestroyingTheOutputStopsLivePlayers)
{
    platform::testing::VirtualTime time;
    {
        QtAudioOutput output(time);
        output.setOutputAvailable([] { return true; });
        output.play(soundPath(sonvel::SoundEffect::whoo5), 1.0f);
        output.play(soundPath(sonvel::SoundEffect::keyPull), 1.0f);
    }
    EXPECT_EQ(time.pendingCount(), 0u);
    time.advance(QtAudioOutput::kSafetyTimeout);
}
