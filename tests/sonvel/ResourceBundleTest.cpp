/*
 * Checks that the Sonvel resource bundle is built and found, and that every catalogue sound in it
 * decodes and stays within the length, edge and peak limits. It also checks that a missing bundle
 * ends the process, but only when a sound would actually play. Decoding goes through
 * QAudioDecoder, forced to mono 16-bit 44.1 kHz output, so each buffer can be read directly as
 * qint16 samples. The death tests point the bundle search at an empty folder inside the child
 * process.
 */
#include "Sonvel/src/ResourceBundle.h"

#include "Sonvel/src/SoundEffectPlayer.h"
#include "platform/UserDefaults.h"
#include "platform/testing/FakeAudioOutput.h"
#include "tests/support/XTestInput.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

// Totals gathered from one decode. firstSample is optional so that "no sample yet" is kept apart
// from a real zero, and peak holds the largest absolute sample.
struct DecodeResult
{
    bool finished = false;
    bool failed = false;
    QString error;
    qint64 frames = 0;
    int sampleRate = 0;
    std::optional<int> firstSample;
    int lastSample = 0;
    int peak = 0;
};

// Decodes a whole file with Qt's audio decoder; needs no audio device.
DecodeResult decode(const QString &path)
{
    DecodeResult result;
    QAudioDecoder decoder;
    // One bufferReady may stand for several buffers, so the loop drains them all before returning.
    QObject::connect(&decoder, &QAudioDecoder::bufferReady, &decoder, [&] {
        while (decoder.bufferAvailable()) {
            const QAudioBuffer buffer = decoder.read();
            // Reading as qint16 is valid only because the decoder's output format is set to Int16
            // below.
            const qint16 *samples = buffer.constData<qint16>();
            const qsizetype count = buffer.sampleCount();
            for (qsizetype i = 0; i < count; ++i) {
                const int s = samples[i];
                if (!result.firstSample)
                    result.firstSample = s;
                result.lastSample = s;
                result.peak = std::max(result.peak, std::abs(s));
            }
            // The output is mono, so frames and samples are the same count here.
            result.frames += buffer.frameCount();
            result.sampleRate = buffer.format().sampleRate();
        }
    });
    QObject::connect(&decoder, &QAudioDecoder::finished, &decoder, [&] { result.finished = true; });
    QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), &decoder,
        [&](QAudioDecoder::Error) {
            result.failed = true;
            result.error = decoder.errorString();
        });
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Int16);
    format.setChannelCount(1);
    format.setSampleRate(44100);
    decoder.setAudioFormat(format);
    decoder.setSource(QUrl::fromLocalFile(path));
    decoder.start();
    // The wait's result is ignored: on timeout both flags stay false, and the caller's
    // EXPECT_TRUE(finished) reports it.
    testsupport::waitUntil([&] { return result.finished || result.failed; }, 10000);
    return result;
}

} // namespace

TEST(SonvelResourceBundle, EverySoundIsInTheBuiltBundleAndDecodes)
{
    const std::optional<platform::Bundle> bundle = sonvel::locateResourceBundle();
    ASSERT_TRUE(bundle);
    EXPECT_EQ(QFileInfo(bundle->path()).fileName(), QStringLiteral("Sonvel_Sonvel.bundle"));
    EXPECT_EQ(sonvel::resourceBundle().path(), bundle->path());
    for (const auto &entry : sonvel::kSoundEffects) {
        const QString name = sonvel::rawValueString(entry.effect);
        SCOPED_TRACE(name.toStdString());
        const QString path = bundle->resourcePath(name);
        ASSERT_FALSE(path.isEmpty());
        const DecodeResult result = decode(path);
        EXPECT_TRUE(result.finished) << result.error.toStdString();
        EXPECT_FALSE(result.failed) << result.error.toStdString();
        EXPECT_GT(result.frames, 0);
        // Short interface sounds: under two seconds each.
        if (result.sampleRate > 0) {
            EXPECT_LT(double(result.frames) / result.sampleRate, 2.0);
        }
        // Clean edges: a sound that starts or stops on a step clicks. No sample at full scale.
        constexpr int kStep = 32768 / 100;
        EXPECT_LE(std::abs(result.firstSample.value_or(0)), kStep);
        EXPECT_LE(std::abs(result.lastSample), kStep);
        // 32767 is the largest qint16, so any peak below it means no sample was clipped.
        EXPECT_LT(result.peak, 32767);
    }
}

TEST(SonvelResourceBundleDeathTest, MissingBundleStopsTheProcess)
{
    // The threadsafe style re-runs the test binary for the child, which is needed once Qt has
    // threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With only an empty folder to search, resourceBundle() has to abort, and its message must
    // contain this text.
    EXPECT_DEATH(
        {
            QTemporaryDir empty;
            platform::Bundle::setSearchPaths({empty.path()});
            sonvel::resourceBundle();
        },
        "unable to find bundle named Sonvel_Sonvel");
}

TEST(SonvelResourceBundleDeathTest, SwitchedOffSoundsNeverReachTheMissingBundle)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 0 proves the child neither aborted on the missing bundle nor recorded a play.
    EXPECT_EXIT(
        {
            QTemporaryDir empty;
            platform::Bundle::setSearchPaths({empty.path()});
            platform::UserDefaults defaults;
            platform::testing::FakeAudioOutput output;
            sonvel::SoundEffectPlayer player(defaults, output);
            player.setIsEnabled(false);
            player.play(sonvel::SoundEffect::pop8, 0.5f);
            std::exit(output.plays().empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
