/*
 * Tests SoundEffectPlayer's on/off gate and how it turns an effect into a file to play. The
 * fixture fills a temporary folder with three files named after catalogue raw values and wraps it
 * as a Bundle. It builds players whose bundle lookup is a counting callback, so a test can prove
 * the bundle is consulted only when a sound would play. FakeAudioOutput records each play's path
 * and volume. The player's own switch lives in UserDefaults under kIsEnabledKey. The desktop's
 * setting is read as a global value under kSystemSoundEffectsKey.
 */
#include "Sonvel/src/SoundEffectPlayer.h"

#include "Sonvel/src/ResourceBundle.h"
#include "platform/UserDefaults.h"
#include "platform/testing/FakeAudioOutput.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::testing::FakeAudioOutput;
using sonvel::SoundEffect;
using sonvel::SoundEffectPlayer;

namespace {

// The keys as QString, which is the form UserDefaults takes them in.
const QString kOwnKey = QString::fromLatin1(SoundEffectPlayer::kIsEnabledKey);
const QString kSystemKey = QString::fromLatin1(SoundEffectPlayer::kSystemSoundEffectsKey);

// A bundle folder holding a few of the catalogue's files (content is irrelevant to the fake).
class SoundEffectPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Only the files' existence matters: the fake never opens them, and whoo5's file is
        // deliberately left out.
        for (const char *name : {"pop8.wav", "keyPush.m4a", "2022-cute-pop-up.wav"}) {
            QFile file(m_dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("RIFF");
        }
    }

    // Each call builds a fresh player over the same defaults, output and lookup counter, so
    // settings changed between calls are picked up.
    SoundEffectPlayer player()
    {
        return SoundEffectPlayer(m_defaults, m_output, [this]() -> const platform::Bundle & {
            ++m_bundleLookups;
            return m_bundle;
        });
    }

    QTemporaryDir m_dir;
    // Depends on m_dir being declared first, so the folder exists before its path is read.
    platform::Bundle m_bundle = platform::Bundle::atPath(m_dir.path());
    platform::UserDefaults m_defaults;
    FakeAudioOutput m_output;
    int m_bundleLookups = 0;
};

} // namespace

// Each setting is absent, a Boolean, or of another kind (which counts as absent).
TEST_F(SoundEffectPlayerTest, GateFollowsOwnSwitchThenDesktopSetting)
{
    const QVariant absent;
    const QVariant values[]
        = {absent, QVariant(true), QVariant(false), QVariant(QStringLiteral("no"))};
    const char *names[] = {"absent", "true", "false", "not a Boolean"};
    // expected[own][desktop]
    const bool expected[4][4] = {
        {true, true, false, true}, // own absent: the desktop decides, on when unknown
        {true, true, true, true}, // own on
        {false, false, false, false}, // own off
        {true, true, false, true}, // own not a Boolean: as absent
    };
    for (int own = 0; own < 4; ++own) {
        for (int desktop = 0; desktop < 4; ++desktop) {
            SCOPED_TRACE(std::string("own ") + names[own] + ", desktop " + names[desktop]);
            m_defaults.set(kOwnKey, values[own]);
            m_defaults.setGlobalValue(kSystemKey, values[desktop]);
            // Cleared so each combination's play count starts from zero.
            m_output.clear();
            auto p = player();
            EXPECT_EQ(p.isEnabled(), expected[own][desktop]);
            // The desktop setting counts as off only when it is an explicit false (index 2).
            // Absent and non-Boolean values read as on.
            EXPECT_EQ(p.systemSoundEffectsEnabled(), desktop != 2);
            p.play(SoundEffect::pop8, 0.5f);
            EXPECT_EQ(m_output.plays().size(), expected[own][desktop] ? 1u : 0u);
        }
    }
    // An integer is not a Boolean either.
    m_defaults.set(kOwnKey, 0);
    m_defaults.setGlobalValue(kSystemKey, 0);
    EXPECT_TRUE(player().isEnabled());
}

TEST_F(SoundEffectPlayerTest, PlaysTheEffectsFileFromTheBundleAtTheVolume)
{
    auto p = player();
    p.play(SoundEffect::keyPush, 0.5f);
    p.play(SoundEffect::cutePopUp, 0.0f); // silent, but still started
    ASSERT_EQ(m_output.plays().size(), 2u);
    EXPECT_EQ(m_output.plays()[0].filePath, m_dir.filePath(QStringLiteral("keyPush.m4a")));
    EXPECT_FLOAT_EQ(m_output.plays()[0].volume, 0.5f);
    EXPECT_EQ(m_output.plays()[1].filePath, m_dir.filePath(QStringLiteral("2022-cute-pop-up.wav")));
    EXPECT_FLOAT_EQ(m_output.plays()[1].volume, 0.0f);
}

TEST_F(SoundEffectPlayerTest, RepeatedPlaysEachStartTheirOwnSound)
{
    auto p = player();
    p.play(SoundEffect::pop8, 0.5f);
    p.play(SoundEffect::pop8, 0.5f);
    EXPECT_EQ(m_output.plays().size(), 2u);
}

TEST_F(SoundEffectPlayerTest, MissingFileInTheBundlePlaysNothing)
{
    player().play(SoundEffect::whoo5, 0.5f);
    EXPECT_TRUE(m_output.plays().empty());
    // The bundle is looked up once even though the file is not in it, and nothing is played.
    EXPECT_EQ(m_bundleLookups, 1);
}

TEST_F(SoundEffectPlayerTest, SwitchedOffNeverLooksUpTheBundle)
{
    m_defaults.setGlobalValue(kSystemKey, false);
    player().play(SoundEffect::pop8, 0.5f);
    EXPECT_EQ(m_bundleLookups, 0);
    EXPECT_TRUE(m_output.plays().empty());
}

TEST_F(SoundEffectPlayerTest, SettingTheSwitchStoresABooleanAndIsReadEveryTime)
{
    m_defaults.setGlobalValue(kSystemKey, false);
    auto p = player();
    EXPECT_FALSE(p.isEnabled());
    p.setIsEnabled(true);
    // setIsEnabled writes a real Boolean under the player's own key.
    EXPECT_EQ(m_defaults.boolean(kOwnKey), true);
    EXPECT_EQ(
        m_defaults.globalObject(kSystemKey), QVariant(false)); // the desktop's is never written
    EXPECT_TRUE(p.isEnabled());
    // isEnabled re-reads the defaults on every call, so a change made behind the player shows at
    // once.
    m_defaults.set(kOwnKey, false);
    EXPECT_FALSE(p.isEnabled());
    // With the own key removed, the desktop setting decides again.
    m_defaults.remove(kOwnKey);
    m_defaults.setGlobalValue(kSystemKey, true);
    EXPECT_TRUE(p.isEnabled());
}

TEST_F(SoundEffectPlayerTest, PlayFilePlaysAGivenPathWhenOn)
{
    auto p = player();
    // Both no path and an empty path play nothing.
    p.playFile(std::nullopt, 1.0f);
    p.playFile(QString(), 1.0f);
    EXPECT_TRUE(m_output.plays().empty());
    p.playFile(QStringLiteral("/somewhere/else.wav"), 0.25f);
    ASSERT_EQ(m_output.plays().size(), 1u);
    EXPECT_EQ(m_output.plays()[0].filePath, QStringLiteral("/somewhere/else.wav"));
    EXPECT_FLOAT_EQ(m_output.plays()[0].volume, 0.25f);
    p.setIsEnabled(false);
    p.playFile(QStringLiteral("/somewhere/else.wav"), 0.25f);
    EXPECT_EQ(m_output.plays().size(), 1u);
    // playFile takes its path as given and never consults the bundle.
    EXPECT_EQ(m_bundleLookups, 0);
}
