/*
 * Tests the lifecycle of QtAudioOutput's players: each play makes its own player, which ends when
 * its sound fails to load or when kSafetyTimeout passes on the injected VirtualTime, and nothing
 * is made when the output device is reported as absent. Virtual time lets advance() fire the
 * timeout on demand, and pendingCount() shows whether any timer is still scheduled. Sounds come
 * from the built Sonvel resource bundle. Temporary files stand in for unreadable input.
 */
#include "platform/qt/QtAudioOutput.h"

#include "Sonvel/src/ResourceBundle.h"
#include "Sonvel/src/SoundEffect.h"
#include "platform/testing/VirtualTime.h"
#include "tests/support/XTestInput.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::QtAudioOutput;

namespace {

// Resolves an effect to its file in the resource bundle, looked up by its raw value, which is the
// file name.
QString soundPath(sonvel::SoundEffect effect)
{
    return sonvel::resourceBundle().resourcePath(sonvel::rawValueString(effect));
}

} // namespace

TEST(QtAudioOutput, WithoutAnOutputDeviceNothingPlaysAndNothingFails)
{
    platform::testing::VirtualTime time;
    QtAudioOutput output(time);
    // With the device check returning false, play must return before it makes a player or
    // schedules a timer, so both counts stay zero.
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
    // Gives Qt's queued work a turn before the timeout fires, so both paths (ended early or still
    // running) get exercised.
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
    // Zero volume still gets a player of its own; the count of three below includes it.
    output.play(soundPath(sonvel::SoundEffect::keyPush), 0.0f);
    EXPECT_EQ(output.livePlayerCount(), 3u);
    time.advance(QtAudioOutput::kSafetyTimeout - 0.001);
    // Just short of the timeout, players may already have ended by themselves, so only an upper
    // bound holds.
    EXPECT_LE(output.livePlayerCount(), 3u);
    time.advance(0.001);
    // At the timeout every remaining player is ended, and no timer is left behind.
    EXPECT_EQ(output.livePlayerCount(), 0u);
    EXPECT_EQ(time.pendingCount(), 0u);
    QCoreApplication::processEvents(); // runs the deferred deletes
}

TEST(QtAudioOutput, AFileThatIsNoSoundEndsItsPlayer)
{
    // Fresh paths every run: Qt caches samples by URL.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 4096 'x' bytes are neither a WAV nor an M4A header, so loading each one has to fail.
    for (const char *name : {"garbage.wav", "garbage.m4a"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    platform::testing::VirtualTime time;
    QtAudioOutput output(time);
    output.setOutputAvailable([] { return true; });
    for (const char *name : {"missing.wav", "missing.m4a", "garbage.wav", "garbage.m4a"}) {
        SCOPED_TRACE(name);
        output.play(dir.filePath(QString::fromLatin1(name)), 0.5f);
        // Each bad path must end its player through Qt's failure report within 5 s of real time.
        // Virtual time is never advanced here, so the timeout plays no part.
        EXPECT_TRUE(testsupport::waitUntil([&] { return output.livePlayerCount() == 0; }, 5000));
    }
}

TEST(QtAudioOutput, AStalledPlayerEndsAtTheSafetyTimeout)
{
    // A second request for a file that failed to load never reports back from Qt's sample
    // cache; the timeout is what ends that player.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("missing.wav"));
    platform::testing::VirtualTime time;
    QtAudioOutput output(time);
    output.setOutputAvailable([] { return true; });
    output.play(path, 0.5f);
    // The first request has to fail and end before the second is made; otherwise the second would
    // not meet the cached failure that never reports back.
    ASSERT_TRUE(testsupport::waitUntil([&] { return output.livePlayerCount() == 0; }, 5000));
    output.play(path, 0.5f);
    QCoreApplication::processEvents();
    time.advance(QtAudioOutput::kSafetyTimeout);
    EXPECT_EQ(output.livePlayerCount(), 0u);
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
    // Leaving the scope must cancel every safety timer. The advance after it checks that no stale
    // callback runs against the destroyed output.
    EXPECT_EQ(time.pendingCount(), 0u);
    time.advance(QtAudioOutput::kSafetyTimeout);
}
